/*
 * Drives the whole game through scripted taps and waits, and checks the settings panel, the music
 * and the data export. Each test builds an app on a temporary data folder, feeds it script lines
 * and then looks at three things: the script's own result, the text it printed and the live world.
 * Two apps run one after the other on the same folder stand for a restart, which is how stored
 * settings are shown to last. The export tests read the written file back as JSON, or swap the
 * export for a counter.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Debug.h"
#include "game/services/SoundManager.h"

namespace {

using namespace app_testing;
using Talgrove::Managers::SoundManager;
using talgrove_app::AppOptions;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// The whole game in-process, headless (silent audio on game time), on a data
// folder whose tutorials are passed, so every menu takes taps.
class SettingsAppTest : public ::testing::Test {
protected:
    // The folder is seeded here, before a test can build its app on it, so the tutorials already
    // count as passed when the game reads its data.
    SettingsAppTest() { SeedTutorialPassed(dir / "data"); }

    AppOptions Options() const { return HeadlessOptions(dir / "data", ContentDir(), 1); }
    // Runs the lines at 60 steps a second. An empty string means every line held; otherwise the
    // text tells what failed, which is why callers compare with "" and get the reason printed.
    // Anything the script prints gathers in the fixture's stream.
    std::string Play(GameApp& app, const std::vector<std::string>& lines) {
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        return RunLines(runner, lines);
    }
    // Names the buttons a tap can reach now, one per printed line. The stream is emptied first, or
    // names from an earlier listing would be counted again; it keeps the new listing for failure
    // messages.
    std::vector<std::string> Clickable(GameApp& app) {
        out.str("");
        EXPECT_EQ(Play(app, {"buttons"}), "");
        return Lines(out.str());
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The playing clips of the scene's sound manager.
    struct Playing {
        std::string clip;
        bool music;
        float volume;
    };
    // Takes a snapshot: names and volumes are copied out, so a list stays as it was while later
    // script lines change the sounds. A scene without a sound manager gives an empty list.
    static std::vector<Playing> Clips(GameApp& app) {
        std::vector<Playing> clips;
        auto* manager = SoundManager::Instance(app.world());
        if (!manager) return clips;
        for (const auto& [code, data] : manager->SourceMedia()) {
            if (!manager->IsClipPlaying(code)) continue;
            auto* source = data.Source->source();
            clips.push_back({source->Clip()->name(), data.IsMusic, source->Volume()});
        }
        return clips;
    }
    // Points into the list passed in, so that list must be kept in a variable for as long as the
    // result is used. Null means no music is playing.
    static const Playing* Music(const std::vector<Playing>& clips) {
        for (const auto& clip : clips)
            if (clip.music) return &clip;
        return nullptr;
    }
    // Reads the object's own switch and not its parents', so a row can be checked while the panel
    // is closed. A path that isn't found counts as not shown.
    static bool Shown(GameApp& app, const std::string& path) {
        auto* object = app.world().FindObject("settingsPanel");
        auto* found = object ? object->transform().Find(path) : nullptr;
        return found && found->gameObject().activeSelf();
    }

    TempDir dir;
    std::ostringstream out;
};

TEST_F(SettingsAppTest, TheSettingsOpenFromTheMenuAndTheirSwitchesHoldAfterARestart) {
    {
        // The inner scope destroys the first app before the second one opens the same data folder.
        GameApp app(Options());
        EXPECT_EQ(
            Play(app, {"wait 1", "click settingsButton", "expect state SettingsMenu", "wait 0.5"}),
            "");
        auto open = Clickable(app);
        for (const char* name : {"soundButton", "musicButton", "vibrationButton", "shakeButton",
                                 "settingsCloseButton"})
            EXPECT_TRUE(Has(open, name)) << name << " in " << out.str();
        // The panel must cover the base view: its buttons may not take taps until the panel
        // closes.
        for (const char* name :
             {"settingsButton", "startGameButton", "upgradeMenuButton", "shopTab"})
            EXPECT_FALSE(Has(open, name)) << name << " reachable under the panel";

        // One tap turns each setting from its default, on, to off. Sound and music are stored as
        // true or false, vibration and shake as 1 or 0.
        EXPECT_EQ(
            Play(app, {"click soundButton", "expect pref Sound false", "click musicButton",
                       "expect pref Music false", "click vibrationButton",
                       "expect pref vibration 0", "click shakeButton", "expect pref ScreenShake 0",
                       "click settingsCloseButton", "expect state GameField", "wait 0.5"}),
            "");
        auto closed = Clickable(app);
        EXPECT_FALSE(Has(closed, "soundButton"));
        for (const char* name :
             {"settingsButton", "startGameButton", "upgradeMenuButton", "shopTab"})
            EXPECT_TRUE(Has(closed, name)) << name << " not back after closing: " << out.str();
        app.Shutdown();
    }

    GameApp app(Options());
    ASSERT_EQ(Play(app, {"wait 1", "expect pref Sound false", "expect pref Music false",
                         "expect pref ScreenShake 0"}),
              "");
    ASSERT_NE(SoundManager::Instance(app.world()), nullptr);
    EXPECT_FALSE(SoundManager::Instance(app.world())->SoundEnable());
    EXPECT_FALSE(SoundManager::Instance(app.world())->MusicEnable());
    // Each row has an "on" and an "off" child, and exactly one may be active. The panel was not
    // opened in this run, so the rows must have taken their state from the stored settings.
    for (const char* row : {"soundButton", "musicButton", "vibrationButton", "shakeButton"}) {
        std::string at = std::string("settingsWindow/") + row;
        EXPECT_TRUE(Shown(app, at + "/off")) << row;
        EXPECT_FALSE(Shown(app, at + "/on")) << row;
    }
    // The battle's music and the button's tap play, silenced.
    ASSERT_EQ(Play(app, {"click startGameButton", "expect state Game", "frames 1"}), "");
    auto clips = Clips(app);
    ASSERT_NE(Music(clips), nullptr);
    std::vector<std::string> names;
    for (const auto& clip : clips) {
        // Muting sets the volume to zero and leaves the clips running, so they are still listed by
        // name.
        EXPECT_EQ(clip.volume, 0.f) << clip.clip;
        names.push_back(clip.clip);
    }
    for (const char* name : {"tap", "music_battle"}) EXPECT_TRUE(Has(names, name)) << name;
}

TEST_F(SettingsAppTest, TheMenuThemeGivesWayToTheBattleThemeAndBothToTheResult) {
    GameApp app(Options());
    ASSERT_EQ(Play(app, {"wait 2"}), "");
    auto base = Clips(app);
    const Playing* menu = Music(base);
    ASSERT_NE(menu, nullptr);  // the base view has its own theme
    EXPECT_EQ(menu->clip, "music_menu");
    EXPECT_GT(menu->volume, 0.f);

    // Both themes can play at once while one fades into the other; the wait lets the fade finish
    // before the music is counted.
    ASSERT_EQ(Play(app, {"click startGameButton", "expect state Game", "wait 5"}), "");
    auto battle = Clips(app);
    const Playing* music = Music(battle);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, "music_battle");
    EXPECT_GT(music->volume, 0.f);
    EXPECT_EQ(
        std::count_if(battle.begin(), battle.end(), [](const Playing& clip) { return clip.music; }),
        1);  // the menu theme has faded out

    // The debug key ends the level as a defeat.
    ASSERT_EQ(Play(app, {"key C", "frames 1", "expect state Defeat"}), "");
    auto result = Clips(app);
    // The defeat sound is not flagged as music, so the list has no music and still holds that
    // clip.
    EXPECT_EQ(Music(result), nullptr);
    EXPECT_TRUE(std::any_of(result.begin(), result.end(),
                            [](const Playing& clip) { return clip.clip == "defeat"; }));
}

}  // namespace

namespace {

// The settings panel's export: the desktop writes the file into the data
// folder, with every stored key and the services' files, and names it in
// the log; a front end of its own (the web page's download) replaces that.
TEST_F(SettingsAppTest, TheExportButtonWritesWhatTheGameKeepsIntoTheDataFolder) {
    GameApp app(Options());
    EXPECT_EQ(Play(app, {"wait 1", "click settingsButton", "wait 0.5", "click exportButton"}), "");
    const auto file = dir / "data" / "talgrove-data.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    const auto exported = nlohmann::json::parse(in);
    // Vibration was not touched in this test, so its default of 1 has to be among the stored keys.
    EXPECT_EQ(exported["prefs"]["vibration"], 1);
    EXPECT_EQ(exported["prefs"].size(), app.prefs().Keys().size());
    bool analytics = false;
    for (const auto& [path, text] : exported["files"].items()) {
        // The settings database is left out of the files, as its keys are already exported under
        // "prefs".
        EXPECT_EQ(path.find("prefs.sqlite"), std::string::npos) << path;
        analytics = analytics || path.ends_with(".jsonl");
    }
    EXPECT_TRUE(analytics);
    const auto& lines = engine::Debug::Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Exported to " + file.string()), lines.end());

    // A second export replaces the first and does not list it.
    EXPECT_EQ(Play(app, {"click exportButton"}), "");
    std::ifstream again(file);
    EXPECT_FALSE(nlohmann::json::parse(again)["files"].contains(file.string()));
}

TEST_F(SettingsAppTest, AFrontEndsOwnExportReplacesTheFile) {
    AppOptions options = Options();
    int exports = 0;
    // The counter is declared before the app, so the reference held by the callback stays valid
    // for the app's whole life.
    options.exportData = [&exports] { ++exports; };
    GameApp app(options);
    EXPECT_EQ(Play(app, {"wait 1", "click settingsButton", "wait 0.5", "click exportButton"}), "");
    EXPECT_EQ(exports, 1);
    // The callback stands in for the file writer, so one tap gives one call and no file.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "talgrove-data.json"));
}

}  // namespace
