/*
 * Checks the shipped unit figures and the faults reported for broken ones. The first two tests
 * hold balance rules over the loaded content, such as growth from epoch to epoch and the role of
 * each type, so a tuning change can fail them although the file is well formed. The fault test
 * edits an in-memory copy of the real file through Failure and compares messages. The last test
 * goes through LoadUnits on a temporary folder, because a missing or unparsable file cannot be
 * shown with a parsed document.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "game/data/Content.h"
#include "game/data/UnitsContent.h"

namespace {

namespace fs = std::filesystem;
using namespace Talgrove;
using nlohmann::json;

const fs::path kContent = TALGROVE_SOURCE_CONTENT;

// Read anew for each call, so one case's edits never reach the next.
json RealUnits() {
    std::ifstream in(kContent / "units.json");
    return json::parse(in);
}

// The message of reading the changed file, or "" when it reads.
std::string Failure(const std::function<void(json&)>& change) {
    json document = RealUnits();
    change(document);
    try {
        // The path is given only with the document already parsed, so it serves the messages here;
        // the edited JSON never touches the disk.
        ReadUnits(kContent / "units.json", document);
    } catch (const ContentError& error) {
        return error.what();
    }
    return "";
}

TEST(UnitsContent, TheShippedFileHasEveryEpochAndTypeAndLaterEpochsAreStronger) {
    UnitsContent content = LoadUnits(kContent);
    // Adding an epoch or a unit type changes this number.
    EXPECT_EQ(content.units.size(), 40u);
    for (UnitType type : AllValues<UnitType>()) {
        SCOPED_TRACE(std::string(ToString(type)));
        // Starts at 1 because each epoch is compared with the one before it. This relies on the
        // enum listing the epochs from earliest to latest.
        for (int e = 1; e < EnumCount<Epoch>(); ++e) {
            const UnitStats* before = content.Find(static_cast<Epoch>(e - 1), type);
            const UnitStats* now = content.Find(static_cast<Epoch>(e), type);
            // Stops before the null pointers would be dereferenced below.
            ASSERT_TRUE(before && now);
            EXPECT_GT(now->healthPoints, before->healthPoints);
            // Compares damage per second, not damage alone: 10 damage at 0.5 attacks per second
            // gives 5 and beats 4 damage at 1 per second, so a later unit may strike more slowly.
            EXPECT_GT(now->attackDamage * now->attacksInSec,
                      before->attackDamage * before->attacksInSec);
        }
    }
}

TEST(UnitsContent, EachTypeKeepsItsRoleInEveryEpoch) {
    UnitsContent content = LoadUnits(kContent);
    for (Epoch epoch : AllValues<Epoch>()) {
        SCOPED_TRACE(std::string(ToString(epoch)));
        const auto& u1 = *content.Find(epoch, UnitType::Unit1);
        const auto& u2 = *content.Find(epoch, UnitType::Unit2);
        const auto& u3 = *content.Find(epoch, UnitType::Unit3);
        const auto& melee = *content.Find(epoch, UnitType::UnitMelee);
        const auto& boss = *content.Find(epoch, UnitType::Boss);
        // An empty projectile name is what marks a unit as fighting up close, so the three ranged
        // types must name one and the other two must not.
        for (const UnitStats* ranged : {&u1, &u2, &u3}) EXPECT_FALSE(ranged->projectile.empty());
        EXPECT_TRUE(melee.projectile.empty());
        EXPECT_TRUE(boss.projectile.empty());
        // Never shorter: an archer out of reach of the warrior stalls the battle when only the
        // warrior is bought.
        EXPECT_GE(u2.attackRange, u1.attackRange);
        // The third type is the one with splash damage and a curved shot, while the first type's
        // shot must not be ballistic. The second type's shot is left open here.
        EXPECT_TRUE(u3.isSplashDamage);
        EXPECT_TRUE(content.FindProjectile(u3.projectile)->isBallistic);
        EXPECT_FALSE(content.FindProjectile(u1.projectile)->isBallistic);
        // Strictly more than both ranged types together: with 50 and 40 hit points, a melee unit
        // needs more than 90.
        EXPECT_GT(melee.healthPoints, u1.healthPoints + u2.healthPoints);
        EXPECT_LT(melee.attackRange, 1.5f);
        EXPECT_GT(boss.healthPoints, 2 * melee.healthPoints);
        for (const UnitStats* stats : {&u1, &u2, &u3, &melee, &boss}) {
            // Bounds shared by all five types. Together with the limit of 1.5 above, the melee
            // range must lie from 1.2 up to but not including 1.5.
            EXPECT_GE(stats->attackRange, 1.2f);
            EXPECT_LE(stats->attackRange, 6.f);
            EXPECT_GE(stats->movementSpeed, 0.9f);
            EXPECT_LE(stats->movementSpeed, 2.2f);
        }
    }
}

TEST(UnitsContent, FaultsNameTheFileAndTheEntry) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        std::string expected;
    };
    // The edits rely on the shipped file's layout, such as projectiles named shell and rock and
    // Greek as the second epoch, so renaming or reordering those means adapting the cases. A
    // duplicate epoch is reported at its second appearance, and a missing one at the list as a
    // whole, because it has no index of its own.
    const Case cases[] = {
        {"an epoch missing", [](json& d) { d["epochs"].erase(1); },
         "epochs: no entry for epoch Greek"},
        {"an epoch twice", [](json& d) { d["epochs"][2]["epoch"] = "Cave"; },
         "epochs[2].epoch: epoch Cave twice"},
        {"a type missing", [](json& d) { d["epochs"][3]["units"].erase("Unit2"); },
         "epochs[3].units.Unit2: missing"},
        {"an unknown type", [](json& d) { d["epochs"][0]["units"]["Unit9"] = json::object(); },
         "epochs[0].units.Unit9: \"Unit9\" is not a unit type"},
        {"an unknown epoch", [](json& d) { d["epochs"][0]["epoch"] = "Stone"; },
         "epochs[0].epoch: \"Stone\" is not a known name"},
        {"negative hit points",
         [](json& d) { d["epochs"][0]["units"]["Unit1"]["healthPoints"] = -5; },
         "epochs[0].units.Unit1.healthPoints: must be greater than 0, not -5"},
        {"a rate of zero", [](json& d) { d["epochs"][4]["units"]["Boss"]["attacksInSec"] = 0; },
         "epochs[4].units.Boss.attacksInSec: must be greater than 0"},
        {"a number as text",
         [](json& d) { d["epochs"][0]["units"]["UnitMelee"]["attackRange"] = "far"; },
         "epochs[0].units.UnitMelee.attackRange: expected a number"},
        {"fractional coins",
         [](json& d) { d["epochs"][0]["units"]["Unit1"]["coinsPerKill"] = 2.5; },
         "epochs[0].units.Unit1.coinsPerKill: expected a whole number"},
        {"a hit after the swing",
         [](json& d) { d["epochs"][0]["units"]["Unit1"]["attack"]["hitTime"] = 9; },
         "epochs[0].units.Unit1.attack.hitTime: must be at least 0 and at most 0.5, not 9"},
        {"an unknown projectile",
         [](json& d) { d["epochs"][0]["units"]["Unit3"]["projectile"] = "catapult"; },
         "epochs[0].units.Unit3.projectile: no projectile named \"catapult\""},
        {"a splash without area",
         [](json& d) { d["epochs"][0]["units"]["Unit3"]["splash"].erase("area"); },
         "epochs[0].units.Unit3.splash.area: missing"},
        {"a ballistic shot without curve",
         [](json& d) { d["projectiles"]["shell"].erase("xCurve"); },
         "projectiles.shell.xCurve: missing"},
        {"curve keys out of order",
         [](json& d) { d["projectiles"]["shell"]["xCurve"]["keys"][1]["time"] = 0; },
         "projectiles.shell.xCurve.keys[1].time: key times must increase strictly"},
        {"an unknown effect", [](json& d) { d["projectiles"]["rock"]["hitEffect"] = "boom"; },
         "projectiles.rock.hitEffect: no effect named \"boom\""},
        {"a walk clip of no length", [](json& d) { d["clips"]["walk"] = 0; },
         "clips.walk: must be greater than 0, not 0"},
        {"no clips", [](json& d) { d.erase("clips"); }, "clips: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = Failure(c.change);
        // Both checks search within the message, since some expected texts give only part of it:
        // the zero rate leaves out the offending value that the negative hit points include.
        EXPECT_NE(message.find((kContent / "units.json").string() + ": "), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // The unedited file must read, otherwise the cases above could fail for a reason other than
    // their own edit.
    EXPECT_EQ(Failure([](json&) {}), "");
}

TEST(UnitsContent, AMissingOrBrokenFileStopsWithItsName) {
    testing_support::TempDir temp;
    const fs::path& dir = temp.Path();
    try {
        LoadUnits(dir);
        // ADD_FAILURE records the failure but lets the test go on, so the broken file below is
        // tried even if this half fails.
        ADD_FAILURE() << "loaded a missing file";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("units.json: cannot be read"), std::string::npos);
    }
    // JSON cut off in the middle of an array: the file can be opened but not parsed, which must
    // give a different message from a missing one.
    std::ofstream(dir / "units.json") << "{ \"epochs\": [";
    try {
        LoadUnits(dir);
        ADD_FAILURE() << "loaded a broken file";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("units.json: not valid JSON"), std::string::npos);
    }
}

}  // namespace
