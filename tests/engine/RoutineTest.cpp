/*
 * Checks in which frame a coroutine starts, resumes and ends, by stepping a world by hand. The
 * tests start routines on the fixture's Probe, which ties them to its object, and time moves only
 * through t.Step, so waits can be counted in frames. The routines report through journals, flags
 * and counters passed by reference, which must therefore stay alive for as long as the routine can
 * still resume.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TestWorld.h"

using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

namespace {

struct RoutineTest : ::testing::Test {
    std::vector<std::string> journal;  // outlive the world
    std::vector<std::string> hooks;
    testing_support::TestWorld t;
    engine::World& world = t.world;
    engine::GameObject& host = t.Spawn("host");
    Probe& owner = host.AddComponent<Probe>(&hooks);

    std::uint64_t frame() const { return world.time().frameCount; }
};

// The coroutine keeps its reference parameters as references, not copies, so journal and world
// must outlive it. The frame numbers in the entries show when each part ran.
Routine Steps(std::vector<std::string>& journal, const engine::World& world) {
    journal.push_back("start@" + std::to_string(world.time().frameCount));
    co_await NextFrame{};
    journal.push_back("next@" + std::to_string(world.time().frameCount));
    // The half second counts from the frame in which this line runs: frame 2 in the test below, so
    // it is over in frame 32.
    co_await WaitForSeconds(0.5);
    journal.push_back("half@" + std::to_string(world.time().frameCount));
}

TEST_F(RoutineTest, RunsToItsFirstWaitInsideTheCallerThenResumesPerFrame) {
    t.Step();  // frame 1
    owner.StartCoroutine(Steps(journal, world));
    EXPECT_EQ(journal, (std::vector<std::string>{"start@1"}));
    t.Step();  // frame 2
    EXPECT_EQ(journal.back(), "next@2");
    t.Step(29);  // 0.4833 s later: not yet
    EXPECT_EQ(journal.back(), "next@2");
    t.Step();  // 30 frames = 0.5 s after frame 2
    EXPECT_EQ(journal.back(), "half@32");
    // A finished routine no longer counts as running.
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

Routine Timed(bool realtime, double seconds, bool& done) {
    if (realtime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    done = true;
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    struct Case {
        bool realtime;
        float timeScale;
        int framesToFinish;  // of 0.1 s each
    } cases[] = {{false, 1, 10}, {false, 0.5f, 20}, {true, 0.5f, 10}, {true, 0, 10}};
    // With a scale of 0.5, a step of 0.1 s adds 0.05 s of scaled time, so a wait of 1 s takes 20
    // frames. Realtime waits take 10 frames at any scale, even at 0, where a scaled wait would not
    // end.
    for (const auto& c : cases) {
        world.time().timeScale = c.timeScale;
        bool done = false;
        owner.StartCoroutine(Timed(c.realtime, 1.0, done));
        int frames = 0;
        // The limit of 100 ends the loop if the wait does not finish; the comparison below then
        // fails instead of the test hanging.
        while (!done && frames < 100) {
            t.Step(1, 0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFinish)
            << "realtime " << c.realtime << " scale " << c.timeScale;
    }
}

Routine Child(std::vector<std::string>& journal) {
    journal.push_back("child begins");
    co_await WaitForSeconds(0.25);
    journal.push_back("child ends");
}

Routine Parent(std::vector<std::string>& journal, const engine::World& world) {
    journal.push_back("parent begins");
    // The child runs to its own first wait inside this expression, so "child begins" is written
    // before StartCoroutine returns.
    co_await Child(journal);
    journal.push_back("parent resumes@" + std::to_string(world.time().frameCount));
}

Routine Instant(std::vector<std::string>& journal) {
    journal.push_back("instant");
    // Makes this function a coroutine although it does not wait; without a co_ keyword it would
    // not be one.
    co_return;
}

Routine ParentOfInstant(std::vector<std::string>& journal) {
    co_await Instant(journal);
    journal.push_back("after instant");
}

TEST_F(RoutineTest, AwaitingASequenceResumesInTheFrameItEnds) {
    owner.StartCoroutine(Parent(journal, world));
    EXPECT_EQ(journal, (std::vector<std::string>{"parent begins", "child begins"}));
    // 15 frames of 1/60 s are the child's 0.25 s. The parent resumes in frame 15 as well, without
    // losing a frame on the way.
    t.Step(15);
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[2], "child ends");
    EXPECT_EQ(journal[3], "parent resumes@15");
    journal.clear();
    owner.StartCoroutine(ParentOfInstant(journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"instant", "after instant"}))
        << "a child that never waits lets the caller go on at once";
}

// Counts its first pass at the start, so after n frames the counter stands at n + 1.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StopsByHandleOnDeactivationAndOnDestructionOnly) {
    int byHandle = 0, byDeactivation = 0, byDestroy = 0, survivor = 0;
    auto handle = owner.StartCoroutine(Forever(byHandle));
    auto& second = t.Spawn("second");
    auto& secondOwner = second.AddComponent<Probe>(&hooks);
    secondOwner.StartCoroutine(Forever(byDeactivation));
    auto& third = t.Spawn("third");
    third.AddComponent<Probe>(&hooks).StartCoroutine(Forever(byDestroy));
    auto& fourth = t.Spawn("fourth");
    auto& fourthOwner = fourth.AddComponent<Probe>(&hooks);
    fourthOwner.StartCoroutine(Forever(survivor));
    // Each counter is now at 3: one pass at the start and two frames. The three further frames
    // below take the survivor to 6.
    t.Step(2);
    owner.StopCoroutine(handle);
    second.SetActive(false);
    world.Destroy(third);
    fourthOwner.setEnabled(false);  // disabling the behaviour does not stop its sequences
    t.Step(3);
    EXPECT_EQ(byHandle, 3);
    EXPECT_EQ(byDeactivation, 3);
    EXPECT_EQ(byDestroy, 4) << "destruction is deferred; it stops at the end of the next frame";
    EXPECT_EQ(survivor, 6);
    second.SetActive(true);
    t.Step();
    EXPECT_EQ(byDeactivation, 3) << "reactivation does not restart a stopped sequence";
    EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    int ticks = 0;
    host.SetActive(false);
    // The routine's body must not run at all, not even up to its first wait, so the counter stays
    // at 0.
    auto handle = owner.StartCoroutine(Forever(ticks));
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(engine::Debug::Contains("inactive"));
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom in sequence");
}

TEST_F(RoutineTest, AnExceptionEndsTheSequenceAndIsReported) {
    // With rethrowing off, the exception goes to the log instead of leaving t.Step and ending the
    // test.
    world.setRethrowExceptions(false);
    owner.StartCoroutine(Throws());
    t.Step();
    EXPECT_TRUE(engine::Debug::Contains("boom in sequence"));
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

}  // namespace
