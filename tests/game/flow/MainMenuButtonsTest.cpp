/*
 * Tests the menu tabs as a player meets them: taps go to screen positions and the checks look at
 * which parts of a tab are shown. The fixture hangs a builder on FlowWorld that lays out three
 * tabs, one of them set to None and so locked. A tap makes a tab request its state from
 * GameManager, and the resulting state change comes back to the tabs, which show or hide their
 * selection marks. The lock is an overlay that catches taps, not a switch on the button.
 */
#include <string>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "engine/UI.h"
#include "game/flow/MainMenuButtons.h"

namespace {

using namespace flow_testing;
using Talgrove::MainMenuButtons;

// A bar of tabs on a canvas: each with its selection mark, lock overlay and
// badge, and a button below the tab object.
class MainMenuButtonsTest : public ::testing::Test {
protected:
    struct Tab {
        MainMenuButtons* tab = nullptr;
        engine::Button* button = nullptr;
    };

    // Only stores the builder. The Tab members stay null until a test calls Load or Start, so one
    // of those has to come first.
    MainMenuButtonsTest() {
        fw.extra = [this](engine::World& w) {
            auto& canvas = w.CreateUIObject("canvas");
            canvas.AddComponent<engine::Canvas>();
            // Slots are 200 wide and 300 apart, which leaves a gap of 100 between neighbours, so a
            // tap on one tab cannot land on another.
            upgrade = MakeTab(w, canvas.transform(), "upgradeTab", GameState::UpgradeMenu, 100);
            locked = MakeTab(w, canvas.transform(), "lockedTab", GameState::None, 400);
            artifacts =
                MakeTab(w, canvas.transform(), "artifactsTab", GameState::UpgradeMetaMenu, 700);
        };
    }

    static Tab MakeTab(engine::World& w, engine::Transform& canvas, const std::string& name,
                       GameState state, float x) {
        auto& slot = w.CreateUIObject(name + "Slot", &canvas);
        auto& rect = static_cast<engine::RectTransform&>(slot.transform());
        rect.setAnchors({0, 0}, {0, 0});
        rect.setAnchoredPosition({x, 100});
        rect.setSizeDelta({200, 180});
        auto part = [&](const std::string& partName) -> engine::GameObject& {
            auto& object = w.CreateUIObject(partName, &slot.transform());
            static_cast<engine::RectTransform&>(object.transform()).Stretch();
            return object;
        };
        auto& selected = part(name + "Selected");
        selected.SetActive(false);
        auto& buttonObject = part(name);
        buttonObject.AddComponent<engine::Image>();
        auto& button = buttonObject.AddComponent<engine::Button>();
        auto& badge = part(name + "Badge");
        badge.SetActive(false);
        // Created after the button so that it lies on top. With the order swapped, a tap on a
        // locked tab would reach the button.
        auto& lock = part(name + "Lock");
        lock.AddComponent<engine::Image>();  // over the button, it takes the tap
        lock.SetActive(false);
        // The fields are filled before the first frame, when a tab whose state is None puts up its
        // lock.
        auto& tab = slot.AddComponent<MainMenuButtons>();
        tab.selectedObject = &selected;
        tab.lockedObject = &lock;
        tab.notificationObject = &badge;
        tab.changeStateTo = state;
        return {&tab, &button};
    }

    // Reads the object's own active flag; whether a parent is hidden plays no part.
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object->activeSelf();
    }

    FlowWorld fw;
    Tab upgrade, locked, artifacts;
};

TEST_F(MainMenuButtonsTest, ATabIsMarkedOnlyByAStateChangeAfterItWasEnabled) {
    fw.Load();
    fw.game().ChangeState(GameState::UpgradeMenu);  // before the tabs' start: they listen already
    EXPECT_TRUE(Shown(upgrade.tab->selectedObject));
    EXPECT_FALSE(Shown(artifacts.tab->selectedObject));
    fw.Step();  // the manager's start keeps the state; the tabs' start marks nothing anew
    EXPECT_TRUE(Shown(upgrade.tab->selectedObject));
    fw.game().ChangeState(GameState::UpgradeMetaMenu);
    // A tab compares the new state with its own and drops its mark when they differ, so the old
    // mark goes without the tabs knowing of one another.
    EXPECT_FALSE(Shown(upgrade.tab->selectedObject));
    EXPECT_TRUE(Shown(artifacts.tab->selectedObject));
}

TEST_F(MainMenuButtonsTest, AClickRequestsTheTabsState) {
    fw.Start();
    ASSERT_EQ(fw.game().State(), GameState::GameField);
    // Tap goes through the screen and can be stopped by an overlay, whereas onClick.Invoke reaches
    // the handlers directly.
    fw.Tap(*artifacts.button);
    EXPECT_EQ(fw.game().State(), GameState::UpgradeMetaMenu);
    EXPECT_TRUE(Shown(artifacts.tab->selectedObject));
    fw.Tap(*upgrade.button);
    EXPECT_EQ(fw.game().State(), GameState::UpgradeMenu);
}

TEST_F(MainMenuButtonsTest, ATabSetToNoneShowsItsLockFromTheStartAndItsClickDoesNothing) {
    fw.Start();
    EXPECT_TRUE(Shown(locked.tab->lockedObject));
    // A tab set to None attaches no click handler at all. Invoke therefore does nothing even
    // though it bypasses the overlay, and the tap after it is covered as well.
    EXPECT_EQ(locked.button->onClick.Count(), 0u);
    locked.button->onClick.Invoke();
    fw.Tap(*locked.button);
    EXPECT_EQ(fw.game().State(), GameState::GameField);
}

TEST_F(MainMenuButtonsTest, LockAndBadgeAreShownAndHiddenOnRequest) {
    fw.Start();
    artifacts.tab->LockButton();
    EXPECT_TRUE(Shown(artifacts.tab->lockedObject));
    // The handler stays attached; the overlay over it is what holds taps.
    EXPECT_EQ(artifacts.button->onClick.Count(), 1u);
    fw.Tap(*artifacts.button);
    EXPECT_EQ(fw.game().State(), GameState::GameField);
    // Hiding the overlay is enough to bring the tab back, because locking never detached its
    // handler.
    artifacts.tab->UnlockButton();
    EXPECT_FALSE(Shown(artifacts.tab->lockedObject));
    fw.Tap(*artifacts.button);
    EXPECT_EQ(fw.game().State(), GameState::UpgradeMetaMenu);

    artifacts.tab->SetNotificationActive(true);
    EXPECT_TRUE(Shown(artifacts.tab->notificationObject));
    artifacts.tab->SetNotificationActive(false);
    EXPECT_FALSE(Shown(artifacts.tab->notificationObject));
}

}  // namespace
