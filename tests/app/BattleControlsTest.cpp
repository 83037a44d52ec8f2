/*
 * Drives the whole headless game through script lines to test pausing, giving up, focus loss and
 * battle speed. BattleControlsTest starts an app on a temporary data folder; Play runs lines and
 * returns an empty string when all passed, after which tests read the world, preferences and
 * analytics files directly. The speed test instead plays two full battles with PlayBattle and
 * compares their Outcome snapshots.
 */
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "DevCommand.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/presentation/TutorialController.h"
#include "game/services/SoundManager.h"

namespace {

using namespace app_testing;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::UI::PauseMenu;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// Returns the first object with the name, or null, which tests also use to check that something
// exists.
engine::GameObject* Named(engine::World& world, const std::string& name) {
    for (engine::GameObject* object : world.Objects())
        if (object->name() == name) return object;
    return nullptr;
}

// Lines of the local analytics files naming the event.
int AnalyticsLines(const std::filesystem::path& dataDir, const std::string& event) {
    // The name is searched with its quotes, so a longer name that merely contains it does not
    // count. A line adds one however often it repeats the name.
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(dataDir / "analytics"))
        for (const std::string& line : Lines(ReadText(file.path())))
            count += line.find("\"" + event + "\"") != std::string::npos;
    return count;
}

// Start must run before the other helpers, which use app and runner unchecked. The members' order
// matters: they are destroyed in reverse, so the runner goes before the app and stream it works
// on, and the folder goes last.
class BattleControlsTest : public ::testing::Test {
protected:
    GameApp& Start(bool tutorialPassed = true) {
        // The preferences are written before the app is created, so it starts with them in place.
        // Passing false leaves a fresh store on which the tutorial runs.
        if (tutorialPassed) SeedTutorialPassed(dir / "data");
        app = std::make_unique<GameApp>(HeadlessOptions(dir / "data", ContentDir(), 5));
        runner = std::make_unique<ScriptRunner>(app->world(), 1.f / 60.f, out);
        runner->AddCommand("dev", talgrove_app::DevCommand(app->world()));
        return *app;
    }
    std::string Play(const std::vector<std::string>& lines) { return RunLines(*runner, lines); }
    bool PanelShown() {
        auto* panel = Named(app->world(), "pausePanel");
        return panel && panel->activeSelf();
    }
    float TimeScale() { return app->world().time().timeScale; }

    TempDir dir;
    std::ostringstream out;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<ScriptRunner> runner;
};

// Two causes hold the time scale at 0 here, the tutorial step and the pause. Resuming may lift
// only the pause; the battle goes on once the step's own button is clicked.
TEST_F(BattleControlsTest, PauseAndResumeInsideATutorialFreezeKeepTheStepFrozen) {
    Start(false);
    // The first step lifts the battle button; the second freezes the battle at 3 currency.
    ASSERT_EQ(Play({"wait 0.5", "click startGameButton", "expect state Game", "wait 6"}), "");
    auto* tutorial = app->world().FindObjectOfType<Talgrove::TutorialController>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->ActiveTutorialID(), Talgrove::Tutorials::StartTutorial_2);
    ASSERT_EQ(TimeScale(), 0.f);

    // The dimmer takes every tap but the lifted button's: Escape still pauses.
    ASSERT_EQ(Play({"key Escape", "frames 1"}), "");
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(PauseMenu::GamePaused(app->world()));
    ASSERT_EQ(Play({"wait 2"}), "");
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_EQ(tutorial->ActiveTutorialID(), Talgrove::Tutorials::StartTutorial_2);

    // The panel closes but the scale must remain 0, where a resume that simply set it to 1 would
    // break the step.
    ASSERT_EQ(Play({"click resumeButton"}), "");
    EXPECT_FALSE(PanelShown());
    ASSERT_EQ(Play({"wait 1"}), "");
    EXPECT_EQ(TimeScale(), 0.f) << "the step froze the battle; only its button goes on";
    ASSERT_EQ(Play({"click unit1Button", "frames 1", "expect state Game"}), "");
    EXPECT_EQ(TimeScale(), 1.f);
    EXPECT_TRUE(tutorial->IsPassed(Talgrove::Tutorials::StartTutorial_2));
}

TEST_F(BattleControlsTest, APauseFreezesTheBattleLowersTheMusicAndResumesAtTheSameSpeed) {
    Start();
    // Double speed is chosen first so that the resume can be told apart from a plain reset to 1.
    ASSERT_EQ(Play({"wait 0.5", "click startGameButton", "click speedButton", "wait 3"}), "");
    ASSERT_EQ(TimeScale(), 2.f);
    auto* currency = app->world().FindObjectOfType<Talgrove::Managers::CurrencyManager>();
    ASSERT_NE(currency, nullptr);
    auto* sound = Talgrove::Managers::SoundManager::Instance(app->world());
    ASSERT_NE(sound, nullptr);

    ASSERT_EQ(Play({"click pauseButton"}), "");
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(TimeScale(), 0.f);
    EXPECT_FLOAT_EQ(sound->MusicLevel(), 0.3f);
    // Currency and game time are noted while paused and must be exactly the same five seconds
    // later.
    std::uint32_t held = currency->Currency();
    double gameTime = app->world().time().time;
    // The "buttons" line is what makes the later search of the output meaningful, as it is run
    // while the panel is open.
    ASSERT_EQ(Play({"wait 5", "buttons"}), "");
    EXPECT_EQ(currency->Currency(), held);
    EXPECT_EQ(app->world().time().time, gameTime);
    // The panel's switches are the settings' own, on the same keys.
    ASSERT_EQ(Play({"click musicButton", "expect pref Music false", "click musicButton",
                    "expect pref Music true", "click vibrationButton", "expect pref vibration 0"}),
              "");
    // Nothing of the battle can be pressed under the panel.
    EXPECT_EQ(out.str().find("unit1Button"), std::string::npos) << out.str();

    ASSERT_EQ(Play({"key Escape", "frames 1"}), "");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(TimeScale(), 2.f);
    EXPECT_FLOAT_EQ(sound->MusicLevel(), 1.f);
    ASSERT_EQ(Play({"wait 2", "expect state Game"}), "");
    EXPECT_GT(app->world().time().time, gameTime);
}

TEST_F(BattleControlsTest, GivingUpCountsExactlyOneAttemptAndOneDefeat) {
    Start();
    // Cancels once before confirming, to show that the question alone ends nothing: the panel
    // stays open and no Defeat is logged.
    ASSERT_EQ(Play({"wait 0.5", "click startGameButton", "wait 10", "click pauseButton",
                    "click giveUpButton", "click giveUpCancelButton", "expect state Game"}),
              "");
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(AnalyticsLines(dir / "data", "Defeat"), 0);
    ASSERT_EQ(Play({"click giveUpButton", "click giveUpConfirmButton", "expect state Defeat",
                    "expect pref Total_Level_attempts 1", "expect pref Level 0"}),
              "");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(TimeScale(), 1.f);
    EXPECT_EQ(Named(app->world(), "ruin") != nullptr, true) << "the base fell";
    // The enemies still on the field cannot lose the battle a second time.
    ASSERT_EQ(Play({"wait 30", "expect state Defeat", "expect pref Total_Level_attempts 1"}), "");
    // The defeat screen's claim, then the reload back to the base view.
    ASSERT_EQ(Play({"click claimButtonDefeat", "wait 8", "expect state GameField",
                    "expect pref Total_Level_attempts 1"}),
              "");
    // The final counts are taken after shutdown, when the app has finished with its files.
    app->Shutdown();
    // One Defeat to each analytics service that hears it, as a fallen base sends.
    EXPECT_EQ(AnalyticsLines(dir / "data", "Defeat"), 3);
    EXPECT_EQ(AnalyticsLines(dir / "data", "level_finished"), 1);
}

// Tries the key on both sides of a battle, in the base view and on the victory screen. The closing
// claim click shows that the key left no hidden pause behind.
TEST_F(BattleControlsTest, EscapeOutsideARunningBattleDoesNothing) {
    Start();
    ASSERT_EQ(Play({"wait 0.5", "key Escape", "frames 1", "expect state GameField"}), "");
    EXPECT_FALSE(PanelShown());
    ASSERT_EQ(Play({"click startGameButton", "dev WinGame", "expect state Victory", "wait 1",
                    "key Escape", "frames 1", "expect state Victory"}),
              "");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(PauseMenu::GamePaused(app->world()));
    EXPECT_EQ(TimeScale(), 1.f);
    ASSERT_EQ(Play({"click claimButton"}), "") << "the victory screen still takes its claim";
}

TEST_F(BattleControlsTest, LosingFocusPausesARunningBattleOnly) {
    Start();
    ASSERT_EQ(Play({"wait 0.5"}), "");
    // Focus changes are queued, so a frame has to run before their effect can be checked.
    app->world().QueueFocus(false);
    ASSERT_EQ(Play({"frames 1"}), "");
    EXPECT_FALSE(PanelShown());
    // Focus is given back before the battle starts, so the later loss is a real change.
    app->world().QueueFocus(true);
    ASSERT_EQ(Play({"click startGameButton", "wait 1"}), "");
    app->world().QueueFocus(false);
    ASSERT_EQ(Play({"frames 1"}), "");
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(TimeScale(), 0.f);
    // Coming back leaves it paused, for the player to resume.
    app->world().QueueFocus(true);
    ASSERT_EQ(Play({"wait 1", "click resumeButton", "expect state Game"}), "");
    EXPECT_EQ(TimeScale(), 1.f);
}

// What a battle leaves behind, taken the moment it ends.
struct Outcome {
    // Compared field by field without tolerance, game time included, so both battles must end at
    // the same moment.
    std::string state;
    double gameTime = 0;
    std::map<std::string, std::string> prefs;
    std::uint32_t coins = 0, gems = 0, battleCurrency = 0;
    std::vector<std::string> units;
    bool operator==(const Outcome&) const = default;
};

// Lists the contents in a failure message, so the field that differs can be found.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << o.state << " at " << o.gameTime << "s, coins " << o.coins << ", gems " << o.gems
        << ", currency " << o.battleCurrency << "\n";
    for (const auto& [key, value] : o.prefs) out << "  " << key << " = " << value << "\n";
    for (const auto& unit : o.units) out << "  " << unit << "\n";
    return out;
}

Outcome Snapshot(engine::World& world, GameState state) {
    Outcome o;
    o.state = std::string(Talgrove::ToString(state));
    o.gameTime = world.time().time;
    for (const std::string& key : world.prefs().Keys()) {
        auto entry = world.prefs().Get(key);
        // The saved speed is left out, as it is the one preference meant to differ between the two
        // runs.
        if (key != "BattleSpeed")
            o.prefs[key] =
                entry->kind == engine::PrefKind::Int ? std::to_string(entry->value) : entry->text;
    }
    if (auto* coins = Talgrove::CoinsManager::Instance(world)) o.coins = coins->Currency();
    if (auto* gems = Talgrove::HardCurrencyManager::Instance(world)) o.gems = gems->Currency();
    if (auto* currency = world.FindObjectOfType<Talgrove::Managers::CurrencyManager>())
        o.battleCurrency = currency->Currency();
    for (auto* unit : world.FindObjectsOfType<Talgrove::Units::Unit>()) {
        glm::vec3 at = unit->transform().position();
        char line[160];
        // Six significant digits hide tiny rounding differences. The texts are compared in the
        // order the world lists the units, and a line too long for the buffer is cut off.
        std::snprintf(line, sizeof line, "%s %s hp %.6g at (%.6g, %.6g)",
                      unit->IsEnemy() ? "enemy" : "player", unit->gameObject().name().c_str(),
                      unit->healthPoints, at.x, at.y);
        o.units.push_back(line);
    }
    return o;
}

// A battle on one seed that buys a unit whenever it can, checked once a
// second of game time; at 2x each check covers half as many frames.
Outcome PlayBattle(int speed) {
    // Declared before the app, so the folder is removed only after the app is gone.
    TempDir dir;
    SeedTutorialPassed(dir / "data");
    // The store lives in this block only and is closed before the app opens the same file. Normal
    // speed needs no entry, as 1 is the default.
    if (speed == 2) {
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        store.SetString("BattleSpeed", "2");
    }
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 11));
    std::ostringstream out;
    ScriptRunner runner(app.world(), 1.f / 60.f, out);
    EXPECT_EQ(RunLines(runner, {"wait 0.5", "click startGameButton", "expect state Game"}), "");
    EXPECT_EQ(app.world().time().timeScale, static_cast<float>(speed))
        << "the saved speed starts the battle";
    Outcome outcome;
    bool ended = false;
    engine::World& world = app.world();
    auto key = engine::HandlerKey::Tagged(&outcome, 1);
    // Takes the snapshot inside the state change, because the frames left in the current second
    // still run and would alter the world. The flag keeps later state changes from overwriting it.
    GameManager::OnAfterStateChanged(app.world()).Add(key, [&](GameState state) {
        if (!ended && state != GameState::Game) outcome = Snapshot(world, state), ended = true;
    });
    for (int second = 0; second < 400 && !ended; ++second) {
        // Tries the buttons from 3 down to 1 and taps the first usable one, so at most one unit is
        // bought per check.
        for (const char* name : {"unit3Button", "unit2Button", "unit1Button"}) {
            auto* object = world.FindObject(name);
            auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
            if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) continue;
            auto centre =
                static_cast<engine::RectTransform&>(button->transform()).WorldRect().center();
            // Skips a button that something else covers, since the tap would land on that instead.
            if (engine::ui::Raycast(world, centre).button != button) continue;
            world.QueueTap(centre);
            break;
        }
        // Both speeds advance one game second per round: 60 frames of 1/60 s at scale 1, or 30
        // frames at scale 2. Purchases thus fall at the same game times.
        runner.Frames(60 / speed);
    }
    // The handler refers to locals that are destroyed before the app, so it is removed before
    // shutdown.
    GameManager::OnAfterStateChanged(app.world()).Remove(key);
    EXPECT_TRUE(ended) << "the battle did not end in 400 seconds";
    app.Shutdown();
    return outcome;
}

TEST(BattleSpeedTest, ABattleAtDoubleSpeedEndsInTheSameStateAsAtNormalSpeed) {
    Outcome normal = PlayBattle(1);
    Outcome fast = PlayBattle(2);
    // Guards against an empty match: two battles that never really ran would also compare equal.
    EXPECT_FALSE(normal.units.empty());
    EXPECT_GT(normal.gameTime, 20);
    EXPECT_EQ(normal, fast) << "1x:\n" << normal << "2x:\n" << fast;
}

// Separates the saved speed from the running one: after the defeat the scale drops to 1 while the
// preference keeps 2, which the next battle picks up.
TEST_F(BattleControlsTest, TheSpeedToggleIsSavedAndTheResultScreenRunsAtNormalSpeed) {
    Start();
    ASSERT_EQ(Play({"wait 0.5", "expect pref BattleSpeed 1", "click startGameButton",
                    "click speedButton", "expect pref BattleSpeed 2"}),
              "");
    EXPECT_EQ(TimeScale(), 2.f);
    auto* label = Named(app->world(), "speedText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "x2");
    ASSERT_EQ(Play({"dev LoseGame", "expect state Defeat"}), "");
    EXPECT_EQ(TimeScale(), 1.f);
    ASSERT_EQ(Play({"wait 2", "click claimButtonDefeat", "wait 8", "expect state GameField"}), "");
    EXPECT_EQ(TimeScale(), 1.f);
    // The next battle starts at the saved speed; a toggle back saves 1.
    ASSERT_EQ(Play({"click startGameButton"}), "");
    EXPECT_EQ(TimeScale(), 2.f);
    ASSERT_EQ(Play({"click speedButton", "expect pref BattleSpeed 1"}), "");
    EXPECT_EQ(TimeScale(), 1.f);
}

}  // namespace
