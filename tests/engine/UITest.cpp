#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/UI.h"

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::RectTransform;

namespace {

struct UITest : ::testing::Test {
    testing_support::TestWorld t;
    engine::World& world = t.world;

    engine::GameObject& MakeCanvas(const std::string& name, int order) {
        auto& canvas = world.CreateUIObject(name);
        canvas.AddComponent<engine::Canvas>().sortingOrder = order;
        return canvas;
    }
    Button& MakeButton(engine::GameObject& parent, const std::string& name, glm::vec2 at,
                       int* clicks) {
        auto& object = world.CreateUIObject(name, &parent.transform());
        auto& rect = static_cast<RectTransform&>(object.transform());
        rect.setAnchoredPosition(at);
        rect.setSizeDelta({200, 100});
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(UITest, RectLayoutFollowsAnchorsPivotAndCanvasScale) {
    auto& canvas = MakeCanvas("canvas", 0);
    auto& panel = world.CreateUIObject("panel", &canvas.transform());
    auto& rect = static_cast<RectTransform&>(panel.transform());
    rect.setAnchors({0, 0}, {1, 0});  // stretched along the bottom edge
    rect.setPivot({0.5f, 0});
    rect.setSizeDelta({-80, 200});
    rect.setAnchoredPosition({0, 20});
    world.Release(canvas);
    auto r = rect.WorldRect();
    EXPECT_FLOAT_EQ(r.x, 40);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 1000);
    EXPECT_FLOAT_EQ(r.height, 200);
    canvas.GetComponent<engine::Canvas>()->setScaleFactor(0.5f);
    r = rect.WorldRect();
    EXPECT_FLOAT_EQ(r.width, 1040);  // the canvas is 2160 units wide at half scale
    EXPECT_FLOAT_EQ(r.y, 10);
}

TEST_F(UITest, TapReachesTheTopmostButtonAndRespectsGroups) {
    int low = 0, high = 0;
    auto& bottom = MakeCanvas("bottom", 0);
    auto& top = MakeCanvas("top", 5);
    auto& lowButton = MakeButton(bottom, "low", {0, 0}, &low);
    auto& highButton = MakeButton(top, "high", {0, 0}, &high);
    auto& group = top.AddComponent<CanvasGroup>();
    world.Release(bottom);
    world.Release(top);

    t.Tap(highButton);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0) << "the top canvas covers the lower button";

    group.blocksRaycasts = false;
    t.Tap(lowButton);
    EXPECT_EQ(low, 1) << "a group that does not block lets taps through";

    group.blocksRaycasts = true;
    group.interactable = false;
    t.Tap(highButton);
    EXPECT_EQ(high, 1) << "a non-interactable group swallows the tap";
    EXPECT_EQ(low, 1);

    group.interactable = true;
    highButton.transform().setLocalScale({0, 0, 0});
    t.Tap(highButton);
    EXPECT_EQ(high, 1) << "a button scaled to nothing cannot be hit";
    EXPECT_EQ(low, 2);
}

TEST_F(UITest, NonInteractableButtonAndFullScreenCoverSwallowTaps) {
    int clicks = 0;
    auto& canvas = MakeCanvas("canvas", 0);
    auto& button = MakeButton(canvas, "b", {0, 0}, &clicks);
    auto& cover = world.CreateUIObject("cover", &canvas.transform());
    static_cast<RectTransform&>(cover.transform()).Stretch();
    cover.AddComponent<Image>();
    auto& coverGroup = cover.AddComponent<CanvasGroup>();
    world.Release(canvas);
    t.Tap(button);
    EXPECT_EQ(clicks, 0);
    coverGroup.blocksRaycasts = false;
    button.interactable = false;
    t.Tap(button);
    EXPECT_EQ(clicks, 0);
    button.interactable = true;
    t.Tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(engine::ui::GroupsOf(cover).alpha, 1.f);
}

}  // namespace
