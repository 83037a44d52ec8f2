/*
 * Plays a small controller through fixed steps of 0.1 and checks which clip runs and in which
 * frame an animation event reaches a behaviour on the same object. The bool is set first and the
 * trigger over it, so the test also shows the way back.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Animator.h"

namespace {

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
    controller->clips = {{"Idle", 1, true, {}},
                         {"Walk", 0.5f, true, {}},
                         {"Attack", 0.5f, false, {{0.25f, "AttackEvent"}}}};
    controller->defaultClip = "Idle";
    controller->triggers = {{"Attack", "Attack"}};
    controller->boolClips = {{"IsMoving", "Walk"}};
    auto& object = t.world.CreateObject("unit");
    auto& animator = object.AddComponent<engine::Animator>();
    animator.controller = controller;
    auto& hits = object.AddComponent<Hits>();
    t.world.Release(object);

    t.Step(1, 0.1f);
    EXPECT_EQ(animator.currentClipName(), "Idle");
    animator.SetBool("IsMoving", true);
    t.Step(1, 0.1f);
    EXPECT_EQ(animator.currentClipName(), "Walk");
    // IsMoving stays true meanwhile; the trigger wins while its clip lasts and is used up by
    // starting it.
    animator.SetTrigger("Attack");
    t.Step(1, 0.1f);  // frame 3: clip at 0.1
    EXPECT_EQ(animator.currentClipName(), "Attack");
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));
    t.Step(2, 0.1f);  // frames 4, 5: 0.2, 0.3 -> the event fires in frame 5
    EXPECT_EQ(hits.frames, (std::vector<std::uint64_t>{5}));
    // Frames 6 and 7 bring the clip to 0.4 and 0.5, its full length. It does not loop, so its
    // event cannot fire twice.
    t.Step(2, 0.1f);  // the clip ends and the bool state returns
    EXPECT_EQ(animator.currentClipName(), "Walk");
    EXPECT_EQ(hits.frames.size(), 1u);
}

}  // namespace
