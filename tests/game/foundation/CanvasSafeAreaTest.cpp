/*
 * Checks how a CanvasSafeArea fits its rectangle to the screen's safe area, at start and after its
 * parent changes. A Layout carries both the screen to simulate and the fit to expect: Build and
 * SetScreen use the first half, ExpectFitted the second. The tests step the world between changing
 * something and looking, because the fit is made during a step and a later refit takes one step
 * more.
 */
#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/foundation/CanvasSafeArea.h"

namespace {

using Talgrove::HCTalgroveCore::CanvasSafeArea;
using testing_support::TestWorld;

// The screen size and safe rectangle are inputs; size delta, scale and position are the expected
// result.
struct Layout {
    const char* name;
    int width, height;
    engine::ScreenRect safe;
    glm::vec2 sizeDelta;
    float scale;
    glm::vec2 position;
};

// Portrait scales by the width ratio and stretches the height; landscape the
// other way round. Positions centre the rectangle on the safe area.
const Layout kPortraitNotch{"portrait notch", 1080, 1920,    {0, 0, 1080, 1800},
                            {0, -120},        1.f,  {0, -60}};
// The scale is 900 / 1000 = 0.9. The height is 1700 / 0.9 = 1888.889, which is 111.111 less than
// the parent's 2000. The safe area's centre is at y = 100 + 850 = 950, 50 below the screen's
// centre at 1000.
const Layout kPortrait{"portrait",     1000, 2000,    {50, 100, 900, 1700},
                       {0, -111.111f}, 0.9f, {0, -50}};
// Here the height gives the scale, 900 / 1000 = 0.9, and the width is stretched: 1700 / 0.9 - 2000
// = -111.111. The centre is at x = 950, 50 left of the middle.
const Layout kLandscape{"landscape",    2000, 1000,    {100, 50, 1700, 900},
                        {-111.111f, 0}, 0.9f, {-50, 0}};

class CanvasSafeAreaTest : public ::testing::Test {
protected:
    // Canvas (screen) > Panel (fixed size, the safe area's parent) > SafeArea.
    void Build(const Layout& layout) {
        // Set before anything is built, so the first fit already sees this layout.
        SetScreen(layout);
        auto& root = tw.world.CreateUIObject("Canvas");
        root.AddComponent<engine::Canvas>();
        auto& panelObject = tw.world.CreateUIObject("Panel", &root.transform());
        panel = static_cast<engine::RectTransform*>(&panelObject.transform());
        panel->setSizeDelta({static_cast<float>(layout.width), static_cast<float>(layout.height)});
        auto& safeObject = tw.world.CreateUIObject("SafeArea", panel);
        safe = static_cast<engine::RectTransform*>(&safeObject.transform());
        // Stretched to the parent, so the size delta is the difference from the parent's size and
        // a negative value means smaller.
        safe->Stretch();
        safeObject.AddComponent<CanvasSafeArea>();
        tw.world.Release(root);
    }
    void SetScreen(const Layout& layout) {
        auto& app = tw.world.application();
        app.screenWidth = layout.width;
        app.screenHeight = layout.height;
        app.safeArea = layout.safe;
    }
    void ExpectFitted(const Layout& layout) {
        SCOPED_TRACE(layout.name);
        // The tolerance covers the expected -111.111, which is itself rounded.
        EXPECT_NEAR(safe->sizeDelta().x, layout.sizeDelta.x, 1e-2f);
        EXPECT_NEAR(safe->sizeDelta().y, layout.sizeDelta.y, 1e-2f);
        EXPECT_FLOAT_EQ(safe->localScale().x, layout.scale);
        EXPECT_FLOAT_EQ(safe->localScale().y, layout.scale);
        EXPECT_FLOAT_EQ(safe->localScale().z, 1.f);
        EXPECT_NEAR(safe->localPosition().x, layout.position.x, 1e-3f);
        EXPECT_NEAR(safe->localPosition().y, layout.position.y, 1e-3f);
    }

    TestWorld tw;
    engine::RectTransform* panel = nullptr;
    engine::RectTransform* safe = nullptr;
};

class CanvasSafeAreaFitTest : public CanvasSafeAreaTest,
                              public ::testing::WithParamInterface<const Layout*> {};

TEST_P(CanvasSafeAreaFitTest, FitsTheSafeAreaOnStart) {
    Build(*GetParam());
    tw.Step();  // Start fits at once
    ExpectFitted(*GetParam());
}

INSTANTIATE_TEST_SUITE_P(Layouts, CanvasSafeAreaFitTest,
                         ::testing::Values(&kPortraitNotch, &kPortrait, &kLandscape),
                         [](const auto& info) {
                             // Google Test accepts only letters, digits and underscores in a
                             // parameter name, so "portrait notch" becomes "portrait_notch".
                             std::string name = info.param->name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST_F(CanvasSafeAreaTest, RefitsOneFrameAfterTheParentIsResized) {
    Build(kPortrait);
    tw.Step(2);
    SetScreen(kLandscape);
    panel->setSizeDelta({2000, 1000});
    tw.Step();
    ExpectFitted(kPortrait);  // the sequence waits a step
    // The change flag is consumed in the first step, although the new fit appears in the second.
    EXPECT_FALSE(panel->hasChanged);
    tw.Step();
    ExpectFitted(kLandscape);
}

TEST_F(CanvasSafeAreaTest, MovingTheParentWithoutResizingDoesNotRefit) {
    Build(kPortrait);
    tw.Step(2);
    // The safe area changes too, so a refit could not go unnoticed: its width ratio would give a
    // scale of 1 instead of 0.9.
    tw.world.application().safeArea = {0, 0, 1000, 1800};
    panel->setAnchoredPosition({30, 40});
    tw.Step(3);
    EXPECT_FALSE(panel->hasChanged);
    ExpectFitted(kPortrait);
}

// The panel keeps its 1000 by 2000 rectangle while the screen turns to landscape. The safe area
// covers 1700 / 2000 = 0.85 of the width at a scale of 0.9, so the size delta is (0.85 / 0.9 - 1)
// * 1000, about -55.56.
TEST_F(CanvasSafeAreaTest, ParentScaleCountsTowardsItsSize) {
    Build(kPortrait);
    tw.Step(2);
    SetScreen(kLandscape);
    panel->setLocalScale({0.5f, 0.5f, 1.f});  // same rectangle, half the pixels
    tw.Step(2);
    // The fit itself reads the parent's unscaled rectangle, still 1000 wide.
    EXPECT_NEAR(safe->sizeDelta().x, (0.85f / 0.9f - 1.f) * 1000.f, 1e-2f);
    EXPECT_FLOAT_EQ(safe->localScale().x, 0.9f);
}

}  // namespace
