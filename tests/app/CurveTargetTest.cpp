/*
 * Checks the target curve for the campaign's difficulty, from its JSON file to a single score.
 * CurveTarget::Read turns the file into bands per level or throws a CurveError, and ReadLevelsCsv
 * reads a campaign's results. CompareCurve lists where the results leave the bands, and
 * CurveDistance folds that list into one number, 0 when nothing is missed.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveTarget.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using talgrove_app::CompareCurve;
using talgrove_app::CurveDistance;
using talgrove_app::CurveError;
using talgrove_app::CurveTarget;
using talgrove_app::ReadLevelsCsv;
using testing_support::TempDir;
using testing_support::WriteText;

struct BadCurve {
    const char* json;
    const char* message;  // what the one message says after the file's name
};

TEST(CurveTarget, EachBadEntryIsOneMessageNamingTheFileAndTheEntry) {
    const BadCurve cases[] = {
        {R"({"levels": [{"levels": "1-3", "firstAttemptWinRate": [0.9, 0.5]}]})",
         "levels[0] (levels 1-3): firstAttemptWinRate: the band's low end 0.900 is above its "
         "high end 0.500"},
        {R"({"levels": [{"levels": "1", "firstAttemptWinRate": [0.5, 1.5]}]})",
         "levels[0] (level 1): firstAttemptWinRate must lie within 0-1"},
        {R"({"levels": [{"levels": "1", "seconds": [10]}]})",
         "levels[0] (level 1): seconds must be a band [low, high]"},
        {R"({"levels": [{"levels": "4-2"}]})",
         "levels[0]: levels \"4-2\" must run from 1 upward, first to last"},
        {R"({"levels": [{"levels": "1-3"}, {"levels": "3-4"}]})",
         "levels[1] (levels 3-4): level 3 already has a band in an earlier block"},
        {R"({"levels": [{"levels": 1, "winRate": [0, 1]}]})",
         "levels[0]: unknown field \"winRate\""},
        {R"({"levels": [{"levels": 1}], "knobs": [{"knob": "enemyHp", "levels": 1, "min": 1,
             "max": 2}]})",
         "knobs[0]: unknown knob \"enemyHp\" (known: enemyHealth, enemyCount, killCoins)"},
        {R"({"levels": [{"levels": 1}], "knobs": [{"knob": "enemyHealth", "levels": "1-2",
             "min": 2, "max": 1}]})",
         "knobs[0] (enemyHealth, levels 1-2): min must be above 0 and max at least min"},
        {R"({"levels": [{"levels": 1}], "profile": {"battle": "clever"}})",
         "profile: battle must be greedy, mixed or idle"},
        {R"({"levels": []})", "levels must be a list of level blocks"},
        {R"({"levels": [)", "is not valid JSON"},
    };
    TempDir dir;
    for (const BadCurve& bad : cases) {
        fs::path file = dir / "curve.json";
        WriteText(file, bad.json);
        try {
            // Read has to throw. If it returns, the failure is recorded and the loop goes on, so
            // one run reports every bad entry that was accepted.
            CurveTarget::Read(file);
            ADD_FAILURE() << "accepted: " << bad.json;
        } catch (const CurveError& error) {
            // The whole text is compared, path included, so a change to the wording of a message
            // has to be made in the table above too.
            EXPECT_EQ(std::string(error.what()), file.string() + ": " + bad.message);
        }
    }
}

// Three levels: a sure win, a wall, a level the run never reached.
const char* kLevelsCsv =
    "level,epoch,reached,first_attempt_win_rate,mean_attempts,worst_attempts,mean_seconds,"
    "p95_seconds,mean_soft,mean_hard,mean_units,mean_base_hp_on_win,walls,stalemates,crashes,"
    "mean_base_hp_share_on_win\n"
    "1,Cave,20,1.000,1.00,1,40.0,50.0,20.0,50.0,3.0,120.0,0,0,0,1.00\n"
    "2,Cave,20,0.500,1.80,4,90.0,120.0,40.0,30.0,6.0,60.0,0,0,0,0.50\n"
    "3,Cave,0,,,,,,,,,,0,0,0,\n";

// Takes one or more level blocks, separated by commas, and puts them in the list of a curve file.
// The folder is deleted on return, so the target must hold all it needs by then.
CurveTarget Target(const std::string& blocks) {
    TempDir dir;
    WriteText(dir / "curve.json", R"({"levels": [)" + blocks + "]}");
    return CurveTarget::Read(dir / "curve.json");
}

TEST(CurveTarget, LevelsInsideTheirBandsMissNothingAndOthersAreListed) {
    TempDir dir;
    WriteText(dir / "levels.csv", kLevelsCsv);
    auto levels = ReadLevelsCsv(dir / "levels.csv");

    // Band ends count as inside: level 1 wins at exactly 1.000 and needs exactly the 1 attempt
    // allowed. The base health bands fit the share column (1.00 and 0.50), not the points (120 and
    // 60). Level 3 was never reached but has no block here, so it isn't missed.
    auto inside = Target(R"({"levels": 1, "firstAttemptWinRate": [0.9, 1], "maxAttempts": 1,
        "seconds": [20, 60], "baseHpOnWin": [0.8, 1]},
        {"levels": 2, "firstAttemptWinRate": [0.35, 0.65], "maxAttempts": 5,
        "baseHpOnWin": [0, 0.7]})");
    EXPECT_TRUE(CompareCurve(inside, levels).empty());
    EXPECT_EQ(CurveDistance(CompareCurve(inside, levels)), 0);

    // Level 1 is too easy (1.000 is above 0.85). Level 2 misses twice: 0.500 is below 0.6, and its
    // worst campaign took 4 attempts where 3 are allowed. Level 3 has a band for seconds but an
    // empty cell, and gives the one miss "not reached" instead.
    auto outside = Target(R"({"levels": "1-2", "firstAttemptWinRate": [0.6, 0.85],
        "maxAttempts": 3}, {"levels": 3, "seconds": [30, 90]})");
    auto misses = CompareCurve(outside, levels);
    std::vector<std::string> seen;
    for (const auto& miss : misses) seen.push_back(std::to_string(miss.level) + ": " + miss.what);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "1: first-attempt win rate 1.000 outside 0.60-0.85",
                        "2: first-attempt win rate 0.500 outside 0.60-0.85",
                        "2: a campaign needed 4 attempts, at most 3 wanted",
                        "3: not reached",
                    }));
    EXPECT_GT(CurveDistance(misses), 0);
}

TEST(CurveTarget, ACloserCurveIsASmallerDistance) {
    TempDir dir;
    auto target = Target(R"({"levels": "1-2", "firstAttemptWinRate": [0.35, 0.65]})");
    // Gives the distance for a win rate of level 1. Level 2 stays at 0.5, inside the band, so only
    // level 1 can move the result. The table has fewer columns than the one above, which the
    // reader must accept.
    auto distanceAt = [&](const std::string& rate1) {
        WriteText(dir / "levels.csv",
                  "level,reached,first_attempt_win_rate,worst_attempts,mean_seconds,walls,"
                  "stalemates,crashes\n1,20," +
                      rate1 + ",1,40,0,0,0\n2,20,0.5,1,40,0,0,0\n");
        return CurveDistance(CompareCurve(target, ReadLevelsCsv(dir / "levels.csv")));
    };
    // The band ends at 0.65, so 1.0 is 0.35 too high, 0.8 is 0.15 too high and 0.6 is inside.
    EXPECT_GT(distanceAt("1.0"), distanceAt("0.8"));
    EXPECT_GT(distanceAt("0.8"), distanceAt("0.6"));
    EXPECT_EQ(distanceAt("0.6"), 0);
}

}  // namespace
