/*
 * Starts the game on stores that hold values it cannot use and checks that it plays on. The
 * parameterized test writes one bad value per case, goes through the upgrade screen and a battle,
 * and expects one log line naming the key and none with an exception. The last test mixes good and
 * bad artifact records and reads back what the game stored. The store must be written and closed
 * before the app opens it, and the log in engine::Debug is shared, so it is cleared before each
 * app starts.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Debug.h"
#include "engine/Prefs.h"

namespace {

using namespace app_testing;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// Key and text go into the store as they stand.
struct StoredCase {
    const char* name;
    const char* key;
    const char* text;
    // googletest finds this by its name and prints "Level = -1" for a failing case in place of raw
    // bytes.
    friend void PrintTo(const StoredCase& c, std::ostream* out) {
        *out << c.key << " = " << c.text;
    }
};

// Returns every match, not just the first, because the tests count them.
std::vector<std::string> LinesWith(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : engine::Debug::Lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// A stored value the game cannot use is read as damaged text: the default
// stays, one line names the key, and the game plays on (a battle, the
// upgrade screen with its prices, the artifacts).
class StoredValuesTest : public ::testing::TestWithParam<StoredCase> {
protected:
    TempDir dir;
    std::ostringstream out;
};

TEST_P(StoredValuesTest, AValueOutsideWhatTheGameCanUseKeepsTheDefaultAndNamesTheKeyOnce) {
    const StoredCase& c = GetParam();
    app_testing::SeedTutorialPassed(dir / "data");
    {
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        // Written first, so a case for one of the three keys below would be overwritten. None of
        // the cases uses them.
        store.SetString(c.key, c.text);
        // Turrets and fence are up, so every price table is read.
        store.SetString("IsStructureUnlockedTurrets", "true");
        store.SetString("IsStructureUnlockedFence", "true");
        store.SetString("coinsSave", "5000");
    }
    engine::Debug::Clear();
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 3));
    ScriptRunner runner(app.world(), 1.f / 60.f, out);
    talgrove_app::Autoplay autoplay;
    talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
    // Opens the upgrade screen and buys an income step before the battle, so a bad level has to
    // get through the price tables and the purchase as well as the fight.
    EXPECT_EQ(RunLines(runner, {"wait 0.5", "click upgradeTab", "wait 0.5",
                                "click Income_upgradeButton", "click battleTab", "wait 0.5",
                                "click startGameButton", "autoplay on", "wait 20"}),
              "");
    // The quotes are part of the search: without them "Level" would also be found in lines about
    // "Total_Level".
    std::string named = "\"" + std::string(c.key) + "\"";
    // Exactly one: none would mean the value was taken silently, more that it was reported at each
    // read.
    EXPECT_EQ(LinesWith(named).size(), 1u) << "lines naming " << named;
    // The message checks for an empty list before taking its first line.
    EXPECT_EQ(LinesWith("Exception").size(), 0u)
        << (LinesWith("Exception").empty() ? "" : LinesWith("Exception")[0]);
    app.Shutdown();
}

// 2147483647 is the largest 32-bit int, so adding one to such a value would overflow. Other cases
// are negative or lie past the end of a table, and the last ones are valid JSON whose entries are
// not usable records.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValuesTest,
    ::testing::Values(
        StoredCase{"NegativeLevel", "Level", "-1"},
        StoredCase{"LastIntLevel", "Level", "2147483647"},
        StoredCase{"LastIntLevelsPlayed", "Total_Level", "2147483647"},
        StoredCase{"LastIntAttempts", "Total_Level_attempts", "2147483647"},
        StoredCase{"NegativeIncomeLevel", "CurrencyIncomeLevelsIncome", "-1"},
        StoredCase{"IncomeLevelPastItsTable", "CurrencyIncomeLevelsIncome", "11"},
        StoredCase{"LastIntTurretsLevel", "CurrencyIncomeLevelsTurrets", "2147483647"},
        StoredCase{"NegativeFenceLevel", "CurrencyIncomeLevelsFence", "-5"},
        StoredCase{"LastIntEvolutionPoints", "evolutionPoints", "2147483647"},
        StoredCase{"NegativeEvolutionPoints", "evolutionPoints", "-3"},
        StoredCase{"LastIntDefeats", "defeatLevelCount", "2147483647"},
        StoredCase{"LastIntUnitLevel", "Unit1hp_level", "2147483647"},
        StoredCase{"ArtifactOfUnknownType", "artifactsSave",
                   R"([{"type":99,"level":0,"count":0,"amountForUpgrade":2}])"},
        StoredCase{"ArtifactLevelPastItsTable", "artifactsSave",
                   R"([{"type":0,"level":99,"count":0,"amountForUpgrade":2}])"},
        StoredCase{"ArtifactLastIntLevel", "artifactsSave",
                   R"([{"type":1,"level":2147483647,"count":0,"amountForUpgrade":2}])"},
        StoredCase{"ArtifactNegativeCount", "artifactsSave",
                   R"([{"type":2,"level":0,"count":-4,"amountForUpgrade":2}])"},
        StoredCase{"ArtifactListOfNumbers", "artifactsSave", "[1,2,3]"},
        StoredCase{"ArtifactListOfNull", "artifactsSave", "[null]"},
        StoredCase{"ArtifactEmptyRecord", "artifactsSave", "[{}]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Good records survive the bad ones beside them, and a type stored twice counts once.
TEST(StoredArtifactsTest, BadRecordsAndRepeatsAreLeftOutAndTheRestKept) {
    TempDir dir;
    app_testing::SeedTutorialPassed(dir / "data");
    {
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        // Six entries in one list, joined from three raw strings. Two are kept; the other four
        // show up in the log as two groups of two.
        store.SetString(
            "artifactsSave",
            R"([{"type":0,"level":1,"count":1,"amountForUpgrade":3},7,{},)"
            R"({"type":0,"level":2,"count":0,"amountForUpgrade":3},)"
            R"({"type":4,"level":0,"count":1,"amountForUpgrade":2},{"type":99,"level":0}])");
    }
    engine::Debug::Clear();
    {
        GameApp app(HeadlessOptions(dir / "data", ContentDir(), 3));
        std::ostringstream out;
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        EXPECT_EQ(
            RunLines(runner, {"frames 2", "expect log left out 2 entries that are not records",
                              "expect log left out 2 records"}),
            "");
        app.Shutdown();
    }
    // Opened after the app is gone, so this reads what the game itself wrote back.
    engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
    // Of the two records with type 0 the first stays, with level 1, not the later one with level
    // 2. The comparison is by text, so the order of the fields counts too.
    EXPECT_EQ(store.GetString("artifactsSave"),
              R"([{"type":0,"level":1,"count":1,"amountForUpgrade":3},)"
              R"({"type":4,"level":0,"count":1,"amountForUpgrade":2}])");
}

}  // namespace
