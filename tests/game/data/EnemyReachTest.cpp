#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "game/data/Content.h"
#include "game/data/EnemyReach.h"
#include "game/scene/GameScene.h"

namespace {

namespace fs = std::filesystem;
using namespace Talgrove;
using nlohmann::json;

// Where the enemies walk: level with the trench, or below it.
enum class Lane { Level, Below };

// A small field: one trench at x = 0 holding two units at y = -1 and 1, the
// enemies spawning at x = 10 and walking to an approach point at x = -3,
// the base and one tower at x = -5.
BattlefieldContent Field(float towerRange, Lane lane = Lane::Level) {
    BattlefieldContent field;
    field.basePosition = {-5, 0};
    field.trenches = {{{0, -1}, {0, 1}, 2}};
    if (lane == Lane::Level) {
        field.approachPoints = {{-3, 0}};
        field.enemySpawnStart = {10, -1};
        field.enemySpawnEnd = {10, 1};
    } else {
        field.approachPoints = {{-3, -2}};
        field.enemySpawnStart = {10, -2};
        field.enemySpawnEnd = {10, -1.5f};
    }
    field.enemySpawnPositions = 2;
    field.towerPositions = {{-5, 0}};
    field.towerRange = towerRange;
    return field;
}

UnitStats Stats(UnitType type, float range, bool ranged) {
    UnitStats stats;
    stats.epoch = Epoch::Cave;
    stats.type = type;
    stats.attackRange = range;
    if (ranged) stats.projectile = "rock";
    return stats;
}

// The three buyable types with the given ranges, and ranged enemies of
// them; the melee types fight up close.
UnitsContent Units(float unit1, float unit2, float unit3, float melee = 1.2f) {
    UnitsContent units;
    units.units = {Stats(UnitType::Unit1, unit1, true), Stats(UnitType::Unit2, unit2, true),
                   Stats(UnitType::Unit3, unit3, true), Stats(UnitType::UnitMelee, melee, false),
                   Stats(UnitType::Boss, 1.6f, false)};
    return units;
}

// What the check reports, or "" when every enemy can be reached.
std::string Failure(const UnitsContent& units, const BattlefieldContent& field) {
    try {
        CheckEnemiesInReach(units, field, "units.json");
    } catch (const ContentError& error) {
        return error.what();
    }
    return "";
}

TEST(EnemyReach, ARangedEnemyThatOutReachesEveryPlayerUnitAndTowerIsAContentError) {
    struct Case {
        const char* what;
        UnitsContent units;
        float towerRange;
        Lane lane;
        std::string message;  // "" when the content is fine
    };
    // Both sides share a type's range, so the enemy of the longest-ranged
    // type is matched only by the same type; whether that holds depends on
    // who sees whom first. Searches start at the feet and find the body, so
    // an enemy higher than its target sees it a little sooner.
    const Case cases[] = {
        {"Unit1 and Unit3 are covered by Unit2, which meets its own kind from above",
         Units(4, 6, 4.5f), 2, Lane::Level,
         "units.json: epochs[0].units.Unit2: the Cave Unit2 enemy (attackRange 6) can stop at"},
        {"one range for all: the first type checked is the first reported", Units(5, 5, 5), 2,
         Lane::Level,
         "units.json: epochs[0].units.Unit1: the Cave Unit1 enemy (attackRange 5) can stop at"},
        {"the same enemies walking below the trench are seen first", Units(4, 6, 4.5f), 2,
         Lane::Below, ""},
        {"a tower that covers where the enemy stands", Units(4, 6, 4.5f), 12, Lane::Level, ""},
        {"a melee enemy of any range walks up to its target", Units(4, 4, 4, 30), 2, Lane::Below,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = Failure(c.units, Field(c.towerRange, c.lane));
        if (c.message.empty()) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        }
    }
}

TEST(EnemyReach, TheMessageNamesTheUnitTheEpochTheRangesAndWhereItStands) {
    std::string message = Failure(Units(4, 6, 4.5f), Field(2));
    EXPECT_NE(message.find("Cave Unit2 enemy (attackRange 6)"), std::string::npos) << message;
    EXPECT_NE(
        message.find(
            "out of reach of every Cave player unit (attackRange Unit1 4, Unit2 6, Unit3 4.5)"),
        std::string::npos)
        << message;
    EXPECT_NE(message.find("and of the towers (attackRange 2)"), std::string::npos) << message;
    // From (10, -1) towards (-3, 0) it sees the unit at (0, -1) from above.
    EXPECT_NE(message.find(
                  "can stop at (6.35, -0.72), shooting at a unit in the trench at (0.00, -1.00)"),
              std::string::npos)
        << message;
}

TEST(EnemyReach, AnOutReachingSpecialEnemyIsNamedAsSuch) {
    UnitsContent units = Units(4, 4, 4);
    ASSERT_EQ(Failure(units, Field(2, Lane::Below)), "");
    SpecialUnitData tank;
    tank.kind = SpecialKind::CorvaleTank;
    tank.stats = Stats(UnitType::Boss, 7, true);
    tank.stats.size = 1.6f;
    units.specials.push_back(tank);
    std::string message = Failure(units, Field(2, Lane::Below));
    EXPECT_EQ(
        message.rfind(
            "units.json: epochs[0].special.Boss: the Cave Boss enemy (CorvaleTank, attackRange 7)",
            0),
        0u)
        << message;
    // A melee special walks up like any melee enemy.
    tank.stats.projectile.clear();
    units.specials = {tank};
    EXPECT_EQ(Failure(units, Field(2, Lane::Below)), "");
}

TEST(EnemyReach, TheGameDoesNotStartOnContentWithAnEnemyOutOfReach) {
    testing_support::TempDir dir;
    fs::copy(TALGROVE_SOURCE_CONTENT, dir.Path(), fs::copy_options::recursive);
    auto rewrite = [&](const char* name, auto change) {
        json document = json::parse(std::ifstream(dir.Path() / name));
        change(document);
        std::ofstream(dir.Path() / name) << document.dump(1);
    };
    EXPECT_NO_THROW(LoadGameContent(dir.Path()));
    // Without towers, an enemy that shoots from its spawn line reaches
    // every trench while nothing there reaches it.
    rewrite("units.json", [](json& d) { d["epochs"][1]["units"]["Unit3"]["attackRange"] = 40; });
    rewrite("battlefield.json", [](json& d) { d["towers"]["positions"] = json::array(); });
    try {
        LoadGameContent(dir.Path());
        ADD_FAILURE() << "the game loaded an enemy nothing can reach";
    } catch (const ContentError& error) {
        std::string message = error.what();
        EXPECT_EQ(message.rfind((dir.Path() / "units.json").string() + ": epochs[", 0), 0u)
            << message;
        EXPECT_NE(message.find("player unit (attackRange"), std::string::npos) << message;
    }
}

}  // namespace
