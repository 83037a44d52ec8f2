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
using talgrove_app::CommandError;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

fs::path Script(const std::string& name) {
    return fs::path(TALGROVE_SOURCE_CONTENT).parent_path() / "tests" / "scripts" / name;
}

// The whole game in-process on a fresh data folder, with the autoplay
// command wired as the executable wires it.
class BattleScriptTest : public ::testing::Test {
protected:
    AppOptions Options(const fs::path& content) const { return HeadlessOptions(dir / "data", content, 7); }

    std::string Play(GameApp& app, const std::string& script) {
        auto lines = Lines(ReadText(Script(script)));
        if (lines.empty()) return "no script " + script;
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        runner.SetFrameHook([&] { autoplay.BeforeFrame(app.world()); });
        runner.AddCommand("autoplay", [this](const std::string& mode) {
            if (mode != "on" && mode != "off") throw CommandError("autoplay needs on or off");
            autoplay.enabled = mode == "on";
        });
        auto failure = runner.Run(lines);
        return failure ? "line " + std::to_string(failure->line) + ": " + failure->message : "";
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
    GameApp app(Options(ContentDir()));
    EXPECT_EQ(Play(app, "battle_defeat.script"), "");
    EXPECT_EQ(autoplay.taps(), 0);
    app.Shutdown();
}

TEST_F(BattleScriptTest, ABattlefieldWithOneSpawnPointStopsStartUpNamingFileAndEntry) {
    fs::path content = dir / "content";
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(ContentDir()))
        if (entry.path().filename() != "battlefield.json")
            fs::create_symlink(entry.path(), content / entry.path().filename());
    std::string field = ReadText(ContentDir() / "battlefield.json");
    auto at = field.find("\"positions\": 5");
    ASSERT_NE(at, std::string::npos);
    field.replace(at, 14, "\"positions\": 1");
    WriteText(content / "battlefield.json", field);
    try {
        GameApp app(Options(content));
        FAIL() << "the game started";
    } catch (const talgrove_app::StartupError& error) {
        EXPECT_EQ(std::string(error.what()),
                  (content / "battlefield.json").string() +
                      ": enemySpawn.positions: needs at least two spawn points");
    }
}

}  // namespace
