/*
 * Checks that the shipped battlefield content loads with usable values and that edited copies of
 * it are refused with an exact message. Both tests of bad content run a table of cases through
 * Failure, which parses the shipped file anew, lets the case change the JSON in memory and returns
 * the reader's error text. Nothing is written to disk, so the cases cannot affect one another.
 * Each case table is followed by a change that must still read, so a reader that refused
 * everything would fail too.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/data/BattlefieldContent.h"

namespace {

namespace fs = std::filesystem;
using namespace Talgrove;
using nlohmann::json;

const fs::path kFile = fs::path(TALGROVE_SOURCE_CONTENT) / "battlefield.json";

// Parses the file afresh on each call, so a caller can edit the result freely.
json Shipped() {
    std::ifstream in(kFile);
    return json::parse(in);
}

// What reading the changed file reports, or "" when it reads.
std::string Failure(const std::function<void(json&)>& change) {
    json document = Shipped();
    change(document);
    try {
        // The document comes from memory; the path passed along is what the error messages begin
        // with. Only ContentError is caught, so another exception, such as a JSON type error from
        // a bad edit, fails the test instead of passing as a message.
        ReadBattlefield(ContentReader(kFile, document));
    } catch (const ContentError& error) {
        return error.what();
    }
    return "";
}

TEST(BattlefieldContentTest, TheShippedFileHasEveryEpochsBaseAndPrices) {
    BattlefieldContent field = LoadBattlefield(TALGROVE_SOURCE_CONTENT);
    EXPECT_GE(field.enemySpawnPositions, 2);
    ASSERT_EQ(field.trenches.size(), 2u);
    // Asserted rather than expected, because the loop below dereferences spawnCosts.
    ASSERT_TRUE(field.spawnCosts);
    for (Epoch epoch : AllValues<Epoch>()) {
        SCOPED_TRACE(std::string(ToString(epoch)));
        EXPECT_GT(field.baseHealthPoints[static_cast<std::size_t>(epoch)], 0.f);
        for (UnitType type : {UnitType::Unit1, UnitType::Unit2, UnitType::Unit3})
            EXPECT_GT(field.spawnCosts->GetSpawnCost(epoch, type), 0u);
    }
    // The values are the file's, whatever the designers set them to.
    json document = Shipped();
    // Compares against a second, direct parse, so changing a price or hit points in the file needs
    // no change here.
    EXPECT_EQ(field.spawnCosts->GetSpawnCost(Epoch::Greek, UnitType::Unit2),
              document["spawnCosts"]["Greek"]["Unit2"].get<std::uint32_t>());
    EXPECT_EQ(field.baseHealthPoints[static_cast<std::size_t>(Epoch::Future)],
              document["base"]["healthPoints"]["Future"].get<float>());
}

TEST(BattlefieldContentTest, ContentThatCannotWorkIsRejectedNamingTheFileAndTheEntry) {
    const std::string file = kFile.string() + ": ";
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::string message;
    };
    // Each change breaks one entry and leaves the rest as shipped, so the message can only come
    // from that entry. Zero is tried beside a negative number for base hit points because the
    // limit is above 0, while a price is only tried below 0.
    const Case cases[] = {
        {"one spawn point", [](json& d) { d["enemySpawn"]["positions"] = 1; },
         "enemySpawn.positions: needs at least two spawn points"},
        {"no spawn points", [](json& d) { d["enemySpawn"]["positions"] = 0; },
         "enemySpawn.positions: needs at least two spawn points"},
        {"an epoch without prices", [](json& d) { d["spawnCosts"].erase("WW2"); },
         "spawnCosts.WW2: missing"},
        {"a buyable type without a price", [](json& d) { d["spawnCosts"]["Cave"].erase("Unit3"); },
         "spawnCosts.Cave.Unit3: missing"},
        {"a negative price", [](json& d) { d["spawnCosts"]["Future"]["Unit1"] = -1; },
         "spawnCosts.Future.Unit1: cannot be negative"},
        {"zero base hit points", [](json& d) { d["base"]["healthPoints"]["Greek"] = 0; },
         "base.healthPoints.Greek: must be above 0"},
        {"negative base hit points", [](json& d) { d["base"]["healthPoints"]["Future"] = -5; },
         "base.healthPoints.Future: must be above 0"},
        {"an epoch without base hit points",
         [](json& d) { d["base"]["healthPoints"].erase("Modernity"); },
         "base.healthPoints.Modernity: missing"},
        {"one trench", [](json& d) { d["trenches"].erase(1); },
         "trenches: expected the first trench and the fallback trench"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Equality, not a search: the path, the entry and the wording must all match, so rewording
        // a message in the reader means editing these tables.
        EXPECT_EQ(Failure(c.change), file + c.message);
    }
    EXPECT_EQ(Failure([](json&) {}), "");
}

TEST(BattlefieldContentTest, AStructureLevelThatDoesNothingIsRejected) {
    const std::string file = kFile.string() + ": ";
    // Builds a level table with one upgrade: table(0, 50) gives {"default": 0, "values": [50]}. A
    // bad first argument is therefore reported at "default" and a bad second one at "values[0]".
    auto table = [](double first, double second) {
        return json{{"default", first}, {"values", {second}}};
    };
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"a fence that falls to the first blow once bought",
         [&](json& d) { d["fence"]["hp"] = table(0, 50); },
         "fence.hp.default: a level with 0 hit points does nothing"},
        {"a fence level-up to nothing", [&](json& d) { d["fence"]["hp"] = table(50, 0); },
         "fence.hp.values[0]: a level with 0 hit points does nothing"},
        {"towers that never hurt before their first upgrade",
         [&](json& d) { d["towers"]["damage"] = table(0, 5); },
         "towers.damage.default: a level with 0 damage does nothing"},
        {"towers with negative damage", [&](json& d) { d["towers"]["damage"] = table(5, -1); },
         "towers.damage.values[0]: a level with -1 damage does nothing"},
        {"towers that shoot once and never again",
         [&](json& d) { d["towers"]["attacksInSec"] = table(0, 1); },
         "towers.attacksInSec.default: a level with 0 attacks per second does nothing"},
        {"an income building that pays nothing", [&](json& d) { d["income"] = table(2, 0); },
         "income.values[0]: a level with 0 income per second does nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(c.change), file + c.message);
    }
    // The smallest useful levels still read. The 0.5 attacks per second shows that the limit is
    // above 0, not at least 1.
    EXPECT_EQ(Failure([&](json& d) {
                  d["fence"]["hp"] = table(1, 2);
                  d["towers"]["damage"] = table(1, 2);
                  d["towers"]["attacksInSec"] = table(0.5, 1);
                  d["income"] = table(1, 2);
              }),
              "");
}

}  // namespace
