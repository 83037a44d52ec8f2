/*
 * Starts the game headless on an empty data folder, runs it for one second of game time, draws the
 * world offscreen and compares the start button's pixels with the colour of its Image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GameApp.h"
#include "TempDir.h"
#include "engine/UI.h"
#include "render/OffscreenFrame.h"

namespace {

struct StartScreenTest : ::testing::Test {
    testing_support::TempDir temp;
    std::filesystem::path dir = temp.Path();
};

TEST_F(StartScreenTest, TheBaseViewShowsTheStartButtonInItsColour) {
    talgrove_app::AppOptions options;
    options.headless = true;
    options.dataDir = dir;
    talgrove_app::GameApp app(options);
    for (int i = 0; i < 60; ++i) app.world().Tick(1.f / 60);

    auto* object = app.world().FindObject("startGameButton");
    ASSERT_NE(object, nullptr);
    auto* image = object->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // The cast is unchecked: the button's transform has to be a RectTransform.
    engine::Rect rect = static_cast<engine::RectTransform&>(object->transform()).WorldRect();
    ASSERT_GT(rect.width, 0);

    render::OffscreenFrame frame(540, 960);
    ASSERT_TRUE(frame.ok()) << frame.error();
    frame.Draw(app.world());

    // Not blank: many distinct colours across the frame.
    std::set<std::uint32_t> colours;
    // Every 16th pixel each way, 34 by 60 points on a 540 by 960 frame.
    for (int y = 0; y < frame.height(); y += 16)
        for (int x = 0; x < frame.width(); x += 16) {
            auto p = frame.At(x, y);
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    EXPECT_GT(colours.size(), 3u);

    // A point inside the button, away from its caption, shows the button colour.
    glm::vec2 inside{rect.x + rect.width * 0.1f, rect.y + rect.height * 0.15f};
    // The point is in the coordinates of WorldRect, not in pixels, hence AtLogical.
    auto pixel = frame.AtLogical(inside);
    // Brings a channel from 0..1 to 0..255: 0.5 gives 127.5, rounded to 128.
    auto expect = [](float channel) { return static_cast<int>(std::lround(channel * 255)); };
    EXPECT_NEAR(pixel.r, expect(image->color.r), 6);
    EXPECT_NEAR(pixel.g, expect(image->color.g), 6);
    EXPECT_NEAR(pixel.b, expect(image->color.b), 6);
    app.Shutdown();
}

}  // namespace
