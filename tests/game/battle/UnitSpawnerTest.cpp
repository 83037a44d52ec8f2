/*
 * Checks the player's base from battle start to its fall, and the units it sells. Each test builds
 * a DriverWorld with managers and a base, runs a frame so that the components start, and then
 * switches the game state or calls the base directly. Many expectations follow a call with no
 * frame between, so they also pin that health, defeat, ruin and spawned unit are all in place when
 * the call returns. The expected numbers come from known hit points per epoch, artifact
 * percentages and flat upgrades.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/HPBar.h"
#include "game/meta/UnitUpgradesSO.h"

namespace {

using namespace driver_testing;
using Talgrove::Upgrades;

// Distinct hit points per epoch (10 for Cave, 20 for Greek, ...) and a ruin
// per epoch named after it.
void GiveEveryEpochItsOwn(UnitSpawner& base) {
    // The position in this table is the numeric value of the epoch, and the ruins below use the
    // same order. Index 2 is MiddleAges and gets 30 hit points. An epoch added or moved in the
    // enum needs the same change in both tables.
    float* fields[] = {&base.healthPointsCave,       &base.healthPointsGreek,
                       &base.healthPointsMiddleAges, &base.healthPointsRenaissance,
                       &base.healthPointsWW1,        &base.healthPointsWW2,
                       &base.healthPointsModernity,  &base.healthPointsFuture};
    engine::Template<engine::Transform>* ruins[] = {
        &base.destroyedCave,        &base.destroyedMainHouse, &base.destroyedRennaisanse,
        &base.destroyedRenaissance, &base.destroyedWW1,       &base.destroyedWW2,
        &base.destroyedModernity,   &base.destroyedFuture};
    for (int i = 0; i < 8; ++i) {
        *fields[i] = 10.f * static_cast<float>(i + 1);
        // The factory keeps its own copy of the name, because it runs long after this loop
        // iteration has ended. The shared prefix lets tests count ruins of whatever epoch.
        std::string name = "ruin_" + std::string(Talgrove::ToString(static_cast<Epoch>(i)));
        *ruins[i] = engine::Template<engine::Transform>(
            name, [name](engine::World& world) -> engine::Transform& {
                return world.CreateObject(name).transform();
            });
    }
}

struct BaseHealthCase {
    Epoch epoch;
    bool structureArtifacts;  // StructuresHP 10 % and StructuresHP2 5 %
    // Hit points once the battle has begun, with the artifacts included.
    float expected;
};

class BaseHealthTest : public ::testing::TestWithParam<BaseHealthCase> {};

TEST_P(BaseHealthTest, TheBattleStartGivesTheEpochsHitPointsRaisedByTheStructureArtifacts) {
    const auto& c = GetParam();
    DriverWorld w;
    w.AddManagers(Level({1}), 0, c.epoch);
    // The two structure percentages are added before they are applied: 10 hit points become 10 x
    // 1.15 = 11.5, where applying them in turn would give 11.55. The unit artifact is there to
    // show that it leaves the base alone.
    if (c.structureArtifacts)
        w.AddArtifacts({{ArtifactType::StructuresHP, 10},
                        {ArtifactType::StructuresHP2, 5},
                        {ArtifactType::UnitHP, 50}});
    auto& base = w.AddBase({0, 0, 0}, {2, 0, 0}, {}, {1, 0, 0},
                           w.Collection(DriverWorld::Still(), DriverWorld::Still()));
    GiveEveryEpochItsOwn(base);
    w.Step();
    // Starting the components is not enough: the base has no hit points until the state changes to
    // Game.
    EXPECT_EQ(base.HealthPoints(), 0.f);
    w.game->ChangeState(GameState::Game);
    // No frame passes after the state change, so the base and its bar must both be filled while
    // the change is being announced.
    EXPECT_FLOAT_EQ(base.HealthPoints(), c.expected);
    EXPECT_FLOAT_EQ(w.baseBar->MaxHealth(), c.expected);
}

// The plain cases pin which field belongs to which epoch. The two with artifacts cover the sum at
// both a low and a high value: WW2 gives 60 x 1.15 = 69.
INSTANTIATE_TEST_SUITE_P(EveryEpoch, BaseHealthTest,
                         ::testing::Values(BaseHealthCase{Epoch::Cave, true, 11.5f},
                                           BaseHealthCase{Epoch::Greek, false, 20},
                                           BaseHealthCase{Epoch::MiddleAges, false, 30},
                                           BaseHealthCase{Epoch::Renaissance, false, 40},
                                           BaseHealthCase{Epoch::WW1, false, 50},
                                           BaseHealthCase{Epoch::WW2, true, 69},
                                           BaseHealthCase{Epoch::Modernity, false, 70},
                                           BaseHealthCase{Epoch::Future, false, 80}));

TEST(UnitSpawnerTest, DamageToExactlyZeroLosesTheBattleAndLeavesTheEpochsRuin) {
    for (Epoch epoch : Talgrove::AllValues<Epoch>()) {
        SCOPED_TRACE(std::string(Talgrove::ToString(epoch)));
        // A new world for each epoch, so that the ruin and the defeat of one round cannot be found
        // in the next.
        DriverWorld w;
        w.AddManagers(Level({1}), 0, epoch);
        auto& base = w.AddBase({3, 1, 0}, {5, 0, 0}, {}, {4, 0, 0},
                               w.Collection(DriverWorld::Still(), DriverWorld::Still()));
        GiveEveryEpochItsOwn(base);
        // A tilt of 30 degrees makes the ruin's rotation visible; with an upright base a ruin that
        // ignored it would pass as well.
        base.transform().setRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0, 0, 1)));
        engine::Ref<UnitSpawner> alive(&base);
        w.Step();
        w.game->ChangeState(GameState::Game);
        float full = base.HealthPoints();

        // Whole hit points and halves are exact in a float, so the second blow lands on zero
        // precisely. The first stops just short of it to show that 0.5 left still keeps the battle
        // going.
        base.TakeDamage(full - 0.5f);
        EXPECT_EQ(w.game->State(), GameState::Game);
        EXPECT_FLOAT_EQ(base.HealthPoints(), 0.5f);
        base.TakeDamage(0.5f);
        EXPECT_EQ(w.game->State(), GameState::Defeat);
        EXPECT_EQ(base.HealthPoints(), 0.f);

        std::string ruinName = "ruin_" + std::string(Talgrove::ToString(epoch));
        // Looked up before another frame runs: the ruin has to be created within the fatal call
        // itself.
        engine::GameObject* ruin = w.world.FindObject(ruinName);
        ASSERT_NE(ruin, nullptr);
        EXPECT_EQ(ruin->transform().position(), glm::vec3(3, 1, 0));
        EXPECT_NEAR(ruin->transform().eulerAngles().z, 30.f, 1e-3f);
        // Counts objects whose name starts with the prefix, so the ruin of a wrong epoch standing
        // beside the right one is caught too.
        int ruins = 0;
        for (engine::GameObject* object : w.world.Objects())
            ruins += object->name().rfind("ruin_", 0) == 0;
        EXPECT_EQ(ruins, 1);
        EXPECT_TRUE(alive);  // removed at the end of the frame
        w.Step();
        EXPECT_FALSE(alive);
    }
}

TEST(UnitSpawnerTest, AHitFlashesThePictureAndShowsTheRestOnTheBar) {
    DriverWorld w;
    w.AddManagers();
    auto& base = w.AddBase({0, 0, 0}, {2, 0, 0}, {}, {1, 0, 0},
                           w.Collection(DriverWorld::Still(), DriverWorld::Still()));
    GiveEveryEpochItsOwn(base);
    auto& fill = w.world.CreateObject("fill", &w.baseBar->transform());
    w.world.Release(fill);
    // Replaces nothing but the part whose width is measured: its x scale is the share of hit
    // points left.
    w.baseBar->barFill = &fill.transform();
    w.Step();
    w.game->ChangeState(GameState::Game);
    auto* flash = base.GetComponentInChildren<Talgrove::Units::DamageFlash>(true);
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->IsFlashing());

    base.TakeDamage(4);
    EXPECT_TRUE(flash->IsFlashing());
    // The base starts with 10 hit points, so a blow of 4 leaves 6 / 10 = 0.6 of the bar.
    EXPECT_FLOAT_EQ(fill.transform().localScale().x, 0.6f);
    base.TakeDamage(6);
    // The second blow is fatal, and the bar must still be brought down to zero rather than stay at
    // 0.6.
    EXPECT_FLOAT_EQ(fill.transform().localScale().x, 0.f);
}

// One purchase: the artifacts owned and the stats the unit must end up with. An initializer_list
// does not own its elements, so a case should be written in braces where it is used and not handed
// out of a function.
struct SpawnStatsCase {
    const char* name;
    std::initializer_list<std::pair<ArtifactType, float>> artifacts;
    float attack, health, rate;
};

// Template attack 10, health 100, two attacks a second; Unit2 upgrades give
// +3 attack and +5 health, added after the percentages.
TEST(UnitSpawnerTest, BlowsThatLandAfterTheFallInTheSameFrameLoseNothingMore) {
    DriverWorld w;
    w.AddManagers();
    auto& base = w.AddBase({0, 0, 0}, {2, 0, 0}, {}, {1, 0, 0},
                           w.Collection(DriverWorld::Still(), DriverWorld::Still()));
    GiveEveryEpochItsOwn(base);
    // Counts announcements rather than reading the state, because a second defeat would leave the
    // state looking the same.
    int defeats = 0;
    GameManager::OnAfterStateChanged(w.world).Add(
        engine::HandlerKey::Tagged(&w, 1),
        [&](GameState state) { defeats += state == GameState::Defeat; });
    w.Step();
    w.game->ChangeState(GameState::Game);
    // Two enemies strike the fatal blow in one frame.
    base.TakeDamage(10);
    // The first blow has used up all 10 hit points, but the base object stays until the end of the
    // frame and can still be struck.
    base.TakeDamage(4);
    EXPECT_EQ(defeats, 1);
    // The lost attempt is saved once. The fallback text cannot be mistaken for a number, so a key
    // that was never written fails here.
    EXPECT_EQ(w.prefs.GetString("Total_Level_attempts", "<absent>"), "1");
    int ruins = 0;
    for (engine::GameObject* object : w.world.Objects()) ruins += object->name() == "ruin_Cave";
    EXPECT_EQ(ruins, 1);
}

TEST(UnitSpawnerTest, ABoughtUnitGetsTheArtifactPercentagesThenTheFlatUpgrades) {
    // First case: attack 10 x 1.20 = 12, then + 3 = 15; adding the upgrade first would give 15.6.
    // Second case: health 100 x 1.20 = 120, then + 5 = 125, and the rate 2 x 1.5 = 3. The
    // structure artifact in the second case must not reach the unit.
    const SpawnStatsCase cases[] = {
        {"attack 20 %",
         {{ArtifactType::AttackDamage, 15}, {ArtifactType::AttackDamage2, 5}},
         15,
         105,
         2},
        {"health and speed",
         {{ArtifactType::UnitHP, 10},
          {ArtifactType::UnitHP2, 10},
          {ArtifactType::AttackSpeed2, 50},
          {ArtifactType::StructuresHP, 40}},
         13,
         125,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriverWorld w;
        w.AddManagers();
        w.AddArtifacts(c.artifacts);
        UnitStats player = DriverWorld::Still();
        player.attackDamage = 10;
        player.attacksInSec = 2;
        auto& base = w.AddBase({0, 0, 0}, {4, 0, 0}, {}, {1, 2, 0},
                               w.Collection(player, DriverWorld::Still()));
        auto upgrades = std::make_shared<Talgrove::UnitUpgradesSO>();
        // Health raises come first and attack raises second: + 5 health and + 3 attack for the
        // type bought below.
        upgrades->unitUpgrades.push_back({UnitType::Unit2, {5}, {3}});
        auto& listenerObject = w.world.CreateObject("UpgradeUnitsListener");
        auto& listener = listenerObject.AddComponent<Talgrove::UpgradeUnitsListener>();
        listener.unitUpgradesSO = upgrades;
        // Three types are listed but only Unit2 has an upgrade row, so the raises must be found by
        // type.
        listener.units.resize(3);
        listener.units[0].Type = UnitType::Unit1;
        listener.units[1].Type = UnitType::Unit2;
        listener.units[2].Type = UnitType::Unit3;
        w.world.Release(listenerObject);
        base.upgradeUnitsListener = &listener;
        int announced = 0;
        UnitSpawner::OnPlayerUnitSpawned(w.world).Add(engine::HandlerKey::Tagged(&w, 1), [&] {
            EXPECT_TRUE(w.Units(false).empty());  // raised before the unit exists
            ++announced;
        });
        w.Step();

        base.SpawnUnit(UnitType::Unit2);
        EXPECT_EQ(announced, 1);
        auto ours = w.Units(false);
        ASSERT_EQ(ours.size(), 1u);
        Unit& unit = *ours[0];
        EXPECT_FALSE(unit.IsEnemy());
        // The unit appears at the fourth argument of AddBase and walks towards the second one.
        EXPECT_EQ(unit.transform().position(), glm::vec3(1, 2, 0));
        EXPECT_EQ(unit.MoveTargetPosition(), glm::vec3(4, 0, 0));
        EXPECT_FLOAT_EQ(unit.attackDamage, c.attack);
        EXPECT_FLOAT_EQ(unit.healthPoints, c.health);
        EXPECT_FLOAT_EQ(unit.attacksInSec, c.rate);
        w.Step();
        // The bar's full length includes the raises.
        EXPECT_FLOAT_EQ(unit.GetComponentInChildren<Talgrove::Units::HPBar>(true)->MaxHealth(),
                        c.health);
    }
}

TEST(UnitSpawnerTest, TheTrenchIsChosenAtSpawnAndKeptWhenTheFirstFreesUpOnTheWay) {
    for (bool firstFull : {true, false}) {
        SCOPED_TRACE(firstFull ? "first trench full" : "first trench free");
        DriverWorld w;
        w.AddManagers();
        UnitStats walker = DriverWorld::Still();
        // At speed 2 the unit covers 5 in the 2.5 s run below. The waypoint is only 3 away, which
        // leaves time to turn to the trench.
        walker.movementSpeed = 2;
        auto& base = w.AddBase({-10, 0, 0}, {0, 1, 0}, {}, {-3, 1, 0},
                               w.Collection(walker, DriverWorld::Still()));
        w.Step();  // the trenches lay out their places
        Trench& first = *base.trench;
        Trench& second = *base.secondTrench;
        // Stands far off and never moves. It exists in both rounds, but takes a place in the
        // trench only when the first one is to be full.
        Unit& occupant = w.MakeUnit({.enemy = false, .at = {0, 20, 0}, .speed = 0});
        if (firstFull) {
            glm::vec3 place;
            // One unit is enough to fill the trench, which the assertion confirms. The place is
            // written to the second argument and not needed here.
            first.AssignUnitToPosition(occupant, place);
            ASSERT_FALSE(first.HasFreePosition());
        }

        base.SpawnUnit(UnitType::Unit1);
        // The occupant is a player unit as well, so the bought one is taken from the end of the
        // list.
        Unit* bought = w.Units(false).back();
        // Frees the first trench while the bought unit is still walking. A unit that chose its
        // trench on arrival would now go to the first one and fail the checks below.
        w.world.Destroy(occupant.gameObject());
        w.Step();
        // Matters in the full round, where losing the occupant must give its place back. In the
        // other round the bought unit may hold the place itself, so nothing is asked.
        EXPECT_TRUE(first.HasFreePosition() || !firstFull);
        w.Run(2.5);  // reaches the waypoint and turns to its trench

        Trench& expected = firstFull ? second : first;
        auto inside = expected.GetUnitsInTrenche();
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_EQ(inside[0], bought);
        EXPECT_EQ(bought->MoveTargetPosition(), expected.startTrench->position());
        EXPECT_TRUE((firstFull ? first : second).GetUnitsInTrenche().empty());
    }
}

TEST(UnitSpawnerTest, TheApproachPointNearestAlongXWinsAndTheFirstOfEquallyNearOnes) {
    DriverWorld w;
    w.AddManagers();
    // Unit at x 2: the points at x 4 and 0 are 2 away, those at 3 and 1 are 1 away.
    auto& base = w.AddBase({-10, 0, 0}, {-5, 0, 0}, {{4, 0, 0}, {0, 0, 0}, {3, 9, 0}, {1, -9, 0}},
                           {-9, 0, 0}, w.Collection(DriverWorld::Still(), DriverWorld::Still()));
    Unit& unit = w.MakeUnit({.enemy = true, .at = {2, 0, 0}, .speed = 0});
    engine::Transform* closest = base.FindClosestTransformByX(unit);
    ASSERT_NE(closest, nullptr);
    // Names count from 0, so this is the point at x 3. It lies 9 away in y, and by full distance
    // the point at x 4 would have won, which shows that y is ignored.
    EXPECT_EQ(closest->gameObject().name(), "approach2");

    auto& bare = w.AddBase({-10, 5, 0}, {-5, 5, 0}, {}, {-9, 5, 0}, base.unitsCollection);
    // A base without approach points answers null, which callers have to allow for.
    EXPECT_EQ(bare.FindClosestTransformByX(unit), nullptr);
}

}  // namespace
