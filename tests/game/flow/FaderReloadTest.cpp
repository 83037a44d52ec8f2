/*
 * Exercises the screen fader by itself, then the level reload that uses it across a scene change.
 * FaderTest runs the fade routines on a bare canvas group and steps frames by hand, watching alpha
 * and the two input flags. ReloadTest registers a small scene whose builder counts its runs, so a
 * reload shows up as a second build. Its tests put the game into some state, ask LevelManager for
 * a reload and let time pass.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/CustomAnalytics.h"

using Talgrove::Fader;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Managers::LevelManager;

namespace {

// Adds nothing to Behaviour: it gives the tests a component to start the fader's routines on.
class Host : public engine::Behaviour {};

// Members are built in declaration order and depend on it: object comes from t.world, and the
// three component references come from object.
struct FaderTest : ::testing::Test {
    testing_support::GameTestWorld t;
    engine::GameObject& object = t.world.CreateUIObject("fader");
    engine::CanvasGroup& group = object.AddComponent<engine::CanvasGroup>();
    Fader& fader = object.AddComponent<Fader>();
    Host& host = object.AddComponent<Host>();

    void SetUp() override {
        fader._canvasGroup = &group;
        t.world.Release(object);
    }
    int FramesUntilDone(engine::Routine routine, float step) {
        auto running = host.StartCoroutine(std::move(routine));
        int frames = 0;
        while (running.running() && frames < 1000) {
            t.Step(1, step);
            ++frames;
        }
        return frames;
    }
};

TEST_F(FaderTest, FadeOutCoversOverItsTimeAndBlocksInputFromTheStart) {
    // A clear group that lets input through, so the flags seen below can only come from FadeOut.
    group.alpha = 0;
    group.blocksRaycasts = false;
    auto running = host.StartCoroutine(fader.FadeOut(0.25f));
    // No frame has been stepped yet: StartCoroutine already ran the routine up to its first wait,
    // and the flags are set in that part.
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_TRUE(group.interactable);
    int frames = 0;
    while (running.running()) {
        // A frame of 0.05 in a fade of 0.25 moves alpha by 0.05 / 0.25 = 0.2.
        t.Step(1, 0.05f);
        ++frames;
    }
    // Five steps of 0.2 reach 1; the loop tests before it steps, so one more frame ends it.
    EXPECT_EQ(frames, 6);
    // Compared with >=, since a sum of float steps need not land on exactly 1.
    EXPECT_GE(group.alpha, 1.f);
}

TEST_F(FaderTest, FadeOutFromCoveredEndsAtOnceStillBlocking) {
    // With alpha at 1 the loop ends at its first test, so the routine finishes inside
    // StartCoroutine without taking a frame. The flags still go up because they are set ahead of
    // the loop.
    group.alpha = 1;
    group.blocksRaycasts = false;
    auto running = host.StartCoroutine(fader.FadeOut(0.25f));
    EXPECT_FALSE(running.running());
    EXPECT_TRUE(group.blocksRaycasts);
}

TEST_F(FaderTest, FadeInStartsCoveredAndReleasesInputAtTheEnd) {
    group.alpha = 0;  // even a clear screen is covered first
    group.blocksRaycasts = true;
    group.interactable = true;
    auto running = host.StartCoroutine(fader.FadeIn(0.25f));
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
    EXPECT_TRUE(group.blocksRaycasts);
    while (running.running()) t.Step(1, 0.05f);
    EXPECT_LE(group.alpha, 0.f);
    EXPECT_FALSE(group.blocksRaycasts);
    EXPECT_FALSE(group.interactable);
}

TEST_F(FaderTest, InstantCalls) {
    fader.FateInstantly(0.75f);
    EXPECT_FLOAT_EQ(group.alpha, 0.75f);
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_TRUE(group.interactable);
    fader.UnFadeInstantly();
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    EXPECT_FALSE(group.blocksRaycasts);
    // Already false after UnFadeInstantly; set again so that the last check plainly concerns
    // FadeOutImmediate, which changes alpha alone.
    group.blocksRaycasts = false;
    fader.FadeOutImmediate();
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
    EXPECT_FALSE(group.blocksRaycasts) << "the immediate cover leaves the flags alone";
}

// A minimal game scene: managers, a fader; build count recorded.
struct ReloadTest : ::testing::Test {
    testing_support::GameTestWorld t;
    int builds = 0;

    void SetUp() override {
        // The builder runs on each load of scene 0, the first one included, so builds is 1 after
        // SetUp and 2 after one reload.
        t.world.RegisterScene(0, "Game", [this](engine::World& w) {
            ++builds;
            w.CreateObject("CustomAnalytics").AddComponent<Talgrove::Ads::CustomAnalytics>();
            auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManager>();
            levels.levels = std::make_shared<Talgrove::WavesSO>(std::vector<Talgrove::Level>(3));
            w.CreateObject("GameManager").AddComponent<GameManager>();
            auto& cover = w.CreateUIObject("fader");
            auto& group = cover.AddComponent<engine::CanvasGroup>();
            group.alpha = 0;
            cover.AddComponent<Fader>()._canvasGroup = &group;
        });
        t.world.LoadScene(0);
        // The first frame runs the new manager's start, which enters GameField. The tests take
        // that state as their starting point.
        t.Step();
    }
    GameManager& Manager() { return *GameManager::Instance(t.world); }
};

TEST_F(ReloadTest, AcceptedOnlyAfterABattleOrOnTheMap) {
    ASSERT_EQ(Manager().State(), GameState::GameField);
    for (GameState state :
         {GameState::GameField, GameState::Game, GameState::UpgradeMenu, GameState::Shop}) {
        // In these states the request is dropped. Two seconds is well past the half-second wait at
        // the head of the reload, so an accepted request would have raised builds to 2.
        Manager().ChangeState(state);
        LevelManager::Instance(t.world)->ReloadLevel();
        t.Run(2);
        EXPECT_EQ(builds, 1) << Talgrove::ToString(state);
    }
}

TEST_F(ReloadTest, DefeatReloadsOnceIntoGameField) {
    Manager().ChangeState(GameState::Defeat);
    LevelManager::Instance(t.world)->ReloadLevel();
    // Stops just short of the half second; the 3 seconds after it leave room for the rest of the
    // wait, the load and the uncovering.
    t.Run(0.49);
    EXPECT_EQ(builds, 1) << "the sequence waits half a second first";
    t.Run(3);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Manager().State(), GameState::GameField);
    // No level was completed, so the flag is down and the new scene opens in GameField instead of
    // the map.
    EXPECT_FALSE(LevelManager::Instance(t.world)->LevelUpdate());
    // Looked up after the reload, because the fader of the first scene went away with that scene.
    auto* fader = t.world.FindObjectOfType<Fader>();
    EXPECT_LE(fader->_canvasGroup->alpha, 0.f) << "the new scene is uncovered";
    EXPECT_FALSE(fader->_canvasGroup->blocksRaycasts);
}

TEST_F(ReloadTest, CompletedLevelOpensTheMapInTheNewScene) {
    // Raises the flag that LevelUpdate reports. It outlives the reload, and the new scene's
    // manager picks LevelMap over GameField because of it.
    LevelManager::Instance(t.world)->LevelComplete();
    Manager().ChangeState(GameState::Victory);
    LevelManager::Instance(t.world)->ReloadLevel();
    t.Run(3);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Manager().State(), GameState::LevelMap);
}

}  // namespace
