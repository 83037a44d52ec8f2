/*
 * Runs stored battle scripts through the whole game, once with autoplay buying units and once
 * without a purchase, and checks that a broken battlefield file stops the start. The fixture hands
 * out the options and plays a script on a game the test has built, while the tap counter stays
 * with the fixture for checks afterwards.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Prefs.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;
using talgrove_app::AppOptions;
using talgrove_app::Autoplay;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// The whole game in-process on a fresh data folder, with the autoplay
// command wired as the executable wires it.
class BattleScriptTest : public ::testing::Test {
protected:
    AppOptions Options(const fs::path& content) const {
        return HeadlessOptions(dir / "data", content, 7);
    }

    std::string Play(GameApp& app, const std::string& script) {
        // A script that cannot be opened reads as empty text and so gives no lines. It is reported
        // as a failure, since running nothing would count as passed.
        auto lines = Lines(ReadText(ScriptPath(script)));
        if (lines.empty()) return "no script " + script;
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
        return RunLines(runner, lines);
    }

    TempDir dir;
    std::ostringstream out;
    Autoplay autoplay;
};

TEST_F(BattleScriptTest, TheBuiltInPlayerWinsTheFirstLevel) {
    GameApp app(Options(ContentDir()));
    EXPECT_EQ(Play(app, "battle_autoplay_victory.script"), "");
    EXPECT_GT(autoplay.taps(), 1);
    app.Shutdown();
}

TEST_F(BattleScriptTest, ABattleWithoutPurchasesIsLost) {
    // With the tutorial passed, nothing makes the player buy the first unit.
    app_testing::SeedTutorialPassed(dir / "data");
    // The game is built after the seeding, which has closed the store by then.
    GameApp app(Options(ContentDir()));
    EXPECT_EQ(Play(app, "battle_defeat.script"), "");
    EXPECT_EQ(autoplay.taps(), 0);
    app.Shutdown();
}

TEST_F(BattleScriptTest, ABattlefieldWithOneSpawnPointStopsStartUpNamingFileAndEntry) {
    fs::path content = dir / "content";
    fs::create_directories(content);
    // All entries but the battlefield are linked to the real content, so the edited file is the
    // only difference that can stop the start.
    for (const auto& entry : fs::directory_iterator(ContentDir()))
        if (entry.path().filename() != "battlefield.json")
            fs::create_symlink(entry.path(), content / entry.path().filename());
    std::string field = ReadText(ContentDir() / "battlefield.json");
    auto at = field.find("\"positions\": 5");
    // If the content no longer holds this exact text, the test stops here; replacing at npos would
    // throw.
    ASSERT_NE(at, std::string::npos);
    // The 14 characters are the whole matched text, from the opening quote to the 5.
    field.replace(at, 14, "\"positions\": 1");
    WriteText(content / "battlefield.json", field);
    try {
        GameApp app(Options(content));
        FAIL() << "the game started";
    } catch (const talgrove_app::StartupError& error) {
        // The message is compared in full: the file's path, the entry within it and the reason.
        EXPECT_EQ(std::string(error.what()),
                  (content / "battlefield.json").string() +
                      ": enemySpawn.positions: needs at least two spawn points");
    }
}

}  // namespace
