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

// Overlap of more than a pixel both ways; an arrow's tip on an edge does not count.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    float x = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float y = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return x > 1 && y > 1;
}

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
    // The first battle does not pay for the second unit: the unlock steps
    // wait for its price instead of leading to a button nobody can press.
    EXPECT_EQ(Active(app), Tutorials::None);
    EXPECT_FALSE(Dimmed(app));
}

// A new player, developer mode off: from the first battle on, every step
// the game shows can be done there and then. Each shown step's button is
// pressed when it shows; battles are played and claimed in between, until
// the first unlock and the first chest are through.
TEST_F(TutorialScriptTest, EveryStepShownCanBeDoneAndPressingEachInTurnPassesTheTutorial) {
    AppOptions options = Options();
    options.developerMode = false;
    GameApp app(options);
    ScriptRunner runner(app.world(), kStep, out);
    auto clickable = [&](const std::string& name) {
        out.str("");
        RunLines(runner, {"buttons"});
        auto shown = Lines(out.str());
        return std::find(shown.begin(), shown.end(), name) != shown.end();
    };
    std::vector<Tutorials> pressed;
    std::vector<std::string> unusable;
    double seconds = 0;
    while (Tutorial(app) && seconds < 2400) {
        TutorialController& tutorial = *Tutorial(app);
        bool hintShown =
            tutorial.tutorialArrow && tutorial.tutorialArrow->gameObject().activeInHierarchy();
        if (hintShown) {
            // Shown means it can be done: its button takes the tap now.
            engine::Button* button = tutorial.HighlightedButton();
            ASSERT_NE(button, nullptr);
            if (!tutorial.IsHighlightUsable())
                unusable.push_back(std::string(Talgrove::ToString(tutorial.ActiveTutorialID())));
            pressed.push_back(tutorial.ActiveTutorialID());
            // The arrow and the caption leave the button and its texts clear.
            auto rectOf = [](const engine::Component& c) {
                return static_cast<const engine::RectTransform&>(c.transform()).WorldRect();
            };
            for (const char* part : {"arrow", "captionPanel"}) {
                engine::Transform* hint = tutorial.tutorialArrow->transform().parent();
                engine::Transform* found = nullptr;
                for (int i = 0; i < hint->childCount(); ++i)
                    if (hint->GetChild(i)->gameObject().name() == part) found = hint->GetChild(i);
                ASSERT_NE(found, nullptr) << part;
                EXPECT_FALSE(Overlap(rectOf(*found), rectOf(*button)))
                    << part << " covers " << button->gameObject().name();
            }
            ASSERT_EQ(RunLines(runner, {"click " + button->gameObject().name()}), "")
                << Talgrove::ToString(pressed.back());
        } else if (clickable("claimButton")) {
            ASSERT_EQ(RunLines(runner, {"click claimButton"}), "");
        } else if (State(app) == GameState::GameField && clickable("startGameButton")) {
            ASSERT_EQ(RunLines(runner, {"click startGameButton"}), "");
        } else if (State(app) == GameState::UpgradeMenu ||
                   State(app) == GameState::UpgradeMetaMenu) {
            ASSERT_EQ(RunLines(runner, {"click battleTab"}), "");
        } else {
            // The built-in player fights the battles; the steps are ours.
            autoplay.enabled = State(app) == GameState::Game;
            autoplay.BeforeFrame(app.world());
            app.world().Tick(kStep);
            seconds += kStep;
        }
    }
    EXPECT_EQ(Tutorial(app), nullptr) << "the tutorial is not through after " << seconds << " s";
    EXPECT_TRUE(unusable.empty()) << "shown but not doable: " << unusable.front();
    // The chains run in their order; the chest comes with the second victory's
    // gems, the unlock once the coins cover it.
    const std::vector<Tutorials> expected{Tutorials::StartTutorial_1, Tutorials::StartTutorial_2,
                                          Tutorials::BuyArtifact_1,   Tutorials::BuyArtifact_2,
                                          Tutorials::UnlockUnit_1,    Tutorials::UnlockUnit_2,
                                          Tutorials::UnlockUnit_3};
    EXPECT_EQ(pressed, expected);
    EXPECT_EQ(app.prefs().GetString("TutorialPassed"), Stored({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(app.prefs().GetString("Unit2unitIsUnlocked"), "true");
    EXPECT_NE(app.prefs().GetString("artifactsSave"), "[]");
}

TEST_F(TutorialScriptTest, AutoplayPassesTheBattleStepAndWinsTheFirstLevel) {
    GameApp app(Options());
    EXPECT_EQ(Play(app, {"wait 1", "click startGameButton", "autoplay on", "wait 150",
                         "expect state Victory", "expect pref TutorialPassed " + Stored({0, 1})}),
              "");
    EXPECT_GT(autoplay.taps(), 1);
}

}  // namespace
