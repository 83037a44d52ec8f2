/*
 * Plays scripts against a whole game inside the test process and checks what it stores, shows and
 * allows. Play returns the runner's error text, empty on success, so a test can expect either a
 * clean run or one particular failure. Games built from the same options share a data folder,
 * which lets a second start read what the first one saved. The remaining tests cover the dev
 * command, the development panel and the debug keys, and when developer mode lets them exist.
 */
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "DevCommand.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/UI.h"

namespace {

using namespace app_testing;
using talgrove_app::AppOptions;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// Goes up from the content folder to its sibling tests folder. parent_path takes off the last
// component, so the defined path must not end in a slash.
std::filesystem::path Script(const std::string& name) {
    return std::filesystem::path(TALGROVE_SOURCE_CONTENT).parent_path() / "tests" / "scripts" /
           name;
}

// Any object of that name, active or not.
engine::GameObject* Named(engine::World& world, const std::string& name) {
    // Returns the first match, or null if there is none. The lock checks need it because a lock is
    // inactive once its item is bought.
    for (engine::GameObject* object : world.Objects())
        if (object->name() == name) return object;
    return nullptr;
}

// The whole game in-process on a fresh data folder, with the dev command
// the executable registers.
class MetaScriptTest : public ::testing::Test {
protected:
    AppOptions Options() const { return HeadlessOptions(dir / "data", ContentDir(), 3); }

    // The runner is new on each call, and so is the line count in its messages.
    std::string Play(GameApp& app, const std::vector<std::string>& lines) {
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        runner.AddCommand("dev", talgrove_app::DevCommand(app.world()));
        return RunLines(runner, lines);
    }

    TempDir dir;
    std::ostringstream out;
};

TEST_F(MetaScriptTest, AFreshGameBuysAStructureAndAUnitAndStoresThem) {
    auto lines = Lines(ReadText(Script("meta_purchases.script")));
    // A missing or empty script would run without an error and prove nothing.
    ASSERT_FALSE(lines.empty());
    app_testing::SeedTutorialPassed(dir / "data");
    {
        // The inner scope destroys the first game before the second one opens the same data
        // folder.
        GameApp app(Options());
        EXPECT_EQ(Play(app, lines), "");
    }
    // The next start replays what was bought.
    GameApp app(Options());
    EXPECT_EQ(
        Play(app, {"wait 0.5", "click upgradeTab", "expect pref coinsSave 670",
                   "expect pref IsStructureUnlockedFence true", "expect pref Unit2hp_level 1"}),
        "");
    auto* fenceLock = Named(app.world(), "Fence_lock");
    ASSERT_NE(fenceLock, nullptr);
    EXPECT_FALSE(fenceLock->activeSelf());
    auto* unitLock = Named(app.world(), "Unit2_lock");
    ASSERT_NE(unitLock, nullptr);
    EXPECT_FALSE(unitLock->activeSelf());
    auto* level = app.world().FindObject("Fence_level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetComponent<engine::Text>()->text, "Lvl. 2");
}

TEST_F(MetaScriptTest, TheDevCommandEndsOnlyARunningBattleAndRefusesUnknownActions) {
    GameApp app(Options());
    // The first WinGame comes in the base view and must leave the state alone; LoseGame then comes
    // during a battle and must end it.
    EXPECT_EQ(
        Play(app, {"wait 0.5", "dev WinGame", "expect state GameField", "click startGameButton",
                   "expect state Game", "dev LoseGame", "expect state Defeat"}),
        "");
    EXPECT_EQ(Play(app, {"dev Explode"}),
              "line 1: dev needs AddSC, AddHC, LoseGame or WinGame, got \"Explode\"");
}

TEST_F(MetaScriptTest, TheDevelopmentPanelOpensFromItsToggle) {
    app_testing::SeedTutorialPassed(dir / "data");
    GameApp app(Options());
    // Both buttons add currency, but the saved hard currency is still expected to read 0. The 1000
    // is looked for in the wallet label below.
    EXPECT_EQ(Play(app, {"wait 0.5", "click devPanelToggle", "click devAddSC", "click devAddHC",
                         "expect pref coinsSave 1000", "expect pref hardCurrencySave 0"}),
              "");
    auto* text = app.world().FindObject("hardCurrencyWalletText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "1000");
}

TEST_F(MetaScriptTest, ThePanelAndTheDebugKeysExistInDeveloperModeOnly) {
    struct Case {
        std::optional<bool> flag;  // --dev, --no-dev, neither
        bool headless;
        bool expected;
    };
    // An explicit flag decides in both window modes. Without one, headless turns developer mode on
    // and windowed leaves it off.
    const Case cases[] = {{std::nullopt, true, true},
                          {false, true, false},
                          {true, false, true},
                          {std::nullopt, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "flag " << (c.flag ? (*c.flag ? "--dev" : "--no-dev") : "none")
                     << (c.headless ? ", headless" : ", windowed"));
        // A folder for each case, so coins and levels saved by one cannot show up in the next.
        TempDir data;
        app_testing::SeedTutorialPassed(data.Path());
        AppOptions options = HeadlessOptions(data.Path(), ContentDir(), 3);
        options.headless = c.headless;  // the window itself is never opened here
        options.developerMode = c.flag;
        GameApp app(options);
        EXPECT_EQ(app.developerMode(), c.expected);
        // One of the three names is enough to set this, so with developer mode off it proves that
        // none of them was built.
        bool built = false;
        for (engine::GameObject* object : app.world().Objects())
            built |= object->name() == "devPanelToggle" || object->name() == "devPanel" ||
                     object->name() == "ForGD";
        EXPECT_EQ(built, c.expected);
        // A in the base view, C in a battle.
        std::string keys = Play(app, {"wait 0.5", "key A", "frames 1", "click startGameButton",
                                      "key C", "frames 1", "expect state Defeat"});
        if (c.expected) {
            EXPECT_EQ(keys, "");
            EXPECT_EQ(Play(app, {"expect pref coinsSave 1000", "expect pref Total_Level 1"}), "");
        } else {
            // The expected defeat is the seventh line played. Failing there, with the state still
            // Game, shows that key C did nothing while the six lines before it ran.
            EXPECT_EQ(keys, "line 7: expected state Defeat, the state is Game");
            EXPECT_EQ(Play(app, {"expect pref coinsSave 0", "expect pref Total_Level 0",
                                 "expect pref Total_Level_attempts 0"}),
                      "");
            // The command is still registered with developer mode off, but it answers with a
            // refusal.
            EXPECT_EQ(Play(app, {"dev AddSC"}), "line 1: dev: developer mode is off (--no-dev)");
        }
    }
}

}  // namespace
