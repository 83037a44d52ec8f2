/*
 * Pins down how WavesSO turns per-level wave data into spawn lists, totals and booster lookups.
 * Asset builds the same three-level fixture afresh for each test, and Describe flattens a spawn
 * list into "epoch/type" strings so that a mismatch prints readably. The tests go from expansion
 * through counts to index checks, so a change in the fixture shifts the expected numbers in all
 * three.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/WavesSO.h"

namespace {

using namespace Talgrove;

std::vector<std::string> Describe(const std::vector<UnitToSpawn>& units) {
    std::vector<std::string> text;
    for (const auto& unit : units)
        text.push_back(std::string(ToString(unit.epoch)) + "/" + std::string(ToString(unit.type)));
    return text;
}

// Level 0: a mixed wave, an empty wave, a wave with a zero and a negative
// group. Level 1: waves of 3, 0 and 5 enemies. Level 2: no waves.
WavesSO Asset() {
    Level first{{
        {Boosters::Meteor, {{Epoch::Cave, UnitType::Unit1, 2}, {Epoch::Greek, UnitType::Boss, 1}}},
        {Boosters::None, {}},
        {Boosters::Froze,
         {{Epoch::WW2, UnitType::Unit3, 0},
          {Epoch::Future, UnitType::UnitMelee, -2},
          {Epoch::Modernity, UnitType::Unit2, 1}}},
    }};
    Level second{{
        {Boosters::None, {{Epoch::Cave, UnitType::Unit1, 1}, {Epoch::Cave, UnitType::Unit2, 2}}},
        {Boosters::Currency, {}},
        {Boosters::None, {{Epoch::MiddleAges, UnitType::Unit3, 5}}},
    }};
    return WavesSO({first, second, Level{}});
}

TEST(WavesSO, GroupsExpandIntoOneEntryPerEnemyInOrder) {
    WavesSO waves = Asset();
    EXPECT_EQ(Describe(waves.GetUnits(0, 0)),
              (std::vector<std::string>{"Cave/Unit1", "Cave/Unit1", "Greek/Boss"}));
    EXPECT_TRUE(waves.GetUnits(0, 1).empty());
    // The groups of 0 and -2 add no entries and do not throw, so of three groups just the single
    // Modernity unit is left.
    EXPECT_EQ(Describe(waves.GetUnits(0, 2)), std::vector<std::string>{"Modernity/Unit2"});
    EXPECT_EQ(Describe(waves.GetUnits(1, 0)),
              (std::vector<std::string>{"Cave/Unit1", "Cave/Unit2", "Cave/Unit2"}));
}

TEST(WavesSO, CountsAndBoosters) {
    WavesSO waves = Asset();
    EXPECT_EQ(waves.GetLevelsAmount(), 3);
    EXPECT_EQ(waves.WavesCount(0), 3);
    EXPECT_EQ(waves.WavesCount(2), 0);
    // The total runs over the waves, the empty one adding nothing: 3 + 0 + 5 = 8. A level without
    // waves totals 0 instead of throwing.
    EXPECT_EQ(waves.ReturnWholeAmountOfUnitsInLevel(1), 8);
    EXPECT_EQ(waves.ReturnWholeAmountOfUnitsInLevel(2), 0);
    EXPECT_EQ(waves.GetBoosterOnWave(0, 0), Boosters::Meteor);
    EXPECT_EQ(waves.GetBoosterOnWave(0, 2), Boosters::Froze);
    EXPECT_EQ(waves.GetBoosterOnWave(1, 1), Boosters::Currency);
    EXPECT_EQ(WavesSO().GetLevelsAmount(), 0);
}

TEST(WavesSO, IndicesOutsideTheListsAreOutOfRange) {
    WavesSO waves = Asset();
    // {0, 3} is one past the last wave, {2, 0} asks a level that has no waves, and {3, 0} is one
    // past the last level. Negative indices must throw too, not wrap round to a huge unsigned one.
    const std::pair<int, int> badWaves[] = {{0, 3}, {0, -1}, {2, 0}, {3, 0}, {-1, 0}};
    for (auto [level, wave] : badWaves) {
        EXPECT_THROW(waves.GetUnits(level, wave), std::out_of_range) << level << "," << wave;
        EXPECT_THROW(waves.GetBoosterOnWave(level, wave), std::out_of_range)
            << level << "," << wave;
    }
    for (int level : {3, -1, 100}) {
        EXPECT_THROW(waves.WavesCount(level), std::out_of_range) << level;
        EXPECT_THROW(waves.ReturnWholeAmountOfUnitsInLevel(level), std::out_of_range) << level;
    }
}

}  // namespace
