/*
 * Drives a UIController through the game's states and checks which screens it shows or hides, and
 * in what order. The fixture fills the controller's nine slots with elements that write each call
 * into one journal, and a test compares the lines left by a state change with the lines it
 * expects. The slots are filled in a hook that is assigned before the world loads. The last test
 * puts real fading elements in the slots instead and reads their canvas groups once the fades have
 * run.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "game/flow/UIController.h"
#include "game/foundation/UIHider.h"

namespace {

using namespace flow_testing;
using Talgrove::HCTalgroveCore::UIElement;
using Talgrove::UI::UIController;

// Writes each call into a shared journal; its first enable is the
// activation of an element that starts inactive.
class FakeElement : public UIElement {
public:
    explicit FakeElement(std::vector<std::string>* journal) : journal_(journal) {}
    void Show() override { Note("Show"); }
    void Hide() override { Note("Hide"); }
    void ShowInstantly() override { Note("ShowInstantly"); }
    void HideInstantly() override { Note("HideInstantly"); }

protected:
    // This line lands before the Show that follows the activation, so an expected list reads
    // "mainGame activated" and then "mainGame Show".
    void OnEnable() override {
        if (awoken()) Note("activated");
    }

private:
    // The suffix marks a call that reaches an element whose object is not active in the hierarchy.
    // The expected lists carry no suffix, so "mainGame Show (inactive)" would fail against
    // "mainGame Show" and reveal a Show sent before the activation.
    void Note(const char* what) {
        journal_->push_back(gameObject().name() + " " + what +
                            (gameObject().activeInHierarchy() ? "" : " (inactive)"));
    }
    // Not owned. All nine elements share the fixture's vector, which keeps the order of calls
    // across elements as well as within one.
    std::vector<std::string>* journal_;
};

// The scene's managers plus a controller with nine recorded elements; the
// in-battle, victory and defeat screens start inactive, as in the scene.
class UIControllerTest : public ::testing::Test {
protected:
    UIControllerTest() {
        fw.extra = [this](engine::World& w) {
            auto& canvas = w.CreateUIObject("Canvas");
            controller = &canvas.AddComponent<UIController>();
            auto element = [&](const char* name, bool active = true) {
                auto& object = w.CreateUIObject(name, &canvas.transform());
                // Switched off before the fake is added, so an inactive screen's element is first
                // enabled when the controller activates the object.
                object.SetActive(active);
                return UIController::Element(object.AddComponent<FakeElement>(&journal));
            };
            controller->upgradeMenu = element("upgradeMenu");
            controller->upgradeMetaMenu = element("upgradeMetaMenu");
            controller->startBattleButton = element("startBattleButton");
            controller->mainMenu = element("mainMenu");
            controller->mainGame = element("mainGame", false);
            controller->victoryScreen = element("victoryScreen", false);
            controller->defeatScreen = element("defeatScreen", false);
            controller->levelMap = element("levelMap");
            controller->shop = element("shop");
        };
        // Stored before the load, so the setting is already in the preferences when the scene
        // comes up. The haptics expected for Victory and Defeat are checked with it at 1.
        fw.prefs.SetInt("vibration", 1);
        fw.Load();
        // Drops whatever loading wrote. After the step the journal holds just the calls of that
        // first step, which the first test compares with kStart.
        journal.clear();
        fw.Step();
    }

    FlowWorld fw;
    UIController* controller = nullptr;
    std::vector<std::string> journal;
};

TEST_F(UIControllerTest, EachStateShowsAndHidesItsScreens) {
    using V = std::vector<std::string>;
    // Serves twice: as the journal left by the fixture's first step and as the calls expected for
    // GameField.
    const std::vector<std::string> kStart{"upgradeMenu HideInstantly", "levelMap HideInstantly",
                                          "upgradeMetaMenu HideInstantly",
                                          "startBattleButton ShowInstantly", "shop HideInstantly"};
    EXPECT_EQ(journal, kStart);  // the manager's first state

    // One row per state: the exact calls in their order, and the haptics played while the
    // controller handles the state.
    struct Case {
        GameState state;
        V calls;
        std::vector<platform::HapticKind> haptics;
    };
    // The rows run in this order on one controller, so screens carry over from row to row. The
    // Game row activates mainGame, which is why "mainGame Hide" in the Victory row has no inactive
    // mark. Moving a row can change what its neighbours should expect.
    const Case cases[] = {
        {GameState::None, {}, {}},
        {GameState::LoadingMainMenu, {}, {}},
        {GameState::MainMenu, {"mainMenu Show"}, {}},
        {GameState::UpgradeMenu,
         {"upgradeMenu ShowInstantly", "upgradeMetaMenu HideInstantly",
          "startBattleButton HideInstantly", "shop HideInstantly", "levelMap HideInstantly"},
         {}},
        // The settings panel covers the screen; the menu's bars stay.
        {GameState::SettingsMenu, {}, {}},
        {GameState::GameField, kStart, {}},
        {GameState::Game,
         {"startBattleButton HideInstantly", "mainMenu HideInstantly", "mainGame activated",
          "mainGame Show"},
         {}},
        {GameState::Victory,
         {"mainGame Hide", "victoryScreen activated", "victoryScreen Show"},
         {platform::HapticKind::MediumImpact}},
        {GameState::Defeat,
         {"mainGame Hide", "defeatScreen activated", "defeatScreen Show"},
         {platform::HapticKind::MediumImpact}},
        {GameState::LevelMap,
         // The shop is hidden too, so it never covers the map.
         {"upgradeMetaMenu HideInstantly", "upgradeMenu HideInstantly",
          "startBattleButton HideInstantly", "shop HideInstantly", "levelMap ShowInstantly"},
         {}},
        {GameState::UpgradeMetaMenu,
         {"upgradeMetaMenu ShowInstantly", "shop HideInstantly", "upgradeMenu HideInstantly",
          "startBattleButton HideInstantly", "levelMap HideInstantly"},
         {}},
        {GameState::Shop,
         {"shop ShowInstantly", "upgradeMetaMenu HideInstantly", "upgradeMenu HideInstantly",
          "startBattleButton HideInstantly", "levelMap HideInstantly"},
         {}},
    };
    for (const auto& c : cases) {
        // Both recorders are emptied for each row, since the comparisons below are with whole
        // lists.
        journal.clear();
        fw.haptics.Clear();
        // Called directly instead of through the game's ChangeState, so a row shows the
        // controller's own reaction.
        controller->OnGameStateChange(c.state);
        EXPECT_EQ(journal, c.calls) << Talgrove::ToString(c.state);
        EXPECT_EQ(fw.haptics.Played(), c.haptics) << Talgrove::ToString(c.state);
    }
}

TEST_F(UIControllerTest, ResultScreensStayUntilTheSceneGoes) {
    fw.game().ChangeState(GameState::Game);
    fw.game().ChangeState(GameState::Victory);
    // Cleared after Victory, because entering that state writes victoryScreen lines of its own,
    // which would fail the loop below.
    journal.clear();
    fw.game().ChangeState(GameState::GameField);
    fw.game().ChangeState(GameState::LevelMap);
    for (const std::string& line : journal) EXPECT_FALSE(line.starts_with("victoryScreen")) << line;
    EXPECT_TRUE(fw.world.FindObject("victoryScreen")->activeSelf());
}

TEST_F(UIControllerTest, AStateOutsideTheListIsRejectedNamingTheArgument) {
    journal.clear();
    try {
        // The cast yields a number that the controller must refuse. It has to throw before it
        // touches an element, as the empty journal at the end shows.
        controller->OnGameStateChange(static_cast<GameState>(12));
        FAIL() << "accepted 12";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("gameState"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(UIControllerTest, FollowsTheStateOnlyWhileEnabled) {
    controller->setEnabled(false);
    journal.clear();
    fw.game().ChangeState(GameState::MainMenu);
    EXPECT_TRUE(journal.empty());
    controller->setEnabled(true);
    // The same state is requested a second time and still reaches the controller. The journal is
    // not cleared after enabling, so a single line also proves that enabling alone does not replay
    // the change made while disabled.
    fw.game().ChangeState(GameState::MainMenu);
    EXPECT_EQ(journal, std::vector<std::string>{"mainMenu Show"});
}

// With real fading elements: the battle leaves the menus the field hid
// fully transparent and untappable, and fades the battle interface in.
TEST(UIControllerFades, EnteringTheBattleFromTheFieldKeepsTheMenusHidden) {
    FlowWorld fw;
    // Filled by the hook while the scene is built, and keyed by element name so the checks can
    // look the groups up later.
    std::map<std::string, engine::Ref<engine::CanvasGroup>> groups;
    fw.extra = [&](engine::World& w) {
        auto& canvas = w.CreateUIObject("Canvas");
        auto& controller = canvas.AddComponent<UIController>();
        auto element = [&](const char* name, bool hidden) {
            auto& object = w.CreateUIObject(name, &canvas.transform());
            groups[name] = &object.AddComponent<engine::CanvasGroup>();
            auto& hider = object.AddComponent<Talgrove::HCTalgroveCore::UIHider>();
            hider.isHidden = hidden;
            // With no delay and a quarter of a second to fade in, a show is over well within the
            // one second the test runs after entering the battle.
            hider.showDelay = 0;
            hider.showTime = 0.25f;
            return UIController::Element(hider);
        };
        controller.upgradeMenu = element("upgradeMenu", false);
        controller.upgradeMetaMenu = element("upgradeMetaMenu", false);
        controller.startBattleButton = element("startBattleButton", true);
        controller.mainMenu = element("mainMenu", false);
        controller.mainGame = element("mainGame", true);
        controller.victoryScreen = element("victoryScreen", true);
        controller.defeatScreen = element("defeatScreen", true);
        controller.levelMap = element("levelMap", false);
        controller.shop = element("shop", false);
    };
    fw.Start();
    // The button was built hidden, so full alpha here proves that the first state has already
    // shown it. The later check for 0 therefore sees a real change.
    EXPECT_EQ(groups["startBattleButton"]->alpha, 1.f);

    fw.game().ChangeState(GameState::Game);
    fw.Run(1.0);
    for (const char* name :
         {"upgradeMenu", "levelMap", "shop", "upgradeMetaMenu", "startBattleButton", "mainMenu"}) {
        // Compared exactly: a fade has to end on 0 or 1, not merely close to it.
        EXPECT_EQ(groups[name]->alpha, 0.f) << name;
        EXPECT_FALSE(groups[name]->blocksRaycasts) << name;
    }
    EXPECT_EQ(groups["mainGame"]->alpha, 1.f);
}

}  // namespace
