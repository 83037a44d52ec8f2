#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Time.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/presentation/TutorialController.h"

namespace {

using namespace app_testing;
using Talgrove::TutorialController;
using Talgrove::Tutorials;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using talgrove_app::AppOptions;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

constexpr float kStep = 1.f / 60.f;

// The whole game in-process on a fresh data folder, with the autoplay the
// executable offers to scripts.
class TutorialScriptTest : public ::testing::Test {
protected:
    AppOptions Options() const { return HeadlessOptions(dir / "data", ContentDir(), 1); }

    std::string Play(GameApp& app, const std::vector<std::string>& lines) {
        ScriptRunner runner(app.world(), kStep, out);
        talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
        return RunLines(runner, lines);
    }
    // Buttons a tap reaches now.
    std::vector<std::string> Clickable(GameApp& app) {
        out.str("");
        EXPECT_EQ(Play(app, {"buttons"}), "");
        return Lines(out.str());
    }
    // Frames (with the autoplay hook) until the condition holds; false when
    // it did not within the seconds of frames.
    bool RunUntil(GameApp& app, const std::function<bool()>& done, double seconds) {
        for (long frame = 0; frame < static_cast<long>(seconds / kStep); ++frame) {
            if (done()) return true;
            autoplay.BeforeFrame(app.world());
            app.world().Tick(kStep);
        }
        return done();
    }
    static GameState State(GameApp& app) {
        auto* manager = GameManager::Instance(app.world());
        return manager ? manager->State() : GameState::None;
    }
    static TutorialController* Tutorial(GameApp& app) {
        return app.world().FindObjectOfType<TutorialController>();
    }
    static Tutorials Active(GameApp& app) {
        auto* tutorial = Tutorial(app);
        return tutorial ? tutorial->ActiveTutorialID() : Tutorials::None;
    }
    static bool Dimmed(GameApp& app) {
        auto* fader = app.world().FindObjectOfType<Talgrove::Fader>();
        return fader && fader->_canvasGroup->alpha == TutorialController::kDimAmount &&
               fader->_canvasGroup->blocksRaycasts;
    }
    static std::string Stored(std::initializer_list<int> passed) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int id = 0; id < 8; ++id)
            list.push_back(
                {{"ID", id},
                 {"IsPassed", std::find(passed.begin(), passed.end(), id) != passed.end()}});
        return list.dump();
    }

    TempDir dir;
    std::ostringstream out;
    talgrove_app::Autoplay autoplay;
};

TEST_F(TutorialScriptTest,
       TheFirstBattlePassesTheFirstTwoStepsByTheirButtonsAndTheReloadKeepsThem) {
    GameApp app(Options());
    ASSERT_EQ(
        Play(app, {"wait 1", "expect state GameField", "expect pref TutorialPassed " + Stored({})}),
        "");
    ASSERT_EQ(Active(app), Tutorials::StartTutorial_1);
    EXPECT_TRUE(Dimmed(app));
    EXPECT_EQ(Clickable(app), std::vector<std::string>{"startGameButton"});
    EXPECT_NE(Play(app, {"click upgradeTab"}).find("is covered"), std::string::npos);

    ASSERT_EQ(Play(app, {"click startGameButton", "expect state Game"}), "");
    EXPECT_EQ(Active(app), Tutorials::None);
    EXPECT_FALSE(Dimmed(app));

    // The first unit costs more than the 3 that start its step: the battle
    // goes on until it can be bought, then waits for the purchase.
    ASSERT_TRUE(RunUntil(
        app, [&] { return Active(app) == Tutorials::StartTutorial_2; }, 30));
    ASSERT_TRUE(RunUntil(
        app, [&] { return engine::Time::timeScale() == 0; }, 30));
    EXPECT_TRUE(Dimmed(app));
    EXPECT_EQ(Clickable(app), std::vector<std::string>{"unit1Button"});
    ASSERT_EQ(Play(app, {"click unit1Button"}), "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Active(app), Tutorials::None);

    autoplay.enabled = true;
    ASSERT_TRUE(RunUntil(
        app, [&app] { return State(app) == GameState::Victory; }, 180))
        << "state " << static_cast<int>(State(app));

    // The claim's last landing coin reloads the scene: the level map, then
    // the base view, with the two steps kept. The coins won start the
    // unlock chain there, dimmed although the reload fades in over it.
    autoplay.enabled = false;
    ASSERT_TRUE(RunUntil(
        app,
        [&] {
            auto shown = Clickable(app);
            return std::find(shown.begin(), shown.end(), "claimButton") != shown.end();
        },
        5));
    ASSERT_EQ(Play(app, {"click claimButton"}), "");
    ASSERT_TRUE(RunUntil(
        app, [&app] { return State(app) == GameState::LevelMap; }, 20));
    EXPECT_EQ(app.prefs().GetString("TutorialPassed"), Stored({0, 1}));
    ASSERT_TRUE(RunUntil(
        app, [&app] { return State(app) == GameState::GameField; }, 30));
    ASSERT_EQ(Play(app, {"wait 1", "expect state GameField",
                         "expect pref TutorialPassed " + Stored({0, 1})}),
              "");
    EXPECT_EQ(Active(app), Tutorials::UnlockUnit_1);
    EXPECT_TRUE(Dimmed(app));
    EXPECT_EQ(Clickable(app), std::vector<std::string>{"upgradeTab"});
    ASSERT_EQ(Play(app, {"click upgradeTab", "expect state UpgradeMenu"}), "");
    // The first battle does not pay for the second unit: its step waits
    // without trapping the player.
    EXPECT_EQ(Active(app), Tutorials::UnlockUnit_2);
    EXPECT_FALSE(Dimmed(app));
    EXPECT_EQ(Play(app, {"click battleTab", "expect state GameField"}), "");
}

TEST_F(TutorialScriptTest, AutoplayPassesTheBattleStepAndWinsTheFirstLevel) {
    GameApp app(Options());
    EXPECT_EQ(Play(app, {"wait 1", "click startGameButton", "autoplay on", "wait 150",
                         "expect state Victory", "expect pref TutorialPassed " + Stored({0, 1})}),
              "");
    EXPECT_GT(autoplay.taps(), 1);
}

}  // namespace
