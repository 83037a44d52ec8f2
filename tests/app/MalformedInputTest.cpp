/*
 * Runs the built game as a separate process on damaged input and checks how it gives up. Each case
 * spoils a content file, a settings value, a flag or a script line, then starts the binary through
 * the shell with its error output going to a file. The exit code, the number of error lines and
 * the file or setting they mention are compared: 2 is expected when start-up is refused and 1 when
 * a script line is. The real content folder is reached only through links, so the damage stays in
 * the temporary folder.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

// The code stays -1 when the run has no normal exit status. A crash that the shell passes on as
// 128 plus the signal number does not match the expected 1 or 2 either.
struct Outcome {
    int code = -1;
    std::string err;
};

// Single quotes keep spaces and dollar signs away from the shell. The path itself must contain no
// single quote.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Nested(2, "[", "]") gives "[[]]".
std::string Nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The binary on bad files, settings, flags and script lines. Every run has a
// settings folder of its own and a content folder of links to the real one,
// so a case replaces just the file it damages.
class MalformedInputTest : public ::testing::Test {
protected:
    // Links each content entry separately, so one can be swapped while the rest still lead to the
    // real files.
    MalformedInputTest() {
        fs::create_directories(dir / "config" / "talgrove");
        fs::create_directories(dir / "content");
        for (const auto& entry : fs::directory_iterator(ContentDir()))
            fs::create_symlink(entry.path(), dir / "content" / entry.path().filename());
    }

    // The environment text goes in front of the binary as shell assignments, so it holds for that
    // one run and nothing leaks into the next.
    Outcome Run(const std::string& environment, const std::string& arguments) {
        std::string folders;
        // A case that tests the data flag itself brings its own value, and a second one from here
        // would blur which of them is refused.
        if (arguments.find("--data") == std::string::npos)
            folders += " --data " + Quoted(dir / "data");
        folders += " --content " + Quoted(dir / "content");
        std::string command = "XDG_CONFIG_HOME=" + Quoted(dir / "config") + " " + environment +
                              " '" + TALGROVE_BINARY + "' --headless" + folders + " " + arguments +
                              " >/dev/null 2>" + Quoted(dir / "stderr") + " </dev/null";
        // The error file is overwritten by each run, so it has to be read before the next one
        // starts.
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "stderr")};
    }

    // Puts the text (or a folder, for an empty text) in place of one content file.
    void Damage(const std::string& file, const std::string& text) {
        // Removes the link, not the file it leads to. Without this step the write below would
        // follow the link and change the real content.
        fs::remove(dir / "content" / file);
        if (text.empty())
            fs::create_directory(dir / "content" / file);
        else
            WriteText(dir / "content" / file, text);
    }

    // Damage may have left a folder or a plain file, and remove_all clears either one before the
    // link is made again.
    void Restore(const std::string& file) {
        fs::remove_all(dir / "content" / file);
        fs::create_symlink(ContentDir() / file, dir / "content" / file);
    }

    // Exactly one line is required, so a stack of follow-up errors fails even if the right file is
    // named among them.
    void ExpectOneLine(const Outcome& outcome, int code, const std::string& mention,
                       const std::string& what) {
        EXPECT_EQ(outcome.code, code) << what << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(mention), std::string::npos) << what << "\n" << outcome.err;
        EXPECT_EQ(Lines(outcome.err).size(), 1u) << what << "\n" << outcome.err;
    }

    TempDir dir;
};

TEST_F(MalformedInputTest, ADamagedContentFileStopsStartUpWithOneLineNamingIt) {
    struct Case {
        std::string file;
        std::string text;  // empty: a folder in its place
        std::string what;
    };
    std::vector<Case> cases;
    for (const char* file : {"ads.json", "battlefield.json", "boosters.json", "epoch_ui.json",
                             "levelmap.json", "levels.json", "meta.json", "notifications.json",
                             "rewards.json", "screens.json", "store.json", "units.json"})
        cases.push_back({file, "", "a folder"});
    // 1e400 is far above the largest double, about 1.8e308, so it cannot be stored as a finite
    // number.
    for (const char* file : {"levels.json", "units.json", "meta.json", "rewards.json"})
        cases.push_back({file, R"({"levels": [], "x": 1e400})", "a number beyond double range"});
    std::string screens = ReadText(ContentDir() / "screens.json");
    auto titled = [&](const std::string& title) {
        // On a screen that has no title of its own.
        std::string text = screens;
        // Finds the first "kind" after the battle button's name and puts the title in front of it,
        // giving "title": 5, "kind" and so on. If either name is gone from the file, insert
        // throws, so the case cannot pass on undamaged text.
        auto at = text.find("\"kind\"", text.find("\"startBattleButton\""));
        return text.insert(at, "\"title\": " + title + ", ");
    };
    cases.push_back({"screens.json", titled("5"), "a title that is a number"});
    cases.push_back({"screens.json", titled("null"), "a title that is null"});
    std::string rewards = ReadText(ContentDir() / "rewards.json");
    auto flight = [&](const std::string& field, const std::string& value) {
        std::string text = rewards;
        auto at = text.find("\"" + field + "\"");
        // The old value is taken to run up to the next comma or closing brace, so the field must
        // hold a plain number and not a list. A missing field makes replace throw.
        auto end = text.find_first_of(",}", at);
        return text.replace(at, end - at, "\"" + field + "\": " + value);
    };
    // Accepted, these kept the game on the victory screen for minutes after the claim.
    cases.push_back({"rewards.json", flight("coinSpeed", "0.5"), "coins that crawl"});
    cases.push_back(
        {"rewards.json", flight("scatterRadius", "1e12"), "a scatter far off the screen"});
    // A parser that calls itself for each level could use up its stack at this depth. The game has
    // to refuse the file with its usual line and exit code instead.
    for (const char* file : {"screens.json", "units.json", "levels.json"}) {
        cases.push_back({file, Nested(100000, "[", "]"), "lists nested 100000 deep"});
        cases.push_back({file, Nested(100000, "{\"a\":", "}"), "objects nested 100000 deep"});
    }
    // The checks are expectations, so Restore still runs after a failed case and the next one
    // starts with a single damaged file.
    for (const Case& c : cases) {
        Damage(c.file, c.text);
        ExpectOneLine(Run("", "--seconds 1"), 2, c.file, c.file + ": " + c.what);
        Restore(c.file);
    }
}

TEST_F(MalformedInputTest, DamagedSettingsStopStartUpWithOneLine) {
    struct Case {
        std::string settingsFile;  // empty: none
        // Shell text with its own quoting; the single quotes also keep the $1 in a price from
        // being expanded.
        std::string environment;
        std::string mention;
        std::string what;
    };
    // 50000 levels of brackets make 100000 characters, which fits in the 131072 bytes that one
    // argument may have; 100000 levels would not.
    const Case cases[] = {
        {Nested(100000, "{\"a\":", "}"), "", "settings.json", "objects nested 100000 deep"},
        {R"({"store": {"seed": 1e400}})", "", "settings.json", "a number beyond double range"},
        {"",
         R"(TALGROVE_STORE_PRODUCTS='[{"id":"x","price_text":"$1","currency":"USD","price":1e400}]')",
         "store.products", "products with a number beyond double range"},
        {"", "TALGROVE_STORE_PRODUCTS='" + Nested(50000, "[", "]") + "'", "store.products",
         "products nested 50000 deep (an argument has at most 128 KiB)"},
        {"", "TALGROVE_STORE_CATALOG_FILE=" + Quoted(dir.Path()), dir.Path().string(),
         "a catalogue that is a folder"},
        {"", "TALGROVE_STORE_CONFIRM_SECONDS=nan", "store.confirm_seconds",
         "a confirmation time that is no number"},
    };
    for (const Case& c : cases) {
        // Takes away the file of the case before, so the environment cases run without a settings
        // file. Removing a file that is not there is no error.
        fs::remove(dir / "config" / "talgrove" / "settings.json");
        if (!c.settingsFile.empty())
            WriteText(dir / "config" / "talgrove" / "settings.json", c.settingsFile);
        ExpectOneLine(Run(c.environment, "--seconds 1"), 2, c.mention, c.what);
    }
}

// Numbers that do not fit the frame counter would run no frame and report success.
TEST_F(MalformedInputTest, FlagsAndScriptLinesBeyondTheFrameCounterAreRefused) {
    struct Case {
        std::string arguments;
        // 2 for a refused flag, 1 for a script line that fails once the script is read.
        int code;
        std::string mention;
    };
    WriteText(dir / "frames.script", "frames 1e19\n");
    WriteText(dir / "wait.script", "wait 1e300\n");
    WriteText(dir / "fraction.script", "frames 2.5\n");
    const Case cases[] = {
        {"--seconds 1e300", 2, "--seconds"},
        {"--seconds nan", 2, "--seconds"},
        {"--step 1e-300 --seconds 1", 2, "--step"},
        {"--step nan --seconds 1", 2, "--step"},
        {"--step inf --seconds 1", 2, "--step"},
        {"--data '' --seconds 1", 2, "--data"},
        {"--prefs '' --seconds 1", 2, "--prefs"},
        {"--log '' --seconds 1", 2, "--log"},
        {"--script " + Quoted(dir / "frames.script"), 1, "script line 1"},
        {"--script " + Quoted(dir / "wait.script"), 1, "script line 1"},
        {"--script " + Quoted(dir / "fraction.script"), 1, "script line 1"},
    };
    for (const Case& c : cases) ExpectOneLine(Run("", c.arguments), c.code, c.mention, c.arguments);
}

// A first start on a full disk: the store opens, then the first saved values
// cannot be written (the file size limit stands in for the full disk). The
// game stops with one line naming the store instead of calling an owner whose
// saved value was never made.
TEST_F(MalformedInputTest, AFirstStartOnAFullDiskStopsWithOneLineNamingTheStore) {
    // Ignoring the signal makes a write beyond the limit fail with an error the game can handle,
    // where the default would kill the process. The ignored signal and the limit both carry over
    // exec, and the exit code is then the game's own.
    std::string command = "trap '' XFSZ; ulimit -f 100; exec '" + std::string(TALGROVE_BINARY) +
                          "' --headless --data " + Quoted(dir / "data") + " --content " +
                          Quoted(dir / "content") + " --seconds 1 >/dev/null 2>" +
                          Quoted(dir / "stderr") + " </dev/null";
    // Run cannot be used because the trap and the limit must come before the binary. The inner
    // shell takes the command in double quotes, so the command may hold single quotes only.
    int status = std::system(
        ("XDG_CONFIG_HOME=" + Quoted(dir / "config") + " sh -c \"" + command + "\"").c_str());
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "stderr")};
    ExpectOneLine(outcome, 2, (dir / "data" / "prefs.sqlite").string(), "a full disk");
}

}  // namespace
