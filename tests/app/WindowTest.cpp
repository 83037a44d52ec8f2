/*
 * Checks how window input reaches the engine: first the two pure mappings, from window pixels to
 * logical points and from SDL key codes to engine keys, then the whole loop. The loop test builds
 * a small world with a button and a recording behaviour, pushes SDL events from the frame
 * callback, and asks for the quit from there too. What the button and the recorder counted is read
 * once the loop has returned.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include "TestWorld.h"
#include "Window.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace {

using engine::Key;

TEST(WindowInput, ClicksMapToTheLogicalScreenAndBarsAreIgnored) {
    struct Case {
        glm::vec2 window;
        int width, height;
        std::optional<glm::vec2> logical;
    };
    // The scale is the smaller of the two window-to-logical ratios, and the rest becomes bars. For
    // 640 by 960 it is min(640/1080, 960/1920) = 0.5, so the picture is 540 wide with (640 - 540)
    // / 2 = 50 on each side, and x 270 becomes (270 - 50) / 0.5 = 440. For 540 by 1080 the bars
    // are 60 high.
    const Case cases[] = {
        {{0.5f, 0.5f}, 540, 960, glm::vec2(1, 1919)},  // top left, y flipped
        {{270, 480}, 540, 960, glm::vec2(540, 960)},
        {{270, 480}, 640, 960, glm::vec2(440, 960)},      // 50 px bars each side
        {{20, 480}, 640, 960, std::nullopt},              // in the left bar
        {{620, 480}, 640, 960, std::nullopt},             // in the right bar
        {{270, 30}, 540, 1080, std::nullopt},             // bar above
        {{270, 1079}, 540, 1080, std::nullopt},           // bar below
        {{1080, 1920}, 2160, 3840, glm::vec2(540, 960)},  // double scale
    };
    for (const auto& c : cases) {
        auto got = talgrove_app::WindowToLogical(c.window, c.width, c.height, 1080, 1920);
        // The assertion leaves the test on a disagreement, so the logical value read below is
        // present whenever got is.
        ASSERT_EQ(got.has_value(), c.logical.has_value()) << c.window.x << "," << c.window.y;
        if (got) {
            EXPECT_NEAR(got->x, c.logical->x, 1e-3);
            EXPECT_NEAR(got->y, c.logical->y, 1e-3);
        }
    }
}

TEST(WindowInput, KeysMapToEngineKeys) {
    // Keypad digits share the engine keys of the top row, and keys the engine has no use for give
    // None.
    const std::pair<int, Key> cases[] = {
        {SDLK_a, Key::A},           {SDLK_c, Key::C},         {SDLK_z, Key::Z},
        {SDLK_0, Key::Alpha0},      {SDLK_9, Key::Alpha9},    {SDLK_KP_3, Key::Alpha3},
        {SDLK_KP_0, Key::Alpha0},   {SDLK_SPACE, Key::Space}, {SDLK_ESCAPE, Key::Escape},
        {SDLK_RETURN, Key::Return}, {SDLK_LEFT, Key::Left},   {SDLK_F1, Key::None},
        {SDLK_LSHIFT, Key::None},
    };
    for (auto [code, key] : cases)
        EXPECT_EQ(talgrove_app::KeyFromSdl(code), key) << SDL_GetKeyName(code);
}

class Recorder : public engine::Behaviour {
public:
    int frames = 0, keyC = 0, taps = 0;

protected:
    void Update() override {
        ++frames;
        // The bool adds 1 in a frame where C went down, so a key press reported in two frames
        // would show as 2.
        keyC += engine::Input::GetKeyDown(Key::C);
        taps += static_cast<int>(engine::Input::taps().size());
    }
};

// Runs the real loop on SDL's offscreen video driver: no display needed.
TEST(Window, RunsTheWorldTurnsClicksIntoTapsAndStopsOnQuit) {
    // SDL reads the variable when its video part starts, so it must be set before RunWindowed.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TestWorld t;
    auto& recorder = t.Spawn("recorder").AddComponent<Recorder>();
    auto& canvas = t.world.CreateUIObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& buttonObject = t.world.CreateUIObject("button", &canvas.transform());
    auto& rect = static_cast<engine::RectTransform&>(buttonObject.transform());
    rect.setSizeDelta({400, 200});  // centred on the screen
    buttonObject.AddComponent<engine::Image>();
    int clicks = 0;
    buttonObject.AddComponent<engine::Button>().onClick.AddListener([&] { ++clicks; });
    t.world.Release(canvas);

    talgrove_app::WindowOptions options;
    options.width = 640;  // 50 px bars left and right
    options.height = 960;
    // Far above the five frames expected, so an ignored quit shows up as a wrong frame count.
    options.maxFrames = 100;
    int frames = 0;
    options.onFrame = [&](engine::World& world) {
        ++frames;
        if (frames == 2) {
            auto push = [](float x, float y) {
                SDL_Event event{};
                event.type = SDL_MOUSEBUTTONDOWN;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.x = static_cast<int>(x);
                event.button.y = static_cast<int>(y);
                SDL_PushEvent(&event);
            };
            // With 50 px bars and scale 0.5 this is ((320 - 50) / 0.5, (960 - 480) / 0.5) = (540,
            // 960), the middle of the logical screen.
            push(320, 480);  // the button's centre
            push(10, 480);   // a bar: no tap
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_c;
            SDL_PushEvent(&key);
        }
        // Three frames after the push, which leaves the loop time to deliver the events before it
        // stops.
        if (frames == 5) world.application().quitRequested = true;
    };
    int code = talgrove_app::RunWindowed(t.world, options);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(frames, 5) << "quit ends the loop after the frame that asked";
    EXPECT_EQ(recorder.frames, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder.taps, 1) << "the click in the bar is dropped";
    EXPECT_EQ(recorder.keyC, 1);
}

}  // namespace
