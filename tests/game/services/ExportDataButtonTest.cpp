/*
 * Checks that a tap on ExportDataButton calls the exportData service once, and that the button's
 * object is inactive where that service is not set.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "engine/Button.h"
#include "game/services/ExportDataButton.h"

namespace {

using testing_support::GameTestWorld;

// The settings panel's export button on a canvas, with or without a front
// end that can export.
struct ExportScene {
    explicit ExportScene(bool canExport) {
        // Set before the component is added, so that it finds the service when it wakes. The
        // lambda captures this, so the scene has to stay where it was constructed.
        if (canExport) Talgrove::GameServices::Of(tw.world).exportData = [this] { ++exports; };
        auto& canvas = tw.world.CreateUIObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& object = tw.Ui(canvas, "exportButton", {300, 300});
        button = &object.AddComponent<engine::Button>();
        object.AddComponent<Talgrove::ExportDataButton>();
        tw.world.Release(canvas);
        tw.Step();
    }

    GameTestWorld tw;
    engine::Button* button = nullptr;
    int exports = 0;
};

TEST(ExportDataButton, ATapExportsOnceEachTime) {
    ExportScene scene(true);
    // The tap needs a visible button, so a hidden one ends the test here.
    ASSERT_TRUE(scene.button->gameObject().activeSelf());
    scene.tw.Tap(*scene.button);
    EXPECT_EQ(scene.exports, 1);
    scene.tw.Tap(*scene.button);
    EXPECT_EQ(scene.exports, 2);
}

TEST(ExportDataButton, IsHiddenWhereTheFrontEndCannotExport) {
    ExportScene scene(false);
    EXPECT_FALSE(scene.button->gameObject().activeSelf());
}

}  // namespace
