/*
 * Runs the campaign simulator on small made-up campaigns and checks the reports it leaves behind.
 * A test builds a content folder, sets the options, runs the simulator and reads back levels.csv,
 * battles.jsonl and the summary. Most campaigns use a level that can't be won, which fixes the
 * number of battles per seed and lets files be compared byte for byte across job counts and
 * shards. Other tests break something on purpose, such as a worker process, a shard folder, an
 * option or gnuplot, and check what the run reports and what it leaves on disk.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "Simulator.h"
#include "engine/Prefs.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;
using talgrove_app::BattleRecord;
using talgrove_app::SimulateOptions;

// Makes a wave with a single group of units: Wave("Cave", "Unit1", 2) gives {"units": [{"epoch":
// "Cave", "type": "Unit1", "count": 2}]}. The innermost extra braces are what make "units" an
// array of objects.
nlohmann::json Wave(const std::string& epoch, const std::string& type, int count) {
    return {{"units", {{{"epoch", epoch}, {"type", type}, {"count", count}}}}};
}

// The game's content with levels of our own (and, for some, changed units).
class SimulatorTest : public ::testing::Test {
protected:
    // Builds a content folder that differs from the real one in its levels and, if a change is
    // given, in its units. The counter gives each call its own folder, so one test can hold
    // several fixtures.
    fs::path Fixture(const nlohmann::json& levels,
                     const std::function<void(nlohmann::json&)>& changeUnits = {}) {
        fs::path dir = temp / ("content" + std::to_string(fixtures++));
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(ContentDir())) {
            // The top-level files are copied because levels.json, and sometimes units.json, is
            // rewritten below; through a link the write would reach the real content. Links are
            // made to absolute paths, since a relative one would be resolved from the fixture's
            // folder.
            fs::path target = dir / entry.path().filename();
            // Sprites and sounds are only read: a link is enough.
            if (entry.is_directory())
                fs::create_directory_symlink(fs::absolute(entry.path()), target);
            else
                fs::copy_file(entry.path(), target);
        }
        nlohmann::json file = {
            {"timeToSpawnNextWave", 2}, {"levelLoopStart", 0}, {"levels", levels}};
        WriteText(dir / "levels.json", file.dump(1));
        if (changeUnits) {
            auto units = nlohmann::json::parse(ReadText(dir / "units.json"));
            changeUnits(units);
            WriteText(dir / "units.json", units.dump(1));
        }
        return dir;
    }

    // Three levels; the second sends the far future against a cave army.
    fs::path WallFixture() {
        // The third level is as easy as the first, so if a campaign got past the second level by
        // mistake it would show up as a battle on level 3.
        nlohmann::json easy = {{"waves", {Wave("Cave", "Unit1", 2)}}};
        nlohmann::json hopeless = {
            {"waves", {Wave("Future", "Boss", 12), Wave("Future", "Unit3", 20)}}};
        return Fixture({easy, hopeless, easy});
    }

    // Two attempts per level keep a lost campaign short: with the wall fixture a seed plays level
    // 1 once and level 2 twice, three battles in all.
    SimulateOptions Options(const fs::path& content, const std::string& out) {
        SimulateOptions options;
        options.contentDir = content;
        options.out = temp / out;
        options.progress = SimulateOptions::Progress::None;
        options.maxAttempts = 2;
        options.battleLimit = 120;
        return options;
    }

    // Returns the simulator's exit code and keeps its log for the checks and their messages. When
    // the simulator throws, the error passes through and the summary keeps its earlier text.
    int Run(const SimulateOptions& options) {
        std::ostringstream log;
        int code = talgrove_app::Simulate(options, log);
        summary = log.str();
        return code;
    }

    std::vector<BattleRecord> Battles(const fs::path& out) {
        std::vector<BattleRecord> records;
        for (const std::string& line : Lines(ReadText(out / "battles.jsonl")))
            records.push_back(BattleRecord::FromJson(line));
        return records;
    }

    // levels.csv by level number: the columns by name.
    std::map<int, std::map<std::string, std::string>> Levels(const fs::path& out) {
        auto lines = Lines(ReadText(out / "levels.csv"));
        auto split = [](const std::string& line) {
            std::vector<std::string> cells;
            std::stringstream in(line);
            for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
            // getline gives no cell after a final comma: "3,0," would split into two cells and
            // lose the empty third one. Adding it back keeps the last column present when it has
            // no value.
            if (!line.empty() && line.back() == ',') cells.emplace_back();
            return cells;
        };
        std::map<int, std::map<std::string, std::string>> rows;
        auto names = split(lines.at(0));
        for (std::size_t i = 1; i < lines.size(); ++i) {
            auto cells = split(lines[i]);
            // Rows are keyed by the number in their first cell, so tests can look a level up
            // directly and a campaign that starts late has a first key above 1.
            auto& row = rows[std::stoi(cells.at(0))];
            for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c)
                row[names[c]] = cells[c];
        }
        return rows;
    }

    TempDir temp;
    int fixtures = 0;
    std::string summary;
};

TEST_F(SimulatorTest, AnUnwinnableLevelIsAWallAndTheCampaignStopsThere) {
    auto options = Options(WallFixture(), "wall");
    options.seeds = 2;
    options.jobs = 2;
    ASSERT_EQ(Run(options), 0) << summary;

    auto levels = Levels(options.out);
    ASSERT_EQ(levels.size(), 3u);
    // Both seeds reach levels 1 and 2, both stop at level 2, and nobody sees level 3, which still
    // gets its row with a count of 0.
    EXPECT_EQ(levels[1]["reached"], "2");
    EXPECT_EQ(levels[1]["first_attempt_win_rate"], "1.000");
    EXPECT_EQ(levels[1]["walls"], "0");
    EXPECT_EQ(levels[2]["reached"], "2");
    EXPECT_EQ(levels[2]["first_attempt_win_rate"], "0.000");
    EXPECT_EQ(levels[2]["walls"], "2");
    EXPECT_EQ(levels[2]["mean_attempts"], "") << "nobody passed it";
    EXPECT_EQ(levels[3]["reached"], "0");

    auto battles = Battles(options.out);
    ASSERT_EQ(battles.size(), 6u);  // per seed: level 1, then level 2 twice
    for (const BattleRecord& battle : battles) {
        EXPECT_EQ(battle.result, battle.level == 1 ? "victory" : "defeat") << battle.ToJson();
        EXPECT_GT(battle.seconds, 0);
    }
    // Attempts count from 1, and the last line of the file is the last campaign's second defeat.
    EXPECT_EQ(battles.back().level, 2);
    EXPECT_EQ(battles.back().attempt, 2);
    EXPECT_NE(summary.find("level 2: 2 of 2 campaigns lost it 2 times"), std::string::npos)
        << summary;
    EXPECT_EQ(ReadText(options.out / "summary.txt"), summary);
    // The chart, when gnuplot is there to draw it.
    EXPECT_NE(ReadText(options.out / "report.gnuplot").find("levels.csv"), std::string::npos);
    // The gnuplot script is written either way; the drawn charts are checked just where the
    // program is installed.
    if (std::system("command -v gnuplot > /dev/null") == 0) {
        EXPECT_NE(ReadText(options.out / "report.svg").find("<svg"), std::string::npos);
        EXPECT_GT(fs::file_size(options.out / "report.png"), 1000u);
    }
}

TEST_F(SimulatorTest, TheSameSeedsGiveTheSameFilesWhateverTheJobs) {
    fs::path content = WallFixture();
    std::vector<std::string> csv, jsonl;
    // The first two runs differ in their job count, the last two in nothing, so a failure tells an
    // effect of parallel work from plain randomness.
    for (auto [jobs, out] : {std::pair{1, "one"}, std::pair{4, "four"}, std::pair{4, "again"}}) {
        auto options = Options(content, out);
        options.seeds = 4;
        options.seed = 11;
        options.jobs = jobs;
        options.battle = "mixed";
        ASSERT_EQ(Run(options), 0) << summary;
        csv.push_back(ReadText(options.out / "levels.csv"));
        jsonl.push_back(ReadText(options.out / "battles.jsonl"));
    }
    EXPECT_FALSE(jsonl[0].empty());
    // Four seeds with three battles each.
    EXPECT_EQ(Lines(jsonl[0]).size(), 12u);
    EXPECT_EQ(csv[0], csv[1]);
    EXPECT_EQ(csv[1], csv[2]);
    EXPECT_EQ(jsonl[0], jsonl[1]);
    EXPECT_EQ(jsonl[1], jsonl[2]);
}

TEST_F(SimulatorTest, MergedShardsWriteWhatOneRunWrites) {
    fs::path content = WallFixture();
    auto whole = Options(content, "whole");
    whole.seeds = 3;
    whole.jobs = 3;
    ASSERT_EQ(Run(whole), 0) << summary;
    std::vector<fs::path> parts;
    // Shard 2 runs first and is passed to the merge first, so equal files below also show that the
    // order of the folders doesn't matter.
    for (int shard : {2, 1}) {
        auto options = Options(content, "shard" + std::to_string(shard));
        options.seeds = 3;
        options.jobs = 2;
        options.shard = shard;
        options.shards = 2;
        ASSERT_EQ(Run(options), 0) << summary;
        parts.push_back(options.out);
    }
    // Seeds are dealt out in turn: of seeds 1 to 3, shard 1 of 2 gets 1 and 3, and at three
    // battles each that makes six lines.
    EXPECT_EQ(Lines(ReadText(parts[1] / "battles.jsonl")).size(), 6u) << "seeds 1 and 3";
    std::ostringstream log;
    ASSERT_EQ(talgrove_app::MergeSimulations(parts, temp / "merged", log), 0) << log.str();
    for (const char* file : {"levels.csv", "battles.jsonl"})
        EXPECT_EQ(ReadText(temp / "merged" / file), ReadText(whole.out / file)) << file;
    // The summary differs only in its measured speed.
    auto withoutSpeed = [](const std::string& text) {
        return text.substr(0, text.find("Speed: "));
    };
    EXPECT_EQ(withoutSpeed(ReadText(temp / "merged" / "summary.txt")),
              withoutSpeed(ReadText(whole.out / "summary.txt")));

    // A shard missing, or one given twice, is refused.
    EXPECT_THROW(talgrove_app::MergeSimulations({parts[0]}, temp / "bad", log),
                 talgrove_app::SimulateError);
    EXPECT_THROW(talgrove_app::MergeSimulations({parts[0], parts[0]}, temp / "bad", log),
                 talgrove_app::SimulateError);
}

// A shard whose files were cut, emptied, doubled, replaced or claim another
// place in the sweep is refused naming its folder: its figures would be wrong.
TEST_F(SimulatorTest, MergeRefusesADamagedShardNamingItsFolder) {
    fs::path content = WallFixture();
    std::vector<fs::path> parts;
    for (int shard : {1, 2}) {
        auto options = Options(content, "part" + std::to_string(shard));
        options.seeds = 3;
        options.jobs = 2;
        options.shard = shard;
        options.shards = 2;
        ASSERT_EQ(Run(options), 0) << summary;
        parts.push_back(options.out);
    }
    // The undamaged text and run.json of shard 1 are read once; each case below writes an altered
    // version into its own copy of the folder.
    auto battles = ReadText(parts[0] / "battles.jsonl");
    auto lines = Lines(battles);
    ASSERT_EQ(lines.size(), 6u);
    auto run = nlohmann::json::parse(ReadText(parts[0] / "run.json"));
    auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (const auto& line : list) text += line + "\n";
        return text;
    };
    // One way to spoil a shard folder, with the words that name it when a check fails.
    struct Damage {
        const char* what;
        std::function<void(const fs::path&)> apply;
    };
    // The lambdas refer to the locals above, so the table must not outlive this test body.
    const Damage cases[] = {
        {"battles cut by a line",
         [&](const fs::path& dir) {
             // What is left is still well-formed line by line, so the loss can be noticed just by
             // comparing with what the run should hold.
             WriteText(dir / "battles.jsonl",
                       joined(std::vector<std::string>(lines.begin(), lines.end() - 1)));
         }},
        {"battles emptied", [&](const fs::path& dir) { WriteText(dir / "battles.jsonl", ""); }},
        {"battles doubled",
         [&](const fs::path& dir) { WriteText(dir / "battles.jsonl", battles + battles); }},
        {"battles replaced by a folder",
         [&](const fs::path& dir) {
             // The name still exists, so a test for existence alone would let this one through.
             fs::remove(dir / "battles.jsonl");
             fs::create_directory(dir / "battles.jsonl");
         }},
        {"run.json replaced by a folder",
         [&](const fs::path& dir) {
             fs::remove(dir / "run.json");
             fs::create_directory(dir / "run.json");
         }},
        {"a shard number past the shards",
         [&](const fs::path& dir) {
             auto changed = run;
             changed["shard"] = 9;
             changed["shards"] = 2;
             WriteText(dir / "run.json", changed.dump());
         }},
        {"a seed of the other shard",
         [&](const fs::path& dir) {
             // Shard 1 of 2 ran seeds 1 and 3; seed 2 belongs to the other folder.
             auto changed = run;
             changed["seedsRun"] = {1, 2};
             WriteText(dir / "run.json", changed.dump());
         }},
        {"a seed missing from run.json",
         [&](const fs::path& dir) {
             auto changed = run;
             // The battles of seed 3 are still in battles.jsonl, so the two files contradict each
             // other.
             changed["seedsRun"] = {1};
             WriteText(dir / "run.json", changed.dump());
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        auto damaged = temp / ("damaged" + std::to_string(++number));
        // Each case damages a fresh copy, so damage doesn't add up and the original shard stays
        // whole for the last merge.
        fs::copy(parts[0], damaged, fs::copy_options::recursive);
        c.apply(damaged);
        std::ostringstream log;
        try {
            talgrove_app::MergeSimulations({damaged, parts[1]}, temp / "merged", log);
            ADD_FAILURE() << c.what << ": merged";
        } catch (const talgrove_app::SimulateError& error) {
            // rfind from position 0 finds the text just at the very start, so the message has to
            // begin with the damaged folder's path and not merely mention it.
            EXPECT_EQ(std::string(error.what()).rfind(damaged.string(), 0), 0u)
                << c.what << ": " << error.what();
        }
    }
    // The untouched shards still merge, into the same folder the refused merges were given, so the
    // refusals above came from the damage.
    std::ostringstream log;
    EXPECT_EQ(talgrove_app::MergeSimulations(parts, temp / "merged", log), 0) << log.str();
}

TEST_F(SimulatorTest, ABattleThatCannotEndIsAStalemateAtTheLimit) {
    // One enemy that hardly moves, against a player who buys nothing.
    fs::path content =
        Fixture({{{"waves", {Wave("Cave", "UnitMelee", 1)}}}}, [](nlohmann::json& units) {
            // The enemy must stay alive and on its way: almost no speed means neither side can win
            // before the limit.
            units["epochs"][0]["units"]["UnitMelee"]["movementSpeed"] = 0.001;
        });
    auto options = Options(content, "stalemate");
    options.battle = "idle";
    options.battleLimit = 30;
    // One attempt, so the single stalemate is the whole campaign and one record is expected.
    options.maxAttempts = 1;
    ASSERT_EQ(Run(options), 0) << summary;
    auto battles = Battles(options.out);
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(battles[0].result, "stalemate");
    EXPECT_GE(battles[0].seconds, 30);
    // The battle ends on the first step at or past 30 seconds, so the time may run over by a
    // little but not by a tenth of a second.
    EXPECT_LT(battles[0].seconds, 30.1);
    EXPECT_EQ(battles[0].units, 0);
    EXPECT_EQ(Levels(options.out)[1]["stalemates"], "1");
    EXPECT_NE(summary.find("seed 1 attempt 1: stalemate"), std::string::npos) << summary;
}

TEST_F(SimulatorTest, ACrashedOrHungWorkerIsReportedAndTheOthersGoOn) {
    auto options = Options(WallFixture(), "crash");
    options.seeds = 3;
    options.jobs = 3;
    options.hangSeconds = 2;
    // The hook runs inside the worker process, so the signal kills that worker and not the test.
    // The sleep of 60 seconds is far beyond the 2 allowed, which makes the third worker look hung.
    options.beforeBattle = [](std::uint32_t seed, int level, int) {
        if (seed == 2 && level == 2) ::raise(SIGSEGV);
        if (seed == 3 && level == 2) ::sleep(60);
    };
    // The run goes on to write its files but ends with code 1, because some campaigns could not be
    // finished.
    EXPECT_EQ(Run(options), 1) << summary;
    std::map<std::uint32_t, std::vector<BattleRecord>> bySeed;
    for (const BattleRecord& battle : Battles(options.out)) bySeed[battle.seed].push_back(battle);
    ASSERT_EQ(bySeed[1].size(), 3u) << "the first campaign played on to its wall";
    // A victory on level 1 and then the crash: the broken battle gets a record of its own and
    // isn't tried again.
    ASSERT_EQ(bySeed[2].size(), 2u);
    EXPECT_EQ(bySeed[2][1].result, "crash");
    EXPECT_EQ(bySeed[2][1].level, 2);
    EXPECT_EQ(bySeed[2][1].attempt, 1);
    EXPECT_NE(bySeed[2][1].detail.find("signal"), std::string::npos) << bySeed[2][1].detail;
    ASSERT_EQ(bySeed[3].size(), 2u);
    EXPECT_EQ(bySeed[3][1].result, "hang");
    // A hang is counted in this column too: one crash and one hang make 2.
    EXPECT_EQ(Levels(options.out)[2]["crashes"], "2");
    EXPECT_NE(summary.find("seed 2 attempt 1: crash"), std::string::npos) << summary;
}

TEST_F(SimulatorTest, AGivenStoreIsPlayedFromItsLevelAndNeverWritten) {
    fs::path store = temp / "save.sqlite";
    {
        // The inner scope closes the database before its bytes are read, so the snapshot below is
        // of a file no connection is still writing to.
        engine::SqlitePreferenceStore prefs(store);
        prefs.SetString("Level", "2");
    }
    std::string before = ReadText(store);
    auto options = Options(WallFixture(), "fromstore");
    options.fromStore = store;
    ASSERT_EQ(Run(options), 0) << summary;
    EXPECT_EQ(ReadText(store), before);
    // SQLite may leave a write-ahead file beside the store, but one with content would mean
    // something was written.
    EXPECT_FALSE(fs::exists(store.string() + "-wal") && fs::file_size(store.string() + "-wal") > 0);
    auto battles = Battles(options.out);
    ASSERT_FALSE(battles.empty());
    // The stored level counts from 0 and the reports from 1, so a stored 2 is played as level 3.
    EXPECT_EQ(battles.front().level, 3);
    EXPECT_EQ(Levels(options.out).begin()->first, 3);
}

// The shipped campaign through the first evolution and the next epoch's first
// levels: the screens the evolution brings (its reveal, over the base view or
// a result) are left as a player leaves them, so no campaign stands stuck.
TEST_F(SimulatorTest, TheShippedCampaignPlaysOnThroughAnEvolution) {
    // No content folder is set, unlike in the other tests, so the simulator falls back on its own
    // default.
    SimulateOptions options;
    options.out = temp / "evolution";
    options.progress = SimulateOptions::Progress::None;
    options.battle = "mixed";
    options.seeds = 2;
    options.jobs = 2;
    options.until = 9;
    ASSERT_EQ(Run(options), 0) << summary;
    auto battles = Battles(options.out);
    ASSERT_FALSE(battles.empty());
    // Lost battles are fine here; a crash, a hang or a stalemate would mean a campaign got stuck
    // on a screen.
    for (const BattleRecord& battle : battles)
        EXPECT_TRUE(battle.result == "victory" || battle.result == "defeat") << battle.ToJson();
    EXPECT_EQ(battles.back().level, 9) << summary;
    EXPECT_EQ(battles.back().result, "victory") << summary;
}

}  // namespace

namespace {

// A change that spoils one option, and the flag the error message has to name for it.
struct BadNumber {
    const char* flag;
    std::function<void(SimulateOptions&)> set;
};

// The simulator's numbers follow the runner's rules: a NaN, an infinity or a
// step so small a battle never ends is bad usage, not a run without a watchdog,
// without stalemates or without end.
TEST_F(SimulatorTest, NumberFlagsRefuseNaNInfinityAndUnendingSteps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The values cover what a simple range check can miss: comparisons with NaN are false,
    // infinity passes a test for above zero, and 1e-30 is positive yet too small to move a clock
    // forward. The upper ends are tried as well, with a step of 2 and a limit of 1e12.
    const BadNumber cases[] = {
        {"--step", [&](auto& o) { o.step = static_cast<float>(nan); }},
        {"--step", [&](auto& o) { o.step = static_cast<float>(inf); }},
        {"--step", [](auto& o) { o.step = 1e-30f; }},
        {"--step", [](auto& o) { o.step = 2; }},
        {"--step", [](auto& o) { o.step = 0; }},
        {"--hang-seconds", [&](auto& o) { o.hangSeconds = nan; }},
        {"--hang-seconds", [&](auto& o) { o.hangSeconds = inf; }},
        {"--hang-seconds", [](auto& o) { o.hangSeconds = 0; }},
        {"--battle-limit", [&](auto& o) { o.battleLimit = nan; }},
        {"--battle-limit", [&](auto& o) { o.battleLimit = inf; }},
        {"--battle-limit", [](auto& o) { o.battleLimit = -1; }},
        {"--battle-limit", [](auto& o) { o.battleLimit = 1e12; }},
    };
    fs::path content = WallFixture();
    for (const auto& c : cases) {
        auto options = Options(content, "bad");
        c.set(options);
        try {
            Run(options);
            ADD_FAILURE() << c.flag << ": ran";
        } catch (const talgrove_app::SimulateError& error) {
            EXPECT_NE(std::string(error.what()).find(c.flag), std::string::npos) << error.what();
        }
    }
}

// gnuplot ends well after writes that failed (a full disk): a chart file that
// is empty or cut is not left claiming to be the report, and the run says so.
TEST_F(SimulatorTest, AChartGnuplotCouldNotWriteWholeIsRemovedAndTheRunFails) {
    fs::path bin = temp / "bin";
    fs::create_directories(bin);
    WriteText(bin / "gnuplot",
              "#!/bin/sh\n: > report.png\nprintf '<svg><g>' > report.svg\nexit 0\n");
    fs::permissions(bin / "gnuplot", fs::perms::owner_all);
    // Copied into a string before the change, as setenv may invalidate the pointer getenv
    // returned. The new folder goes in front so that the shell finds this gnuplot first.
    std::string path = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    auto options = Options(WallFixture(), "full");
    std::string message;
    // If the run doesn't throw, the message stays empty and the search for the file's name below
    // fails, so a missing error is caught as well.
    try {
        Run(options);
    } catch (const talgrove_app::SimulateError& error) {
        message = error.what();
    }
    // Put back before the checks, as the second run and later tests in this process need the real
    // search path.
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(message.find((options.out / "report.png").string()), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(options.out / "report.png"));
    EXPECT_FALSE(fs::exists(options.out / "report.svg"));
    // The scratch folder goes even when the run fails, and the figures stay: a chart that can't be
    // drawn doesn't cost the finished campaigns.
    EXPECT_FALSE(fs::exists(options.out / ".work"));
    EXPECT_TRUE(fs::exists(options.out / "levels.csv"));

    // The real gnuplot writes both whole.
    auto drawn = Options(WallFixture(), "drawn");
    ASSERT_EQ(Run(drawn), 0) << summary;
    EXPECT_GT(fs::file_size(drawn.out / "report.png"), 1000u);
    EXPECT_NE(ReadText(drawn.out / "report.svg").find("</svg>"), std::string::npos);
}

}  // namespace

namespace {

// A stop asked by SIGINT, SIGTERM or SIGHUP ends the run: the workers are
// stopped, the scratch folder goes, the finished campaigns are written as a
// run of their seeds and the exit says which signal it was.
TEST_F(SimulatorTest, AStopSignalEndsTheRunWithTheFinishedCampaignsWritten) {
    // Each signal gets its own output folder, so files left by one round can't satisfy the checks
    // of the next.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        auto options = Options(WallFixture(), "stopped" + std::to_string(signal));
        options.seeds = 3;
        // With one job the campaigns run one after another, so seed 1 is finished when seed 2
        // starts.
        options.jobs = 1;
        // Called in the worker, whose parent is the simulator, here the test process itself. Seed
        // 2 sends the signal before its first battle and then sleeps, so it can't finish and has
        // nothing to add to the files.
        options.beforeBattle = [signal](std::uint32_t seed, int, int) {
            if (seed != 2) return;
            ::kill(::getppid(), signal);
            ::sleep(60);
        };
        // Follows the shell's convention for a program ended by a signal: SIGTERM is 15, which
        // gives 143.
        EXPECT_EQ(Run(options), 128 + signal) << summary;
        auto battles = Battles(options.out);
        ASSERT_EQ(battles.size(), 3u) << "seed 1's whole campaign";
        for (const auto& battle : battles) EXPECT_EQ(battle.seed, 1u);
        auto run = nlohmann::json::parse(ReadText(options.out / "run.json"));
        // run.json lists the seeds that were finished and not the three asked for, so it agrees
        // with the battles in the folder.
        EXPECT_EQ(run["seedsRun"], nlohmann::json::array({1}));
        EXPECT_FALSE(fs::exists(options.out / ".work"));
        EXPECT_NE(summary.find("stopped by signal " + std::to_string(signal)), std::string::npos)
            << summary;
    }
}

}  // namespace
