/*
 * Drives whole games through scripts and checks what they leave behind: stored preferences, log
 * lines, analytics events and files. Most tests build a GameApp on the fixture's folder and pass
 * it to Play, which returns an empty string or the first failure. Others start a second game on
 * the same folder, compare runs with and without files, or give the game a broken store or content
 * file and expect a StartupError.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Debug.h"
#include "game/flow/GameManager.h"
#include "game/meta/EpochController.h"

namespace {

using namespace app_testing;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using talgrove_app::AppOptions;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// The whole game in-process on a fresh data folder, driven by scripts.
class GameAppTest : public ::testing::Test {
protected:
    AppOptions Options() const { return HeadlessOptions(dir / "data", ContentDir(), 1); }

    // Runs the lines on a fresh app; "" when every line held.
    std::string Play(GameApp& app, const std::vector<std::string>& lines) {
        // The runner lasts for one call, but the app's world goes on, so a second Play continues
        // where the first one stopped. What the scripts print piles up in out.
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        return RunLines(runner, lines);
    }

    TempDir dir;
    std::ostringstream out;
};

TEST_F(GameAppTest, FirstRunEntersTheFieldAndStoresTheStartingCounters) {
    // The log belongs to the process, not to one game. It is emptied before the app is built, so
    // the expected line can only come from this start-up.
    engine::Debug::Clear();
    GameApp app(Options());
    EXPECT_EQ(Play(app, {"wait 1", "expect state GameField",
                         "expect log <color=green>New state: GameField</color>"}),
              "");
    for (const char* key : {"Level", "Total_Level", "Total_Level_attempts", "currentEpochIndex"}) {
        auto entry = app.prefs().Get(key);
        ASSERT_TRUE(entry) << key;
        // The counters are stored as text, so the kind is checked along with the value; a number 0
        // would not do.
        EXPECT_EQ(entry->kind, engine::PrefKind::String) << key;
        EXPECT_EQ(entry->text, "0") << key;
    }
    EXPECT_EQ(app.prefs().GetInt("vibration", -1), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite"));
}

TEST_F(GameAppTest, TheFieldOffersTheMenuButtonsAndEachRequestsItsState) {
    // Must come before the app is built, which reads the store as it starts.
    app_testing::SeedTutorialPassed(dir / "data");
    GameApp app(Options());
    ASSERT_EQ(Play(app, {"frames 2", "buttons"}), "");
    auto shown = Lines(out.str());
    for (const char* name : {"startGameButton", "settingsButton", "upgradeMenuButton",
                             "battleButton", "levelMapButton"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end())
            << name << " in " << out.str();

    EXPECT_EQ(
        Play(app, {"click upgradeMenuButton", "expect state UpgradeMenu", "click levelMapButton",
                   "expect state LevelMap", "click battleButton", "expect state GameField",
                   "click settingsButton", "expect state SettingsMenu", "wait 0.5",
                   "click vibrationButton", "expect pref vibration 0", "click vibrationButton",
                   "expect pref vibration 1"}),
        "");
}

TEST_F(GameAppTest, TheStartButtonBeginsTheBattleAndReportsTheLevelStart) {
    engine::Debug::Clear();
    {
        // The block ends the game before its analytics file is read below.
        GameApp app(Options());
        EXPECT_EQ(Play(app, {"wait 0.5", "click startGameButton", "expect state Game",
                             "expect log Haptic: LightImpact"}),
                  "");
        // The hidden start panel no longer takes taps.
        EXPECT_NE(Play(app, {"wait 0.5", "click startGameButton"}), "");
    }
    std::string attribution = ReadText(dir / "data" / "analytics" / "attribution.jsonl");
    bool found = false;
    for (const auto& line : Lines(attribution)) {
        // Each line is a JSON value of its own, and parse throws on a broken one. An event without
        // a name gets the empty default and is passed over.
        auto event = nlohmann::json::parse(line);
        if (event.value("name", "") == "level_start") {
            // The level is the text "0", like the stored counter, and the whole object is
            // compared, so an extra value fails as well.
            EXPECT_EQ(event["values"], nlohmann::json({{"level", "0"}})) << line;
            found = true;
        }
    }
    EXPECT_TRUE(found) << attribution;
}

// A campaign worker's game: the same play, with nothing written anywhere.
TEST_F(GameAppTest, AGameThatWritesNoFilesPlaysTheSameAndLeavesNoFile) {
    const std::vector<std::string> script = {"wait 0.5",
                                             "click startGameButton",
                                             "autoplay on",
                                             "until 300 state Victory",
                                             "wait 1",
                                             "click claimButton",
                                             "until 30 state GameField",
                                             "digest"};
    // Indexed by writeFiles: 0 holds the digest of the run without files, 1 that of the run with
    // them.
    std::string digests[2];
    for (bool writeFiles : {true, false}) {
        TempDir run;
        AppOptions options = HeadlessOptions(run / "data", ContentDir(), 3);
        // Both runs keep their preferences in memory and share the seed, so writeFiles is the only
        // setting that differs.
        options.memoryPrefs = engine::PrefMap{};
        options.writeFiles = writeFiles;
        {
            GameApp app(options);
            ScriptRunner runner(app.world(), 1.f / 60.f, out);
            talgrove_app::Autoplay autoplay;
            talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
            // out belongs to the fixture and still holds the first run's text in the second round.
            // Without this the digests could not be equal.
            out.str("");
            ASSERT_EQ(RunLines(runner, script), "") << writeFiles;
            digests[writeFiles] = out.str();
        }
        std::error_code error;
        EXPECT_EQ(std::filesystem::exists(run / "data" / "notifications.json", error), writeFiles);
        EXPECT_EQ(std::filesystem::exists(run / "data" / "analytics", error), writeFiles);
        if (!writeFiles) {
            // Not even the empty data folder may be created.
            EXPECT_FALSE(std::filesystem::exists(run / "data", error));
        }
    }
    // Two empty strings would pass the comparison, so one is checked first.
    EXPECT_FALSE(digests[0].empty());
    EXPECT_EQ(digests[0], digests[1]);
}

// A later game in the same process starts from its own events and
// managers: nothing of the first one's handlers is left to call.
TEST_F(GameAppTest, ShutdownLeavesNoHandlersAndTheNextRunReadsTheStore) {
    std::size_t handlers = 0;
    {
        GameApp app(Options());
        EXPECT_EQ(Play(app, {"frames 2", "key C", "frames 1", "expect state Defeat",
                             "expect pref Level 1", "expect pref Total_Level_attempts 1"}),
                  "");
        // Kept to compare with the second game. Handlers left over from the first would make the
        // later count higher.
        handlers = GameManager::OnAfterStateChanged(app.world()).Count();
        EXPECT_GT(handlers, 0u);
        app.Shutdown();
    }
    GameApp again(Options());
    // A fresh store starts both counters at 0, so a 1 here must have been read from what the first
    // game saved.
    EXPECT_EQ(Play(again, {"frames 1", "expect state GameField", "expect pref Level 1",
                           "expect pref Total_Level 1"}),
              "");
    EXPECT_EQ(GameManager::OnAfterStateChanged(again.world()).Count(), handlers);
    EXPECT_NE(GameManager::Instance(again.world()), nullptr);
}

TEST_F(GameAppTest, AStoreThatIsNotOursStopsStartUpAndIsLeftAsItWas) {
    std::filesystem::create_directories(dir / "data");
    WriteText(dir / "data" / "prefs.sqlite", "not a database, keep me");
    try {
        GameApp app(Options());
        FAIL() << "started on a foreign store";
    } catch (const talgrove_app::StartupError& error) {
        // The message must give the full path, so that the player can tell which file stopped the
        // game.
        EXPECT_NE(std::string(error.what()).find((dir / "data" / "prefs.sqlite").string()),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadText(dir / "data" / "prefs.sqlite"), "not a database, keep me");
}

TEST_F(GameAppTest, ABadContentFileStopsStartUpNamingIt) {
    std::filesystem::create_directories(dir / "content");
    // The real screens file is copied so that the empty level list is the fault that gets
    // reported, not missing screens.
    std::filesystem::copy(ContentDir() / "screens.json", dir / "content" / "screens.json");
    WriteText(dir / "content" / "levels.json", R"({"levels":[]})");
    AppOptions options = Options();
    options.contentDir = dir / "content";
    try {
        GameApp app(options);
        FAIL() << "started on an empty level list";
    } catch (const talgrove_app::StartupError& error) {
        EXPECT_NE(std::string(error.what()).find("levels.json"), std::string::npos) << error.what();
    }
}

}  // namespace
