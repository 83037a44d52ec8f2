/*
 * Steps a UIBouncer through a test world with fixed frame times and checks the local scale it
 * leaves on its transform. Make authors a bouncer and releases it, and each test then moves time
 * on in that same world.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/foundation/UIBouncer.h"

namespace {

using Talgrove::HCTalgroveCore::UIBouncer;
using testing_support::TestWorld;

class UIBouncerTest : public ::testing::Test {
protected:
    UIBouncer& Make(float bounceTime) {
        auto& object = tw.world.CreateUIObject("Bouncer");
        auto& bouncer = object.AddComponent<UIBouncer>();
        bouncer.bounceTime = bounceTime;
        bouncer.bounceKoef = 0.27f;  // turns the bump's 7/27 and 20/27 into round numbers
        tw.world.Release(object);
        return bouncer;
    }
    TestWorld tw;
};

TEST_F(UIBouncerTest, CyclePulsesForThreeQuartersThenRests) {
    auto& bouncer = Make(1.f);
    // Progress per frame: 0.125, 0.25, ... 1.0, then 1.125 wraps (growing ends),
    // one rest frame, and the next cycle starts.
    const float expected[] = {1.07f, 1.2f, 1.27f, 1.2f,  1.07f, 1.f,  1.f,
                              1.f,   1.f,  1.f,   1.07f, 1.2f,  1.27f};
    // Frame 0 is a third of the way to the peak at progress 0.375, and smoothstep(1/3) is 7/27, so
    // the scale is 1 + 0.27 * 7/27 = 1.07.
    for (int frame = 0; frame < static_cast<int>(std::size(expected)); ++frame) {
        tw.Step(1, 0.125f);
        glm::vec3 scale = bouncer.transform().localScale();
        EXPECT_NEAR(scale.x, expected[frame], 1e-5f) << "frame " << frame;
        EXPECT_EQ(scale, glm::vec3(scale.x)) << "frame " << frame;  // uniform
    }
}

TEST_F(UIBouncerTest, StoppedBouncerRestsAndRestartsItsCycle) {
    auto& bouncer = Make(1.f);
    tw.Step(3, 0.125f);  // at the peak
    bouncer.SetIsBouncing(false);
    EXPECT_FALSE(bouncer.IsBouncing());
    tw.Step(4, 0.125f);
    EXPECT_EQ(bouncer.transform().localScale(), glm::vec3(1.f));
    bouncer.SetIsBouncing(true);
    // 1.07 belongs to the first frame of a cycle; a cycle resumed from its peak would give 1.2
    // here.
    tw.Step(1, 0.125f);
    EXPECT_NEAR(bouncer.transform().localScale().x, 1.07f, 1e-5f);
}

TEST_F(UIBouncerTest, NonPositiveBounceTimeStaysStill) {
    auto& bouncer = Make(0.f);
    tw.Step(30);
    EXPECT_EQ(bouncer.transform().localScale(), glm::vec3(1.f));
}

}  // namespace
