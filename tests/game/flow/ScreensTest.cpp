/*
 * Covers the small screen components: the main menu's buttons, the start button, the version label
 * and the base class for visuals that redraw on an epoch change. The tests add the component under
 * test through FlowWorld's extra builder, fill its fields there and let Start run the frame in
 * which it wires itself up. Buttons are then invoked directly, and the effect is read from
 * GameManager's state, its before event or the recorded services.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "game/flow/Screens.h"

namespace {

using namespace flow_testing;
using Talgrove::UI::MainMenuUI;

// Parentless and without an image, which is enough here because the buttons are never tapped on
// screen.
engine::Button& MakeButton(engine::World& w, const std::string& name) {
    return w.CreateUIObject(name).AddComponent<engine::Button>();
}

// Which buttons are set decides how far the wiring goes: a missing one
// stops it for every button after it.
TEST(MainMenuUI, WiresItsButtonsInOrderUntilOneIsMissing) {
    struct Case {
        bool upgrade, battle, map;
        std::vector<std::size_t> wired;  // listener counts: upgrade, battle, map
    };
    // In the third row upgrade is wired, the missing battle button ends the wiring, and map stays
    // at 0 although it was set.
    const Case cases[] = {
        {true, true, true, {1, 1, 1}},
        {false, true, true, {0, 0, 0}},
        {true, false, true, {1, 0, 0}},
        {true, true, false, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        FlowWorld fw;
        // All three buttons are created in every case and only the menu's fields differ, so the
        // listeners of a button the menu was not given can be counted too.
        engine::Button *upgrade = nullptr, *battle = nullptr, *map = nullptr;
        fw.extra = [&](engine::World& w) {
            auto& menu = w.CreateObject("Menu").AddComponent<MainMenuUI>();
            upgrade = &MakeButton(w, "upgradeMenuButton");
            battle = &MakeButton(w, "battleButton");
            map = &MakeButton(w, "levelMapButton");
            if (c.upgrade) menu.upgradeMenuButton = upgrade;
            if (c.battle) menu.battleButton = battle;
            if (c.map) menu.levelMapButton = map;
        };
        fw.Start();
        std::vector<std::size_t> wired{upgrade->onClick.Count(), battle->onClick.Count(),
                                       map->onClick.Count()};
        // The flags print as digits, so a failure marked 101 is the case without a battle button.
        EXPECT_EQ(wired, c.wired) << c.upgrade << c.battle << c.map;
    }
}

TEST(MainMenuUI, EachButtonRequestsItsState) {
    FlowWorld fw;
    MainMenuUI* menu = nullptr;
    fw.extra = [&](engine::World& w) {
        menu = &w.CreateObject("Menu").AddComponent<MainMenuUI>();
        menu->upgradeMenuButton = &MakeButton(w, "upgradeMenuButton");
        menu->battleButton = &MakeButton(w, "battleButton");
        menu->levelMapButton = &MakeButton(w, "levelMapButton");
    };
    fw.Start();
    // Attached after Start, so the manager's own entry into GameField is not in the list.
    std::vector<GameState> requested;
    GameManager::OnBeforeStateChanged(fw.world).Add(engine::HandlerKey::Tagged(&requested, 1),
                                                    [&](GameState s) { requested.push_back(s); });
    menu->upgradeMenuButton->onClick.Invoke();
    menu->levelMapButton->onClick.Invoke();
    menu->battleButton->onClick.Invoke();
    // In the order of the clicks above. The battle button leads to GameField; Game itself is
    // requested by StartGameUI's button.
    EXPECT_EQ(requested, (std::vector<GameState>{GameState::UpgradeMenu, GameState::LevelMap,
                                                 GameState::GameField}));
    EXPECT_EQ(fw.game().State(), GameState::GameField);
}

TEST(StartGameUI, PlaysALightImpactThenRequestsTheBattle) {
    FlowWorld fw;
    Talgrove::StartGameUI* start = nullptr;
    fw.extra = [&](engine::World& w) {
        start = &w.CreateObject("StartPanel").AddComponent<Talgrove::StartGameUI>();
        start->startGameButton = &MakeButton(w, "startGameButton");
    };
    // Set before Start so that vibration is on by the time the button is clicked.
    fw.prefs.SetInt("vibration", 1);
    fw.Start();
    // Holds how many haptics had been played when the state was requested. The expected 1 proves
    // that the impact comes first; the other order would give 0.
    std::vector<std::size_t> hapticsAtRequest;
    GameManager::OnBeforeStateChanged(fw.world).Add(
        engine::HandlerKey::Tagged(&fw, 1),
        [&](GameState) { hapticsAtRequest.push_back(fw.haptics.Played().size()); });
    fw.record.Clear();

    // Exactly one listener, so the single click below must give one impact and one request.
    ASSERT_EQ(start->startGameButton->onClick.Count(), 1u);
    start->startGameButton->onClick.Invoke();
    EXPECT_EQ(fw.haptics.Played(),
              std::vector<platform::HapticKind>{platform::HapticKind::LightImpact});
    EXPECT_EQ(hapticsAtRequest, std::vector<std::size_t>{1});
    EXPECT_EQ(fw.game().State(), GameState::Game);
    EXPECT_EQ(fw.Attribution(),
              std::vector<std::string>{"attribution.send_event level_start {level=0}"});
}

TEST(StartGameUI, WithoutAButtonNothingIsWired) {
    FlowWorld fw;
    fw.extra = [&](engine::World& w) {
        w.CreateObject("StartPanel").AddComponent<Talgrove::StartGameUI>();
    };
    fw.Start();
    fw.Step(2);
    // The unset button is tolerated: the frames run on and the manager still reaches its usual
    // state.
    EXPECT_EQ(fw.game().State(), GameState::GameField);
}

TEST(VersionVisual, ShowsVPrefixAndTheVersionOnItsFirstFrame) {
    FlowWorld fw;
    engine::Text* text = nullptr;
    fw.extra = [&](engine::World& w) {
        auto& label = w.CreateUIObject("versionText");
        text = &label.AddComponent<engine::Text>();
        // A text the component would not produce, so the check after Load can tell that nothing
        // has been written yet.
        text->text = "placeholder";
        label.AddComponent<Talgrove::VersionVisual>();
    };
    // Set before the first frame, which is when the label is written.
    fw.world.application().version = "2.7.1";
    fw.Load();
    EXPECT_EQ(text->text, "placeholder");
    fw.Step();
    EXPECT_EQ(text->text, "v.2.7.1");
}

// Counts the calls to UpdateVisual instead of drawing anything.
class CountingVisual : public Talgrove::UIVisualUpdate {
public:
    int updates = 0;
    void UpdateVisual() override { ++updates; }
};

TEST(UIVisualUpdate, RedrawsOnEachEpochChangeWhileEnabled) {
    FlowWorld fw;
    CountingVisual* visual = nullptr;
    fw.extra = [&](engine::World& w) {
        visual = &w.CreateObject("Visual").AddComponent<CountingVisual>();
    };
    fw.Start();
    auto& epochs = *Talgrove::EpochController::Instance(fw.world);
    epochs.UpgradeEpoch();
    epochs.UpgradeEpoch();
    // Two epoch changes give two redraws. Since updates began at 0 before Start, this also shows
    // that starting up causes no redraw of its own.
    EXPECT_EQ(visual->updates, 2);
    // A disabled visual no longer reacts: the third epoch change leaves the count at 2.
    visual->setEnabled(false);
    epochs.UpgradeEpoch();
    EXPECT_EQ(visual->updates, 2);
}

}  // namespace
