/*
 * Runs the built program as a separate process and judges it from outside, by its exit code, its
 * two output streams and the files it leaves in the data folder. Run joins the arguments into a
 * shell command and returns once the process has ended, so the tests can then open the store and
 * the logs. The tests cover a plain timed run, scripts that pass or fail, and arguments or files
 * that must be refused with exit code 2.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "engine/Prefs.h"

namespace {

using namespace app_testing;

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the built binary with the arguments (already quoted where needed).
class TalgroveBinaryTest : public ::testing::Test {
protected:
    // The arguments go to the shell as they stand, so paths must come through Quoted. Input is
    // taken from /dev/null, which gives the program an immediate end of file instead of the
    // terminal. Both output files are overwritten by each run.
    Outcome Run(const std::string& arguments) {
        std::string command = std::string("'") + TALGROVE_BINARY + "' " + arguments + " >'" +
                              (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() +
                              "' </dev/null";
        int status = std::system(command.c_str());
        Outcome outcome;
        // The exit code can be read only after a normal end; otherwise -1 is reported, which no
        // expectation here accepts.
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadText(dir / "stdout");
        outcome.err = ReadText(dir / "stderr");
        return outcome;
    }
    // Single quotes keep spaces and shell characters in a path literal, provided the path has no
    // single quote of its own.
    std::string Quoted(const std::filesystem::path& path) const {
        return "'" + path.string() + "'";
    }
    // Each call writes the same file, so a script has to be run before the next one is made.
    std::string Script(const std::string& text) {
        WriteText(dir / "script.txt", text);
        return Quoted(dir / "script.txt");
    }

    TempDir dir;
};

TEST_F(TalgroveBinaryTest, OneSecondOnANewDataFolder) {
    // Neither folder of this path exists yet, so the program has to create both levels.
    auto data = dir / "new" / "data";
    auto result =
        Run("--headless --data " + Quoted(data) + " --seconds 1 --log " + Quoted(dir / "log.txt"));
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    auto log = Lines(ReadText(dir / "log.txt"));
    EXPECT_NE(std::find(log.begin(), log.end(), "<color=green>New state: GameField</color>"),
              log.end());

    // Opened only after the process has ended, so this reads what was really saved to disk.
    engine::SqlitePreferenceStore store(data / "prefs.sqlite");
    for (const char* key : {"Level", "Total_Level", "Total_Level_attempts", "currentEpochIndex"}) {
        auto entry = store.Get(key);
        ASSERT_TRUE(entry) << key;
        // The zeros are kept as text, and an integer entry would fail here even with the same
        // value.
        EXPECT_EQ(entry->kind, engine::PrefKind::String) << key;
        EXPECT_EQ(entry->text, "0") << key;
    }
}

TEST_F(TalgroveBinaryTest, AScriptStartsTheBattle) {
    auto result = Run("--headless --data " + Quoted(dir / "data") + " --script " +
                      Script("wait 0.5\nclick startGameButton\nexpect state Game\n"));
    ASSERT_EQ(result.code, 0) << result.err;
    bool found = false;
    for (const auto& line : Lines(ReadText(dir / "data" / "analytics" / "attribution.jsonl"))) {
        // The log holds one JSON document on each line, so the lines are parsed singly.
        auto event = nlohmann::json::parse(line);
        // The values must match as a whole: an extra key, or the number 0 in place of the text
        // "0", makes the comparison false. If several such events are logged, the last one
        // decides.
        if (event.value("name", "") == "level_start")
            found = event["values"] == nlohmann::json({{"level", "0"}});
    }
    EXPECT_TRUE(found);
}

TEST_F(TalgroveBinaryTest, AFailingExpectationExitsOneNamingItsLine) {
    auto result = Run(
        "--headless --data " + Quoted(dir / "data") + " --script " +
        Script(
            "# first battle\nclick startGameButton\n\nexpect state Victory\nexpect state Game\n"));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "script line 4: expected state Victory, the state is Game\n");
}

// Bad usage and files that cannot be used: exit 2 with one line.
TEST_F(TalgroveBinaryTest, BadUsageAndUnusableFilesExitTwo) {
    // An empty folder that serves twice below: as a script that is no regular file, and as a
    // content folder that lacks levels.json.
    std::filesystem::create_directories(dir / "folder");
    const auto data = " --data " + Quoted(dir / "data");
    struct Case {
        std::string arguments;
        std::string mention;
    };
    const Case cases[] = {
        {"--headless --bogus" + data + " --seconds 1", "--bogus"},
        {"--headless" + data, "--headless"},
        {"--headless" + data + " --seconds 1 --frames 2", "--frames"},
        {"--headless" + data + " --step 0 --seconds 1", "--step"},
        // A step far past any frame's would stall the game in its first frame.
        {"--headless" + data + " --step 1e8 --frames 5", "--step"},
        {"--headless" + data + " --step 1.5 --frames 5", "--step"},
        // An empty path is bad usage, never "no file".
        {"--headless" + data + " --frames 1 --record ''", "--record"},
        {"--headless" + data + " --frames 1 --store-json ''", "--store-json"},
        {"--headless" + data + " --script " + Quoted(dir / "missing.txt"), "missing.txt"},
        {"--headless" + data + " --script " + Quoted(dir / "folder"), "folder"},
        {"--headless" + data + " --content " + Quoted(dir / "folder") + " --seconds 1",
         "levels.json"},
    };
    for (const auto& c : cases) {
        auto result = Run(c.arguments);
        EXPECT_EQ(result.code, 2) << c.arguments << "\n" << result.err;
        // The message must name the option or file at fault, so that the user knows what to
        // correct.
        EXPECT_NE(result.err.find(c.mention), std::string::npos) << c.arguments << "\n"
                                                                 << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    }
}

TEST_F(TalgroveBinaryTest, APreferenceFileThatIsNotOursIsNamedAndLeftAlone) {
    auto foreign = dir / "notes.txt";
    WriteText(foreign, "shopping list: bread, milk\n");
    auto result = Run("--headless --data " + Quoted(dir / "data") + " --prefs " + Quoted(foreign) +
                      " --seconds 1");
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find(foreign.string()), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(foreign), "shopping list: bread, milk\n");
    // SQLite keeps files with these endings beside a database it works on, so neither may appear
    // next to a file that was refused.
    EXPECT_FALSE(std::filesystem::exists(dir / "notes.txt-wal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "notes.txt-journal"));
}

}  // namespace
