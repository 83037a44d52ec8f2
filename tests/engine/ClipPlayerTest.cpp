#include <gtest/gtest.h>

#include <limits>

#include "engine/ClipPlayer.h"

namespace {

struct LongStep {
    const char* what;
    float step;
    int hits;  // the looping clip's event, at most one per pass and 16 passes a step
};

// A step far longer than the clip (a huge --step, a replay's step line) ends,
// and the clip keeps playing from a time inside it.
TEST(ClipPlayerTest, ALoopingClipAdvancesAnyFiniteStepInBoundedWork) {
    const LongStep cases[] = {
        {"a normal frame", 1.f / 60.f, 0},
        {"three passes", 1.6f, 3},
        {"a hundred passes", 50.f, 16},
        {"1e8 seconds", 1e8f, 16},
        {"1e10 seconds", 1e10f, 16},
        {"the largest float", std::numeric_limits<float>::max(), 16},
    };
    engine::AnimationClip clip{"Walk", 0.5f, true, {{0.25f, "Step"}}};
    for (const auto& c : cases) {
        engine::ClipPlayer player;
        player.Play(&clip);
        int hits = 0;
        bool ended = player.Advance(c.step, [&](const engine::AnimationEvent&) { ++hits; });
        EXPECT_FALSE(ended) << c.what;
        EXPECT_EQ(hits, c.hits) << c.what;
        EXPECT_TRUE(player.playing()) << c.what;
        EXPECT_GE(player.time(), 0.f) << c.what;
        EXPECT_LT(player.time(), clip.length) << c.what;
    }
}

TEST(ClipPlayerTest, AOneShotClipEndsOnAHugeStepAndFiresItsEventOnce) {
    engine::AnimationClip clip{"Attack", 0.5f, false, {{0.25f, "AttackEvent"}}};
    engine::ClipPlayer player;
    player.Play(&clip);
    int hits = 0;
    EXPECT_TRUE(player.Advance(1e10f, [&](const engine::AnimationEvent&) { ++hits; }));
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(player.playing());
}

}  // namespace
