/*
 * Drives an Animator with fixed steps of 0.1 s and checks which clip plays and when its events
 * fire. Controllers are built by hand from clips, a default clip and tables that lead from
 * triggers and bools to clip names. Triggers and bools are set between steps and take effect in
 * the next one, while Hits, on the same object, notes the frames in which the attack event
 * arrives.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Animator.h"

namespace {

// Stores frame numbers instead of a count, so a test can tell an event that came late from one
// that came on time.
class Hits : public engine::Behaviour {
public:
    std::vector<std::uint64_t> frames;

protected:
    void OnAnimationEvent(std::string_view function) override {
        if (function == "AttackEvent") frames.push_back(engine::Time::frameCount());
    }
};

TEST(AnimatorTest, TriggerStartsItsClipAndEventsFireAtTheirTime) {
    testing_support::TestWorld t;
    auto controller = std::make_shared<engine::AnimatorController>();
    // A clip is given as name, length in seconds, whether it loops, and its events with their
    // times.
    controller->clips = {{"Idle", 1, true, {}},
                         {"Walk", 0.5f, true, {}},
                         {"Attack", 0.5f, false, {{0.25f, "AttackEvent"}}}};
    controller->defaultClip = "Idle";
    controller->triggers = {{"Attack", "Attack"}};
    controller->boolClips = {{"IsMoving", "Walk"}};
    auto& object = t.world.CreateObject("unit");
    auto& animator = object.AddComponent<engine::Animator>();
    animator.setController(controller);
    auto& hits = object.AddComponent<Hits>();
    t.world.Release(object);

    t.Step(1, 0.1f);
    EXPECT_EQ(animator.currentClipName(), "Idle");
    animator.SetBool("IsMoving", true);
    t.Step(1, 0.1f);
    EXPECT_EQ(animator.currentClipName(), "Walk");
    animator.SetTrigger("Attack");
    t.Step(1, 0.1f);  // frame 3: clip at 0.1
    EXPECT_EQ(animator.currentClipName(), "Attack");
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));
    t.Step(2, 0.1f);  // frames 4, 5: 0.2, 0.3 -> the event fires in frame 5
    EXPECT_EQ(hits.frames, (std::vector<std::uint64_t>{5}));
    // Frames 6 and 7 bring the clip to 0.4 and 0.5, its full length. IsMoving is still true, so
    // Walk follows and not the default Idle.
    t.Step(2, 0.1f);  // the clip ends and the bool state returns
    EXPECT_EQ(animator.currentClipName(), "Walk");
    EXPECT_EQ(hits.frames.size(), 1u);
}

std::shared_ptr<engine::AnimatorController> AttackController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->clips = {{"Idle", 1, true, {}}, {"Attack", 1, false, {{0.5f, "AttackEvent"}}}};
    controller->defaultClip = "Idle";
    controller->triggers = {{"Attack", "Attack"}};
    return controller;
}

TEST(AnimatorTest, ANewControllerStartsOverFromItsOwnIdleClip) {
    testing_support::TestWorld t;
    auto& object = t.world.CreateObject("unit");
    auto& animator = object.AddComponent<engine::Animator>();
    auto& hits = object.AddComponent<Hits>();
    auto first = AttackController();
    animator.setController(first);
    t.world.Release(object);
    animator.SetTrigger("Attack");
    t.Step(1, 0.1f);
    ASSERT_EQ(animator.currentClipName(), "Attack");

    // Swapped halfway through the triggered clip, and the old one let go:
    // nothing of it may play on.
    auto second = std::make_shared<engine::AnimatorController>();
    second->clips = {{"Rest", 1, true, {}}};
    second->defaultClip = "Rest";
    animator.setController(second);
    // Drops the test's own hold on the old controller, so an animator still pointing into its
    // clips would be reading freed memory.
    first.reset();
    t.Step(1, 0.1f);
    EXPECT_EQ(animator.currentClipName(), "Rest");
    // Together with the steps before, this passes the 0.5 s mark at which the old clip's event
    // would have fired.
    t.Step(10, 0.1f);
    EXPECT_TRUE(hits.frames.empty());
}

TEST(AnimatorTest, ATriggerSetWithoutAControllerWaitsForOne) {
    testing_support::TestWorld t;
    auto& object = t.world.CreateObject("unit");
    auto& animator = object.AddComponent<engine::Animator>();
    t.world.Release(object);
    animator.SetTrigger("Attack");
    t.Step(2, 0.1f);
    // With no controller there is no clip to name, so the pointer itself is checked.
    EXPECT_EQ(animator.currentClip(), nullptr);
    EXPECT_TRUE(animator.IsTriggerSet("Attack"));

    animator.setController(AttackController());
    t.Step(1, 0.1f);
    EXPECT_EQ(animator.currentClipName(), "Attack");
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));
    // Consumed: once the clip ends the idle clip stays.
    t.Step(12, 0.1f);
    // Attack lasts 1 s and does not loop. One step plus twelve make 1.3 s, and a trigger still set
    // would have started it again.
    EXPECT_EQ(animator.currentClipName(), "Idle");
}

}  // namespace
