/*
 * Pins down how level numbers index the two tables: values by level fall back to a default at 0,
 * while prices are indexed from 0 directly.
 */
#include <gtest/gtest.h>

#include "game/data/CostSO.h"

namespace {

using Talgrove::CostSO;
using Talgrove::FloatListValuesSO;

TEST(FloatListValuesSO, LevelZeroIsTheDefaultAndLevelsPastTheTableKeepItsLastValue) {
    FloatListValuesSO table{5, {6, 7}};
    struct Case {
        int level;
        float value;
    };
    // Levels below 0 act as level 0, and 9 is held at the last entry, 7.
    for (const Case& c : {Case{0, 5}, Case{1, 6}, Case{2, 7}, Case{9, 7}, Case{-3, 5}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(table.GetValue(c.level), c.value);
    }
}

TEST(CostSO, EntryLIsThePriceOfLevelLAndTheCountIsTheMaxLevel) {
    CostSO costs{50, {100, 200, 300}};
    EXPECT_EQ(costs.MaxLevel(), 3);
    EXPECT_EQ(costs.GetCost(0), 100u);
    EXPECT_EQ(costs.GetCost(2), 300u);
    EXPECT_EQ(costs.UnlockCost, 50u);
}

}  // namespace
