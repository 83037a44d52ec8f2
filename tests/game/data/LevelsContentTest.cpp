/*
 * Checks how levels.json is read: the values that arrive in LevelsContent, the defaults for absent
 * settings, and the error text for faulty files. The fixture gives each test its own temporary
 * folder; Write puts a levels.json there and LoadLevels reads it back, so the whole path from disk
 * is covered. Levels and kWave assemble the JSON text from small pieces. One test loads the
 * shipped content instead and checks only that it is playable, not its exact numbers.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ShippedContent.h"
#include "TempDir.h"
#include "game/data/Content.h"

namespace {

namespace fs = std::filesystem;
using namespace Talgrove;

// A fresh content folder per test, removed afterwards.
class LevelsContentTest : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // LoadLevels opens the file.
    void Write(const std::string& text) { std::ofstream(dir / "levels.json") << text; }

    // The message of the load's failure, or "" when it loads.
    std::string Failure(const std::string& text) {
        Write(text);
        try {
            LoadLevels(dir);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }

    // Must stay declared before dir: members are initialised in declaration order, and dir takes
    // its value from temp.Path().
    testing_support::TempDir temp;
    fs::path dir = temp.Path();
};

// The smallest wave that loads. It is a plain pointer, so joining it to a literal needs a
// std::string on one side of the plus.
constexpr const char* kWave = R"({"units":[{"epoch":"Cave","type":"Unit1","count":1}]})";

// The extra text goes in front of "levels" and must bring its own trailing comma, as in
// "levelLoopStart":1, with the comma included.
std::string Levels(const std::string& levels, const std::string& extra = "") {
    return R"({"timeToSpawnNextWave":2.5,)" + extra + R"("levels":[)" + levels + "]}";
}

TEST_F(LevelsContentTest, ReadsLevelsWavesGroupsBoostersAndSettings) {
    // Two levels: the first has a booster wave and a plain wave, the second a single plain wave.
    // The booster wave holds a group with count 0, which is legal because the group beside it has
    // units, and which still counts as one of the two groups read.
    Write(
        Levels(R"({"waves":[{"booster":"Meteor","units":[{"epoch":"Greek","type":"Boss","count":2},
                                                         {"epoch":"Cave","type":"Unit1","count":0}]},)" +
                   std::string(kWave) + "]}," + R"({"waves":[)" + kWave + "]}",
               R"("levelLoopStart":1,)"));
    LevelsContent content = LoadLevels(dir);
    ASSERT_TRUE(content.waves);
    EXPECT_EQ(content.waves->GetLevelsAmount(), 2);
    EXPECT_EQ(content.waves->WavesCount(0), 2);
    EXPECT_EQ(content.waves->GetBoosterOnWave(0, 0), Boosters::Meteor);
    EXPECT_EQ(content.waves->GetBoosterOnWave(0, 1), Boosters::None);
    EXPECT_EQ(content.waves->GetUnits(0, 0).size(), 2u);
    EXPECT_EQ(content.waves->GetUnits(0, 0)[0].epoch, Epoch::Greek);
    EXPECT_EQ(content.waves->GetUnits(0, 0)[0].type, UnitType::Boss);
    // With two levels the valid indexes are 0 and 1, so this is the highest loop start that loads.
    EXPECT_EQ(content.levelLoopStart, 1);
    EXPECT_FLOAT_EQ(content.timeToSpawnNextWave, 2.5f);
    // Without the designer's scales a level's enemies keep their epoch's figures.
    EXPECT_FLOAT_EQ(content.waves->GetLevel(0).enemyHealthScale, 1);
    EXPECT_FLOAT_EQ(content.waves->GetLevel(0).killCoinsScale, 1);
}

TEST_F(LevelsContentTest, ReadsALevelsEnemyScales) {
    Write(Levels(R"({"enemyHealthScale":1.75,"killCoinsScale":0.5,"waves":[)" + std::string(kWave) +
                 "]}"));
    LevelsContent content = LoadLevels(dir);
    EXPECT_FLOAT_EQ(content.waves->GetLevel(0).enemyHealthScale, 1.75f);
    EXPECT_FLOAT_EQ(content.waves->GetLevel(0).killCoinsScale, 0.5f);
}

TEST_F(LevelsContentTest, TheShippedLevelsLoad) {
    fs::path source = testing_support::ShippedContent();
    LevelsContent content = LoadLevels(source);
    ASSERT_GT(content.waves->GetLevelsAmount(), 0);
    // The loop start is an index into the levels, so it must stay below their number.
    EXPECT_LT(content.levelLoopStart, content.waves->GetLevelsAmount());
    for (int level = 0; level < content.waves->GetLevelsAmount(); ++level)
        EXPECT_GT(content.waves->ReturnWholeAmountOfUnitsInLevel(level), 0) << level;
}

// One message naming the file, the entry and what is wrong.
TEST_F(LevelsContentTest, FaultsAreReportedByFileAndEntry) {
    struct Case {
        std::string text;
        std::string entry;
    };
    // One valid level. Put in front of a broken one, it shows that the reported index is that of
    // the faulty level, not always 0.
    const std::string one = R"({"waves":[)" + std::string(kWave) + "]}";
    // Several cases sit just past a limit. A loop start of 1 with one level points beyond the end;
    // a wave whose only group has count 0 is as empty as one without groups. Cut to 32 bits,
    // 4294967296 would become 0 and 4294967297 would become 1, both acceptable values, so these
    // must be caught before narrowing.
    const Case cases[] = {
        {Levels(""), "levels"},
        {R"({"timeToSpawnNextWave":1})", "levels"},
        {Levels(R"({"waves":[]})"), "levels[0]"},
        {Levels(one + R"(,{"waves":[)" + kWave + R"(,{"units":[]}]})"), "levels[1].waves[1]"},
        {Levels(one + R"(,{"waves":[{"units":[{"epoch":"Cave","type":"Unit1","count":0}]}]})"),
         "levels[1].waves[0]"},
        {Levels(R"({"waves":[{"units":[{"epoch":"Cave","type":"Unit1","count":-1}]}]})"),
         "levels[0].waves[0].units[0].count"},
        {Levels(R"({"waves":[{"units":[{"epoch":"Stone","type":"Unit1","count":1}]}]})"),
         "levels[0].waves[0].units[0].epoch"},
        {Levels(R"({"waves":[{"booster":"Nuke","units":[]}]})"), "levels[0].waves[0].booster"},
        {Levels(one, R"("levelLoopStart":1,)"), "levelLoopStart"},
        {Levels(one, R"("levelLoopStart":-1,)"), "levelLoopStart"},
        {Levels(one, R"("levelLoopStart":"0",)"), "levelLoopStart"},
        {Levels(one, R"("levelLoopStart":0.5,)"), "levelLoopStart"},
        // Whole numbers beyond 32 bits must not wrap into a valid value.
        {Levels(one, R"("levelLoopStart":4294967296,)"), "levelLoopStart"},
        {Levels(R"({"waves":[{"units":[{"epoch":"Cave","type":"Unit1","count":4294967297}]}]})"),
         "levels[0].waves[0].units[0].count"},
        {"{\"levels\": [", "not valid JSON"},
        {Levels(R"({"enemyHealthScale":0,"waves":[)" + std::string(kWave) + "]}"),
         "levels[0].enemyHealthScale"},
        {Levels(one + R"(,{"killCoinsScale":-1,"waves":[)" + kWave + "]}"),
         "levels[1].killCoinsScale"},
        {Levels(R"({"killCoinsScale":"2","waves":[)" + std::string(kWave) + "]}"),
         "levels[0].killCoinsScale"},
    };
    for (const auto& c : cases) {
        std::string message = Failure(c.text);
        // Stops at the first text that loads, since there is no message left to examine.
        ASSERT_FALSE(message.empty()) << "loaded: " << c.text;
        EXPECT_NE(message.find((dir / "levels.json").string()), std::string::npos) << message;
        // Only the entry's path is searched for, so the wording after it may change freely.
        EXPECT_NE(message.find(c.entry), std::string::npos)
            << "wanted " << c.entry << " in: " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST_F(LevelsContentTest, AMissingFileIsNamed) {
    try {
        LoadLevels(dir / "nowhere");
        // Reached only when nothing was thrown; without it the test would pass on a load that
        // succeeds.
        FAIL() << "loaded a missing file";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find((dir / "nowhere" / "levels.json").string()),
                  std::string::npos);
    }
}

}  // namespace
