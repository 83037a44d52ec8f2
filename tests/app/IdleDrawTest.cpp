#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "Window.h"

namespace {

using namespace app_testing;

// The `drawn` column of a frame log, frame by frame.
std::vector<int> DrawnFrames(const std::filesystem::path& log) {
    std::vector<int> drawn;
    std::vector<std::string> lines = Lines(ReadText(log));
    for (std::size_t i = 1; i < lines.size(); ++i) drawn.push_back(lines[i].back() == '1' ? 1 : 0);
    return drawn;
}

// A screen that stands still is drawn once and then left as it is: the
// window's loop ticks on, but draws and presents nothing.
TEST(IdleDraw, AStillScreenIsDrawnOnceThenNotAgain) {
    struct Case {
        const char* what;
        bool tutorial;  // a fresh store, else every tutorial step passed
        std::vector<std::string> script;
        bool loseFocus = false;
    };
    const Case cases[] = {
        // The tutorial's arrow bounces on under the pause panel, unseen.
        {"a paused first battle in the tutorial",
         true,
         {"wait 1", "click startGameButton", "wait 4", "key Escape", "wait 2",
          "expect state Game"}},
        {"the base view", false, {"wait 3", "expect state GameField"}},
        {"a paused battle",
         false,
         {"wait 1", "click startGameButton", "wait 6", "click unit1Button", "wait 2",
          "click pauseButton", "wait 2", "expect state Game"}},
        {"a battle paused by a lost focus",
         false,
         {"wait 1", "click startGameButton", "wait 6", "click unit1Button", "wait 8"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!c.tutorial) SeedTutorialPassed(dir / "data");
        std::ostringstream out;
        talgrove_app::GameApp app(HeadlessOptions(dir / "data", ContentDir(), 7));
        talgrove_app::ScriptRunner runner(app.world(), 1.f / 60.f, out);
        ASSERT_EQ(RunLines(runner, c.script), "") << out.str();
        if (c.loseFocus) {
            app.world().QueueFocus(false);
            ASSERT_EQ(RunLines(runner, {"wait 2", "expect state Game"}), "");
        }

        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        talgrove_app::WindowOptions options;
        options.maxFrames = 45;
        options.vsync = false;
        options.frameLog = dir / "frames.csv";
        int code = talgrove_app::RunWindowed(app.world(), options);
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_EQ(code, 0);
        std::vector<int> drawn = DrawnFrames(options.frameLog);
        ASSERT_EQ(drawn.size(), 45u);
        std::vector<int> expected(45, 0);
        expected[0] = 1;
        EXPECT_EQ(drawn, expected);
    }
}

}  // namespace
