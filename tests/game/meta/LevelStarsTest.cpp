/*
 * Checks how the base health left after a victory becomes one to three stars, and how the best
 * result of each level is kept as a JSON array in a single preference.
 */
#include <gtest/gtest.h>

#include "engine/MemoryPreferenceStore.h"
#include "game/meta/LevelStars.h"

namespace {

using Talgrove::LevelStars;

// Least share for one, two and three stars, bounds included: 96 of 120 is exactly 0.8 and earns
// three, 95.9 earns two.
constexpr std::array<float, 3> kShares{0, 0.5f, 0.8f};

TEST(LevelStarsTest, StarsFollowTheShareOfTheBaseHealthLeft) {
    struct Case {
        float left, start;
        int stars;
    };
    const Case cases[] = {
        {120, 120, 3},   {96, 120, 3}, {95.9f, 120, 2}, {60, 120, 2},
        {59.9f, 120, 1}, {1, 120, 1},  {0, 120, 1},  // a victory earns at least one
        {200, 120, 3},                               // healed past the start still counts as whole
        {5, 0, 1},                                   // no start to measure against: the least
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " of " + std::to_string(c.start));
        EXPECT_EQ(LevelStars::StarsFor(c.left, c.start, kShares), c.stars);
    }
}

TEST(LevelStarsTest, EachLevelKeepsItsOwnBestUnderOneKey) {
    engine::MemoryPreferenceStore store;
    EXPECT_EQ(LevelStars::Get(store, 0), 0);
    // Reading must not create the entry.
    EXPECT_FALSE(store.HasKey(LevelStars::kKey));

    // Level 2 is stored first, so the levels before it are filled up with zeros.
    EXPECT_EQ(LevelStars::Keep(store, 2, 2), 2);
    EXPECT_EQ(store.GetString(LevelStars::kKey), "[0,0,2]");
    EXPECT_EQ(LevelStars::Keep(store, 0, 1), 1);
    EXPECT_EQ(LevelStars::Keep(store, 2, 1), 2);  // worse: kept as it was
    EXPECT_EQ(LevelStars::Keep(store, 2, 3), 3);
    EXPECT_EQ(store.GetString(LevelStars::kKey), "[1,0,3]");
    EXPECT_EQ(LevelStars::Get(store, 1), 0);
    EXPECT_EQ(LevelStars::Get(store, 7), 0);
    EXPECT_EQ(LevelStars::Read(store), (std::vector<int>{1, 0, 3}));
}

TEST(LevelStarsTest, ADamagedEntryShowsNoStarsAndTheNextVictoryWritesItAfresh) {
    engine::MemoryPreferenceStore store;
    // One element of the wrong type voids the whole array, while a number out of range is only
    // clamped in its own place.
    for (const char* damaged : {"not json", "{\"a\":1}", "[1,\"x\"]"}) {
        SCOPED_TRACE(damaged);
        store.SetString(LevelStars::kKey, damaged);
        EXPECT_TRUE(LevelStars::Read(store).empty());
    }
    store.SetString(LevelStars::kKey, "[9,-2,2]");
    EXPECT_EQ(LevelStars::Read(store), (std::vector<int>{3, 0, 2}));  // clamped to 0..3
    store.SetString(LevelStars::kKey, "oops");
    // The unreadable text counts as an empty list, so level 0 is padded with 0 and level 1 gets
    // its 2.
    EXPECT_EQ(LevelStars::Keep(store, 1, 2), 2);
    EXPECT_EQ(store.GetString(LevelStars::kKey), "[0,2]");
}

}  // namespace
