/*
 * Checks scene loading across frames: what is destroyed and rebuilt, what survives and when a
 * waiting coroutine goes on. The fixture registers one scene whose builder counts its runs, so a
 * reload shows as a second build.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TestWorld.h"

using engine::Routine;

namespace {

class Keeper : public engine::Behaviour {
public:
    int reloads = 0;
    std::vector<std::string> journal;
    engine::AsyncOperation pending;

    // A member coroutine uses its object through this, so the Keeper must survive the load it
    // waits for; the test marks its object as persistent first.
    Routine Reload(const engine::World& world) {
        journal.push_back("before load, scene objects " + std::to_string(world.Objects().size()));
        co_await engine::SceneManager::LoadSceneAsync(0);
        ++reloads;
        journal.push_back("after load");
        co_await engine::WaitForSeconds(0.1);
        journal.push_back("still running");
    }
};

struct SceneTest : ::testing::Test {
    std::vector<std::string> hooks;  // outlives the world
    testing_support::TestWorld t;
    engine::World& world = t.world;
    int builds = 0;

    void SetUp() override {
        world.RegisterScene(0, "Game", [this](engine::World& w) {
            ++builds;
            w.CreateObject("sceneThing").AddComponent<Probe>(&hooks);
        });
        // The first build, so the tests start with builds at 1.
        world.LoadScene(0);
    }
};

TEST_F(SceneTest, ReloadKeepsAPersistentObjectAndItsRunningSequence) {
    auto& keeperObject = t.Spawn("keeper");
    auto& keeper = keeperObject.AddComponent<Keeper>();
    world.DontDestroyOnLoad(keeperObject);
    // A Ref compares equal to null once its object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<engine::GameObject> oldThing(world.FindObject("sceneThing"));
    t.Step();
    keeper.StartCoroutine(keeper.Reload(world));
    t.Step();  // the load happens at the end of this frame
    EXPECT_TRUE(oldThing == nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(world.FindObject("sceneThing"), nullptr);
    EXPECT_EQ(keeper.reloads, 0) << "the awaiting sequence resumes in the next frame";
    t.Step();
    EXPECT_EQ(keeper.reloads, 1);
    // Six frames of 1/60 s cover the 0.1 s wait that began after the load.
    t.Step(6);
    EXPECT_EQ(keeper.journal.back(), "still running");
    EXPECT_EQ(world.activeScene().buildIndex(), 0);
    // The new scene's object went through its whole lifecycle.
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "sceneThing.OnDestroy"), hooks.end());
}

TEST_F(SceneTest, HeldBackActivationWaitsUntilAllowed) {
    auto op = world.LoadSceneAsync(0);
    op.setAllowSceneActivation(false);
    t.Step(5);
    EXPECT_FALSE(op.isDone());
    // While activation is held back, progress stops at 0.9 and the builder does not run again,
    // however many frames pass.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_EQ(builds, 1);
    op.setAllowSceneActivation(true);
    t.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(builds, 2);
}

TEST_F(SceneTest, UnknownBuildIndexIsAnError) {
    EXPECT_THROW(world.LoadSceneAsync(7), std::out_of_range);
}

}  // namespace
