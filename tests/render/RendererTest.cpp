/*
 * Draws small scenes into an offscreen frame and reads single pixels back, so layout, layering,
 * tints, fills, text and texture reuse are judged by what shows. The fixture writes its own SVG
 * sprites to a temporary folder; a test typically calls BuildScene, constructs an OffscreenFrame,
 * changes a component and draws again. Expected colours come from Of and Over and are compared
 * through Near. AtLogical takes points on a 1080 x 1920 canvas with y pointing up, while At takes
 * output pixels with y pointing down. The sample points are worked out by hand from the scene's
 * geometry, so moving an object means recomputing them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "TempDir.h"
#include "TestWorld.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/SpriteRegistry.h"
#include "engine/SpriteRenderer.h"
#include "engine/UI.h"
#include "render/OffscreenFrame.h"
#include "render/Renderer.h"

using engine::Color;
using engine::RectTransform;
using render::Pixel;

namespace {

// Pixels are compared with a little slack for rounding in blends.
::testing::AssertionResult Near(Pixel actual, Pixel expected, int slack = 4) {
    // Taking the channels as int keeps the difference signed, so 2 against 5 is 3 apart and does
    // not wrap. Alpha is left out of the comparison.
    auto off = [&](int a, int b) { return std::abs(a - b) > slack; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
               << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
               << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

// Turns channels from 0 to 1 into rounded bytes, so 0.5 gives 127.5 and then 128. The result is
// opaque whatever the colour's own alpha; a translucent colour has to go through Over.
Pixel Of(Color c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}
// Plain source-over blending on an opaque background; the alpha of the lower colour is ignored.
// Half-transparent white over red gives (1, 0.5, 0.5), which is (255, 128, 128).
Pixel Over(Color top, Color under) {
    float a = top.a;
    return Of({top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
               top.b * a + under.b * (1 - a), 1});
}

// The text checks below count a pixel as ink when its green is under 60. The panel's green is 160,
// but the sky's is 48 and the button's 0, so those scans must stay on bare panel.
const Color kSky = Color::Hex(0x203040);
const Color kPanel = Color::Hex(0x00a000);
const Color kButton = Color::Hex(0x0000ff);

// The scene most tests draw: a camera, a world sprite at (2, 3), a panel over
// the lower half of the screen, a button and a label on it.
//   camera size 5 -> 192 logical px per unit; the sprite's centre is (924, 1536).
struct RendererTest : ::testing::Test {
    // Declaration order matters here: world is bound to a member of t, and dir is taken from temp,
    // so each source has to come before its user. The folder belongs to temp and is needed for as
    // long as sprites may be loaded from it.
    testing_support::TestWorld t;
    engine::World& world = t.world;
    testing_support::TempDir temp;
    std::filesystem::path dir = temp.Path();
    render::RendererOptions options;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
    engine::SpriteRenderer* sprite = nullptr;

    void SetUp() override {
        options.spriteDir = dir;
        // The sizes fix the world scale: at the default 100 px per unit this square is one unit
        // wide, and the two 200 x 100 sprites are 2 x 1 units.
        WriteSvg("red_square", 100, 100, R"(<rect width="100" height="100" fill="#ff0000"/>)");
        WriteSvg(
            "halves", 200, 100,
            R"(<rect width="100" height="100" fill="#ff0000"/><rect x="100" width="100" height="100" fill="#0000ff"/>)");
        WriteSvg("wide", 200, 100, R"(<rect width="200" height="100" fill="#ffff00"/>)");
        // The registry is shared between tests, so entries left by another one could change the
        // size a sprite is given here.
        engine::SpriteRegistry::Instance().Clear();
    }

    void WriteSvg(const std::string& id, int w, int h, const std::string& body) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before any renderer opens it.
        std::ofstream(dir / (id + ".svg")) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
                                           << w << "\" height=\"" << h << "\">" << body << "</svg>";
    }

    RectTransform& Rect(engine::GameObject& object) {
        // The cast is unchecked: pass only objects that have a RectTransform, such as those made
        // by CreateUIObject.
        return static_cast<RectTransform&>(object.transform());
    }
    // The position counts from the middle of the parent. In BuildScene the panel's centre is (540,
    // 480), so a child at (0, -200) is centred on (540, 280).
    engine::GameObject& UI(const std::string& name, engine::GameObject& parent, glm::vec2 at,
                           glm::vec2 size) {
        auto& object = world.CreateUIObject(name, &parent.transform());
        Rect(object).setAnchoredPosition(at);
        Rect(object).setSizeDelta(size);
        return object;
    }
    engine::SpriteRenderer& WorldSprite(const std::string& id, glm::vec3 at, int order = 0) {
        auto& renderer = t.Spawn(id + "_object").AddComponent<engine::SpriteRenderer>();
        renderer.sprite = id;
        renderer.sortingOrder = order;
        renderer.transform().setPosition(at);
        return renderer;
    }

    // Call it at most once per test. It fills the fixture's pointers, which are null until then,
    // so a test that skips it must not touch button, panel, label or sprite.
    void BuildScene() {
        auto& cameraObject = t.Spawn("camera");
        cameraObject.transform().setPosition({0, 0, -10});
        cameraObject.AddComponent<engine::Camera>().background = kSky;
        sprite = &WorldSprite("red_square", {2, 3, 0});

        canvas = &world.CreateUIObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        panel = &world.CreateUIObject("panel", &canvas->transform());
        // Anchored to the lower half with no extra size, the panel covers exactly 1080 x 960
        // logical px, so y from 0 to 960.
        Rect(*panel).setAnchors({0, 0}, {1, 0.5f});
        Rect(*panel).setSizeDelta({0, 0});
        panel->AddComponent<engine::Image>().color = kPanel;
        auto& buttonObject = UI("button", *panel, {0, -200}, {300, 150});
        buttonObject.AddComponent<engine::Image>().color = kButton;
        button = &buttonObject.AddComponent<engine::Button>();
        // Centred on (540, 680), the label spans x 140..940 and y 620..740, clear of the button,
        // whose top edge is at 355.
        auto& labelObject = UI("label", *panel, {0, 200}, {800, 120});
        label = &labelObject.AddComponent<engine::Text>();
        label->text = "Hello battle";
        label->fontSize = 72;
        label->color = Color::Black();
        // Done last, when the tree and its components are complete. One call on the root serves
        // the panel, the button and the label too.
        world.Release(*canvas);
    }
};

TEST_F(RendererTest, SyntheticSceneShowsEveryLayerAtHalfScale) {
    BuildScene();
    render::OffscreenFrame frame(540, 960, options);
    ASSERT_TRUE(frame.ok()) << frame.error();
    frame.Draw(world);
    EXPECT_FLOAT_EQ(frame.renderer()->letterbox().scale, 0.5f);

    EXPECT_TRUE(Near(frame.AtLogical({924, 1536}), Of(Color{1, 0, 0, 1}))) << "world sprite";
    // The sprite reaches 96 px to either side of its centre, so 110 px to the right is already
    // sky.
    EXPECT_TRUE(Near(frame.AtLogical({924 + 110, 1536}), Of(kSky))) << "a sprite is one unit wide";
    EXPECT_TRUE(Near(frame.AtLogical({100, 1800}), Of(kSky))) << "camera background";
    EXPECT_TRUE(Near(frame.AtLogical({100, 100}), Of(kPanel))) << "panel";
    EXPECT_TRUE(Near(frame.AtLogical({540, 280}), Of(kButton))) << "button centre";
    EXPECT_TRUE(Near(frame.AtLogical({540 + 160, 280}), Of(kPanel))) << "just right of the button";

    // The label inks dark pixels inside its rect and nowhere near it.
    int dark = 0, darkOutside = 0;
    // At half scale a step of 2 logical px is one output pixel, so the whole rect is read without
    // counting a pixel twice. The row at 780 lies 40 px above the rect's top edge.
    for (int x = 140; x < 940; x += 2) {
        for (int y = 620; y < 740; y += 2) dark += frame.AtLogical({x, y}).g < 60;
        darkOutside += frame.AtLogical({x, 780}).g < 60;
    }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(darkOutside, 0);

    std::set<std::uint32_t> colours;
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8) {
            // Packing the three channels into one integer lets the set count distinct colours;
            // alpha plays no part.
            Pixel p = frame.At(x, y);
            colours.insert(p.r << 16 | p.g << 8 | p.b);
        }
    EXPECT_GE(colours.size(), 4u) << "the frame is not blank";
}

TEST_F(RendererTest, DisabledButtonsAreTintedByTheirDisabledTint) {
    BuildScene();
    auto& group = panel->AddComponent<engine::CanvasGroup>();
    struct Case {
        const char* name;
        bool interactable, groupInteractable;
        bool tinted;
    };
    // The button and the group on its parent panel each have a switch, and either one being off is
    // enough to tint the button.
    const Case cases[] = {
        {"enabled", true, true, false},
        {"button off", false, true, true},
        {"group off", true, false, true},
    };
    render::OffscreenFrame frame(540, 960, options);
    for (const auto& c : cases) {
        button->interactable = c.interactable;
        group.interactable = c.groupInteractable;
        frame.Draw(world);
        Color tint = button->disabledTint;
        Color expected = kButton;
        // The tint multiplies the colour and supplies the alpha, because the button's own alpha is
        // 1. That alpha may be below 1, so the expected pixel is blended over the panel.
        if (c.tinted)
            expected = {kButton.r * tint.r, kButton.g * tint.g, kButton.b * tint.b, tint.a};
        EXPECT_TRUE(Near(frame.AtLogical({540, 280}), Over(expected, kPanel))) << c.name;
    }
}

// A tap shows on the button at once and goes with its moment.
TEST_F(RendererTest, ATappedButtonIsDrawnWithItsPressedTintForAMoment) {
    BuildScene();
    render::OffscreenFrame frame(540, 960, options);
    Color tint = button->pressedTint;
    Color pressed{kButton.r * tint.r, kButton.g * tint.g, kButton.b * tint.b, kButton.a};
    // The press is timed on the unscaled clock, which the test sets by hand, so no real waiting is
    // involved. The extra 0.01 s steps just past the end of the pressed moment.
    double now = world.time().unscaledTime;
    button->Press(now);
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 280}), Over(pressed, kPanel))) << "just tapped";
    world.time().unscaledTime = now + button->pressedSeconds + 0.01;
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 280}), Over(kButton, kPanel))) << "a moment later";
}

TEST_F(RendererTest, GroupAlphaFadesAPanelAndItsChildren) {
    BuildScene();
    auto& group = panel->AddComponent<engine::CanvasGroup>();
    render::OffscreenFrame frame(540, 960, options);
    // The panel and the button are each blended with the group's alpha, one after the other, not
    // flattened first. At 0.5 the panel over the sky gives (16, 104, 32), and the button over that
    // gives about (8, 52, 144).
    for (float alpha : {1.f, 0.5f, 0.f}) {
        group.alpha = alpha;
        frame.Draw(world);
        Color panelColour = kPanel, buttonColour = kButton;
        panelColour.a = alpha;
        buttonColour.a = alpha;
        Pixel underButton = Over(panelColour, kSky);
        EXPECT_TRUE(Near(frame.AtLogical({100, 100}), Over(panelColour, kSky))) << alpha;
        Color under{underButton.r / 255.f, underButton.g / 255.f, underButton.b / 255.f, 1};
        // Two rounded blends lie on top of each other here, hence the wider slack of 6.
        EXPECT_TRUE(Near(frame.AtLogical({540, 280}), Over(buttonColour, under), 6)) << alpha;
    }
}

TEST_F(RendererTest, WorldSpritesFollowTransformFlipFillAndFlash) {
    auto& cameraObject = t.Spawn("camera");
    cameraObject.AddComponent<engine::Camera>().background = kSky;
    // "halves" is 2 x 1 units: red left, blue right; centred at the origin,
    // so its left half covers logical x 348..540 and its right 540..732.
    auto& halves = WorldSprite("halves", {0, 0, 0});
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* name;
        bool flipX;
        float degrees;
        float fill;  // negative: no "_Fill"
        float flash;
        Pixel left, right;
    };
    // The flipped half fill leaves its red on the right: the fill cuts the sprite in its own
    // left-to-right direction and the flip then mirrors what remains. The flash blends towards
    // white, so at 1 nothing of the sprite's colours is left.
    const Case cases[] = {
        {"plain", false, 0, -1, 0, Of(red), Of(blue)},
        {"flipped", true, 0, -1, 0, Of(blue), Of(red)},
        {"turned half round", false, 180, -1, 0, Of(blue), Of(red)},
        {"half filled", false, 0, 0.5f, 0, Of(red), Of(kSky)},
        {"half filled flipped", true, 0, 0.5f, 0, Of(kSky), Of(red)},
        {"full flash", false, 0, -1, 1, Of(Color::White()), Of(Color::White())},
        {"half flash", false, 0, -1, 0.5f, Over({1, 1, 1, 0.5f}, red), Over({1, 1, 1, 0.5f}, blue)},
    };
    render::OffscreenFrame frame(540, 960, options);
    for (const auto& c : cases) {
        halves.flipX = c.flipX;
        halves.transform().setLocalEulerAngles({0, 0, c.degrees});
        // One sprite serves all cases, so a negative fill is written as a full 1; otherwise the
        // 0.5 of an earlier case would carry over.
        halves.SetFloat("_Fill", c.fill < 0 ? 1.f : c.fill);
        halves.SetFloat("_FlashAmount", c.flash);
        frame.Draw(world);
        // 444 and 636 are the middles of the two halves, far from the seam at 540. The sprite's
        // top is at 960 + 96 = 1056, so the point at 1100 must be sky.
        EXPECT_TRUE(Near(frame.AtLogical({444, 960}), c.left, 6)) << c.name;
        EXPECT_TRUE(Near(frame.AtLogical({636, 960}), c.right, 6)) << c.name;
        EXPECT_TRUE(Near(frame.AtLogical({540, 1100}), Of(kSky))) << c.name << ": one unit tall";
    }
}

TEST_F(RendererTest, SortingOrderDecidesOverlapAndCreationBreaksTies) {
    t.Spawn("camera").AddComponent<engine::Camera>().background = kSky;
    // Both sprites have order 5 and the same position, so only the order of creation can decide
    // which one shows.
    auto& first = WorldSprite("red_square", {0, 0, 0}, 5);
    auto& second = WorldSprite("wide", {0, 0, 0}, 5);
    render::OffscreenFrame frame(540, 960, options);
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 960}), Of({1, 1, 0, 1}))) << "later wins a tie";
    first.sortingOrder = 6;
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 960}), Of({1, 0, 0, 1}))) << "higher order on top";
    second.pixelsPerUnit = 50;  // now 4 x 2 units
    second.sortingOrder = 7;
    second.color = {1, 1, 1, 0.5f};
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 960}), Over({1, 1, 0, 0.5f}, {1, 0, 0, 1})));
    // At 840 the old width, which ended at 540 + 192 = 732, would show sky. The doubled one ends
    // at 924, and the red square is too narrow to lie underneath.
    EXPECT_TRUE(Near(frame.AtLogical({540 + 300, 960}), Over({1, 1, 0, 0.5f}, kSky)))
        << "50 px per unit doubles the size";
}

TEST_F(RendererTest, ImagesFillHorizontallyVerticallyAndRadially) {
    BuildScene();
    auto& image = *button->GetComponent<engine::Image>();
    image.type = engine::Image::Type::Filled;
    // The button spans logical x 390..690, y 205..355.
    struct Case {
        engine::Image::FillMethod method;
        float amount;
        glm::vec2 filled, empty;
    };
    // Horizontal fills from the left and vertical from the bottom. The radial fill starts at the
    // top and runs clockwise: a quarter covers the upper right, and three quarters leave only the
    // upper left empty. Each pair of points lies well inside its filled and empty parts.
    const Case cases[] = {
        {engine::Image::FillMethod::Horizontal, 0.5f, {430, 280}, {650, 280}},
        {engine::Image::FillMethod::Vertical, 0.5f, {540, 220}, {540, 340}},
        {engine::Image::FillMethod::Radial360, 0.25f, {620, 330}, {460, 330}},
        {engine::Image::FillMethod::Radial360, 0.75f, {460, 230}, {460, 330}},
    };
    render::OffscreenFrame frame(540, 960, options);
    for (const auto& c : cases) {
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        frame.Draw(world);
        EXPECT_TRUE(Near(frame.AtLogical(c.filled), Of(kButton)))
            << int(c.method) << " " << c.amount;
        EXPECT_TRUE(Near(frame.AtLogical(c.empty), Of(kPanel))) << int(c.method) << " " << c.amount;
    }
}

TEST_F(RendererTest, ImageSpritesStretchOrKeepTheirAspect) {
    BuildScene();
    auto& image = *button->GetComponent<engine::Image>();
    image.sprite = "wide";
    // The colour multiplies the sprite, so the button's blue has to give way to white for the
    // yellow to show.
    image.color = Color::White();
    Rect(button->gameObject()).setSizeDelta({300, 300});  // x 390..690, y 130..430
    render::OffscreenFrame frame(540, 960, options);
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 400}), Of({1, 1, 0, 1}))) << "stretched to the rect";
    image.preserveAspect = true;  // 2:1 in a square: 300 x 150, centred
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.AtLogical({540, 280}), Of({1, 1, 0, 1})));
    // With its aspect kept the image ends at y 355, so the point at 400, yellow a moment ago, is
    // panel again.
    EXPECT_TRUE(Near(frame.AtLogical({540, 400}), Of(kPanel))) << "letterboxed inside its rect";
}

TEST_F(RendererTest, TextIsAlignedAndWrappedInsideItsRect) {
    BuildScene();
    // The label's rect spans logical x 140..940, y 620..740.
    auto inkColumns = [&](render::OffscreenFrame& frame, int& first, int& last, int& rows) {
        // The starting values lie beyond either end of the scan, so the first inked pixel replaces
        // both.
        first = 2000, last = -1, rows = 0;
        // The scan reaches 60 px above and below the rect, so wrapped lines that overflow its 120
        // px height are counted too.
        for (int y = 560; y < 800; y += 2) {
            bool rowInked = false;
            for (int x = 100; x < 980; x += 2) {
                if (frame.AtLogical({x, y}).g >= 60) continue;
                first = std::min(first, x), last = std::max(last, x), rowInked = true;
            }
            rows += rowInked;
        }
    };
    label->text = "Go";
    struct Case {
        engine::Text::Alignment alignment;
        int minFirst, maxLast;
    };
    // Each range is 200 px wide, enough for the short "Go", and sits at the left edge, the middle
    // or the right edge of the rect.
    const Case cases[] = {
        {engine::Text::Alignment::Left, 140, 340},
        {engine::Text::Alignment::Center, 440, 640},
        {engine::Text::Alignment::Right, 740, 940},
    };
    render::OffscreenFrame frame(540, 960, options);
    int first, last, oneLineRows;
    for (const auto& c : cases) {
        label->alignment = c.alignment;
        frame.Draw(world);
        inkColumns(frame, first, last, oneLineRows);
        EXPECT_GE(first, c.minFirst) << int(c.alignment);
        EXPECT_LE(last, c.maxLast) << int(c.alignment);
    }
    label->alignment = engine::Text::Alignment::Center;
    label->text = "Hold the line until the last wave falls";
    Rect(label->gameObject()).setSizeDelta({400, 120});  // x 340..740
    frame.Draw(world);
    int rows;
    inkColumns(frame, first, last, rows);
    // The limits allow 4 px beyond the rect's edges at 340 and 740.
    EXPECT_GE(first, 336) << "wrapped inside the rect's width";
    EXPECT_LE(last, 744);
    EXPECT_GT(rows, 2 * oneLineRows) << "several lines";
}

TEST_F(RendererTest, MissingSpriteDrawsAPlaceholderAndWarnsOnce) {
    BuildScene();
    sprite->sprite = "no_such_sprite";
    auto& image = *button->GetComponent<engine::Image>();
    image.sprite = "no_such_sprite";
    render::OffscreenFrame frame(540, 960, options);
    // Two objects ask for the same missing id over three frames, yet the log below may hold a
    // single warning for it.
    for (int i = 0; i < 3; ++i) frame.Draw(world);

    auto count = std::count_if(
        engine::Debug::Lines().begin(), engine::Debug::Lines().end(), [](const std::string& line) {
            return line.find("Missing sprite: no_such_sprite") != std::string::npos;
        });
    EXPECT_EQ(count, 1);
    // Accepts the two checker colours, magenta and near black. The button's image is still
    // coloured blue, and blue matches neither, so the UI placeholder has to ignore the image's
    // colour.
    auto isPlaceholder = [](Pixel p) {
        return (p.r > 200 && p.g < 40 && p.b > 200) || (p.r < 60 && p.g < 20 && p.b < 60);
    };
    // An unregistered sprite measures 100 px: one unit around (924, 1536).
    int world = 0, ui = 0;
    // From -80 to 80 in steps of 10 makes 17 samples. Halving d vertically keeps the UI samples
    // within y 240..320, inside the button.
    for (int d = -80; d <= 80; d += 10) {
        world += isPlaceholder(frame.AtLogical({924 + d, 1536 + d}));
        ui += isPlaceholder(frame.AtLogical({540 + d, 280 + d / 2}));
    }
    EXPECT_EQ(world, 17);
    EXPECT_EQ(ui, 17);
    std::set<bool> magentaSeen;
    for (int d = -80; d <= 80; d += 10)
        magentaSeen.insert(frame.AtLogical({924 + d, 1536}).r > 200);
    EXPECT_EQ(magentaSeen.size(), 2u) << "a checker, not a flat colour";
}

TEST_F(RendererTest, IdleFramesCreateNoTexturesAndStaleTextsAreEvicted) {
    BuildScene();
    // Set before the frame is built, since the renderer gets its options there.
    options.textIdleFrames = 5;
    render::OffscreenFrame frame(540, 960, options);
    frame.Draw(world);
    // A reference, so each check below reads the figures of the latest draw.
    const auto& stats = frame.renderer()->stats();
    EXPECT_GT(stats.texturesCreatedLastFrame, 0u);
    EXPECT_EQ(stats.textTextures, 1u);
    for (int i = 0; i < 3; ++i) {
        frame.Draw(world);
        EXPECT_EQ(stats.texturesCreatedLastFrame, 0u) << "idle frame " << i;
        EXPECT_EQ(stats.textTextures, 1u);
    }
    // Colour and fades are tints, not new texts.
    label->color = Color::Hex(0xff00ff, 0.5f);
    frame.Draw(world);
    EXPECT_EQ(stats.texturesCreatedLastFrame, 0u);

    // A changed string needs a texture of its own, while the one for the old string stays until it
    // has gone unused for long enough.
    label->text = "Wave 2";
    frame.Draw(world);
    EXPECT_EQ(stats.texturesCreatedLastFrame, 1u);
    EXPECT_EQ(stats.textTextures, 2u) << "the old text lingers a few frames";
    // With the draw above, the old text has now been unused for seven frames, past the limit of 5.
    // The new text is drawn each time and stays.
    for (int i = 0; i < 6; ++i) frame.Draw(world);
    EXPECT_EQ(stats.textTextures, 1u) << "then it is evicted";
    EXPECT_EQ(stats.texturesCreatedLastFrame, 0u);
}

TEST_F(RendererTest, ChangesHiddenUnderAnOpaquePanelDrawNothing) {
    BuildScene();
    // A hint and, drawn after it, a plain opaque panel over the upper half,
    // which also covers the world sprite.
    auto& hint = UI("hint", *canvas, {0, 500}, {200, 200});
    hint.AddComponent<engine::Image>().sprite = "red_square";
    auto& cover = UI("cover", *canvas, {0, 480}, {1080, 960});
    auto& coverImage = cover.AddComponent<engine::Image>();
    coverImage.color = kPanel;
    world.Release(hint);
    world.Release(cover);
    render::OffscreenFrame frame(540, 960, options);
    render::Renderer& renderer = *frame.renderer();
    // The first call has nothing to compare with and must draw; the second one sets the baseline
    // for the cases.
    ASSERT_TRUE(renderer.DrawIfChanged(world));
    EXPECT_FALSE(renderer.DrawIfChanged(world)) << "nothing changed";

    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    // The cases build on each other, so their order matters. The cover spans y 960..1920 and the
    // hint, at 500, y 1350..1570 when scaled by 1.1. Moved to -20 it spans 830..1050 and shows
    // below the cover's edge. Moving it back must draw as well, to clear the place it leaves. A
    // cover that is translucent or turned, even by one degree, hides nothing for this purpose.
    const Case cases[] = {
        {"the hint bounces under the panel",
         [&] {
             Rect(hint).setLocalScale({1.1f, 1.1f, 1});
         },
         false},
        {"the world sprite moves under it",
         [&] {
             sprite->transform().setPosition({1.5f, 3, 0});
         },
         false},
        {"the hint reaches past the panel",
         [&] {
             Rect(hint).setAnchoredPosition({0, -20});
         },
         true},
        {"the hint moves back under it",
         [&] {
             Rect(hint).setAnchoredPosition({0, 500});
         },
         true},
        {"the panel turns translucent", [&] { coverImage.color.a = 0.5f; }, true},
        {"the hint bounces under a translucent panel",
         [&] {
             Rect(hint).setLocalScale({1, 1, 1});
         },
         true},
        {"the panel turns opaque again", [&] { coverImage.color.a = 1; }, true},
        {"the panel turns",
         [&] {
             Rect(cover).setLocalEulerAngles({0, 0, 1});
         },
         true},
        {"the hint bounces under a turned panel",
         [&] {
             Rect(hint).setLocalScale({1.1f, 1.1f, 1});
         },
         true},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(renderer.DrawIfChanged(world), c.drawn) << c.what;
        // A second call finds no new change, so a skipped change must not be reported late either.
        EXPECT_FALSE(renderer.DrawIfChanged(world)) << c.what << ", then nothing";
    }
    // What it drew is what a whole draw shows.
    Rect(cover).setLocalEulerAngles({0, 0, 0});
    ASSERT_TRUE(renderer.DrawIfChanged(world));
    // The point lies inside the hint's area, so red here would mean that the cover was not drawn
    // over it.
    EXPECT_TRUE(Near(frame.AtLogical({540, 1500}), Of(kPanel)));
}

TEST_F(RendererTest, LetterboxKeepsTheAspectAndMapsPointsBothWays) {
    struct Case {
        int width, height;
        float scale, offsetX, offsetY;
    };
    // The smaller of the two ratios wins and the rest is split evenly. For 1000 x 960 that is
    // min(0.93, 0.5) = 0.5, so the picture is 540 wide and each bar is (1000 - 540) / 2 = 230.
    const Case cases[] = {
        {1080, 1920, 1, 0, 0},
        {540, 960, 0.5f, 0, 0},
        {1000, 960, 0.5f, 230, 0},  // bars left and right
        {540, 1200, 0.5f, 0, 120},  // bars above and below
    };
    for (const auto& c : cases) {
        auto box = render::Letterbox::Fit(c.width, c.height, 1080, 1920);
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
        glm::vec2 bottomLeft = box.ToOutput({0, 0});
        EXPECT_FLOAT_EQ(bottomLeft.x, c.offsetX);
        // The logical origin is the lower left corner but output rows count from the top, so for
        // 540 x 1200 it lands on row 120 + 960 = 1080.
        EXPECT_FLOAT_EQ(bottomLeft.y, c.offsetY + 1920 * c.scale) << "y is flipped";
        auto back = box.ToLogical(box.ToOutput({100, 1500}));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->x, 100, 1e-3);
        EXPECT_NEAR(back->y, 1500, 1e-3);
    }
    auto wide = render::Letterbox::Fit(1000, 960, 1080, 1920);
    // The picture spans output x 230..770, and a point in a bar has no logical position, so the
    // result is empty rather than clamped to the edge.
    EXPECT_FALSE(wide.ToLogical({100, 500}).has_value()) << "left bar";
    EXPECT_FALSE(wide.ToLogical({900, 500}).has_value()) << "right bar";

    BuildScene();
    render::OffscreenFrame frame(1000, 960, options);
    frame.Draw(world);
    EXPECT_TRUE(Near(frame.At(100, 900), Pixel{0, 0, 0, 255})) << "bars are black";
    // Output (500, 900) is logical (540, 120), on the panel and below the button.
    EXPECT_TRUE(Near(frame.At(500, 900), Of(kPanel)));
}

TEST_F(RendererTest, SavePngWritesTheFrameWithoutADisplay) {
    // Offscreen drawing must not need a display (CI has none).
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    BuildScene();
    // The "shots" folder has not been made by the test, so SavePng has to create it.
    auto path = dir / "shots" / "frame.png";
    std::string error;
    ASSERT_TRUE(render::SavePng(world, path, &error, 270, 480, options)) << error;

    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 270);
    EXPECT_EQ(loaded->h, 480);
    // RGBA32 puts the bytes in the order r, g, b, a on any machine, which the indexing below
    // relies on. The pitch is the length of a row in bytes and may include padding, so it is used
    // instead of width * 4.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // Logical (540, 280) at quarter scale: column 135, row (1920 - 280) / 4 = 410.
    const auto* at = static_cast<const Uint8*>(rgba->pixels) + 410 * rgba->pitch + 135 * 4;
    EXPECT_TRUE(Near(Pixel{at[0], at[1], at[2], at[3]}, Of(kButton)));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    // red_square.svg is a regular file written by SetUp, so no folder of that name can be made and
    // the write has to fail.
    EXPECT_FALSE(render::SavePng(world, dir / "red_square.svg" / "x.png", &error, 0, 0, options));
    EXPECT_FALSE(error.empty()) << "a path that cannot be written is reported";
}

}  // namespace
