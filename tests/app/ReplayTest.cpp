/*
 * Records runs of the game and plays them back, comparing state digests second by second. Most
 * tests start the built binary through a shell and judge it by exit code, output and the files it
 * leaves; the focus and window tests run the app in-process, where they can queue focus changes or
 * push SDL events. Expected frame numbers follow from the scripts at 60 frames a second: a wait
 * runs its frames, a click takes one more, a key or development action goes into the next frame.
 * Playback ends with 0 when it went through, 1 when the state differs, 2 when replay or arguments
 * are refused.
 */
#include <sys/wait.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "GameApp.h"
#include "Replay.h"
#include "ScriptRunner.h"
#include "TestWorld.h"
#include "Window.h"
#include "engine/UI.h"

namespace {

using namespace app_testing;
namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the built binary with the arguments (already quoted where needed).
Outcome RunBinary(const fs::path& dir, const std::string& arguments) {
    // The arguments go to the shell as they are, so quoting is up to the caller. Input comes from
    // /dev/null, so there is no terminal to read from. The next run in the same folder overwrites
    // both output files, which is why they are read into the Outcome right away.
    std::string command = std::string("'") + TALGROVE_BINARY + "' " + arguments + " >'" +
                          (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() +
                          "' </dev/null";
    int status = std::system(command.c_str());
    Outcome outcome;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadText(dir / "stdout");
    outcome.err = ReadText(dir / "stderr");
    return outcome;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Records runs of the built binary and plays them back.
class ReplayTest : public ::testing::Test {
protected:
    Outcome Run(const std::string& arguments) { return RunBinary(dir.Path(), arguments); }
    // Plays the script on the data folder and writes the replay; fails the
    // test when the script does not pass.
    fs::path Record(const std::string& script, const std::string& name = "run.replay") {
        WriteText(dir / "script.txt", script);
        auto replay = dir / name;
        auto result = Run("--headless --data " + Quoted(dir / "data") + " --script " +
                          Quoted(dir / "script.txt") + " --record " + Quoted(replay));
        // EXPECT, not ASSERT: an ASSERT returns without a value and so needs a void function. The
        // path comes back even when the run failed.
        EXPECT_EQ(result.code, 0) << result.err;
        return replay;
    }

    // A copy of the shipped content with one unit value changed.
    fs::path ContentWithFasterCaveUnit1() {
        auto copy = dir / "content";
        // Without an overwrite option the copy throws when a file is already there, so a test can
        // call this once.
        fs::copy(ContentDir(), copy, fs::copy_options::recursive);
        auto units = nlohmann::ordered_json::parse(ReadText(copy / "units.json"));
        // A reference, so the doubled speed lands in units and is written out with it.
        auto& speed = units["epochs"][0]["units"]["Unit1"]["movementSpeed"];
        speed = speed.get<double>() * 2;
        WriteText(copy / "units.json", units.dump(1));
        return copy;
    }

    TempDir dir;
};

TEST_F(ReplayTest, ARecordedRunReplaysAndVerifiesEverySecond) {
    // Taps from clicks and the built-in player, a key, a development action.
    auto replay = Record(
        "wait 0.5\nclick startGameButton\nautoplay on\nwait 6\nkey A\ndev AddHC\nwait 3.3\n");
    // 30 frames of waiting put the click in frame 31. That frame and 360 more make 391, so the key
    // and the action, which take no frame themselves, both land in frame 392. The last 3.3 s add
    // 198 and end the run at 589.
    auto text = ReadText(replay);
    EXPECT_NE(text.find("\ntap 31 "), std::string::npos) << "the start button's tap in frame 31";
    EXPECT_NE(text.find("\nkey 392 A\n"), std::string::npos);
    EXPECT_NE(text.find("\ndev 392 AddHC\n"), std::string::npos);

    auto result = Run("--headless --replay " + Quoted(replay) + " --verify");
    ASSERT_EQ(result.code, 0) << result.err;
    auto lines = Lines(result.out);
    // 589 frames hold nine full seconds, the ninth ending at frame 540; the 49 frames left over
    // are covered by the digest of the final frame. Nine and one make the 10 digests of the
    // verdict.
    ASSERT_EQ(lines.size(), 9u + 1u + 1u) << result.out;  // nine seconds, the end, the verdict
    EXPECT_EQ(lines[0].rfind("second 1 frame 60 digest ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[9].rfind("final frame 589 digest ", 0), 0u) << lines[9];
    EXPECT_EQ(lines[10], "replay verified: 10 digests over 589 frames");
}

TEST_F(ReplayTest, AReplayPlaysInTheDeveloperModeItWasRecordedIn) {
    // Without developer mode the C key does nothing; a replay played with it
    // would complete the level and differ.
    WriteText(dir / "script.txt",
              "wait 0.5\nclick startGameButton\nwait 2\nkey C\nwait 2\nexpect state Game\n");
    auto replay = dir / "player.replay";
    auto recorded = Run("--headless --no-dev --data " + Quoted(dir / "data") + " --script " +
                        Quoted(dir / "script.txt") + " --record " + Quoted(replay));
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    EXPECT_NE(ReadText(replay).find("\"dev\":false"), std::string::npos);

    // No --no-dev here: the mode has to come from the recording.
    auto result = Run("--headless --replay " + Quoted(replay) + " --verify");
    EXPECT_EQ(result.code, 0) << result.out << result.err;
}

TEST_F(ReplayTest, ABattleAtDoubleSpeedReplaysFrameForFrame) {
    // At 2x a frame runs two steps; the replay must step the same way.
    WriteText(dir / "keys.json", R"({"BattleSpeed": "2"})");
    WriteText(dir / "script.txt",
              "wait 0.5\nclick startGameButton\nautoplay on\nwait 8\nexpect state Game\n");
    auto replay = dir / "fast.replay";
    auto recorded = Run("--headless --data " + Quoted(dir / "data") + " --store-json " +
                        Quoted(dir / "keys.json") + " --script " + Quoted(dir / "script.txt") +
                        " --record " + Quoted(replay));
    ASSERT_EQ(recorded.code, 0) << recorded.err;

    auto result = Run("--headless --replay " + Quoted(replay) + " --verify");
    EXPECT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("replay verified"), std::string::npos) << result.out;
}

TEST_F(ReplayTest, OneChangedContentValueFailsAtTheSecondItFirstShowsNamingThePart) {
    // Seeded before recording, because the recorded start carries the store as it is then.
    SeedTutorialPassed(dir / "data");
    // A Cave Unit1 is bought in frame 182, in the fourth second.
    auto replay = Record("wait 0.5\nclick startGameButton\nwait 2.5\nclick unit1Button\nwait 3\n");
    auto content = ContentWithFasterCaveUnit1();

    // --force gets past the refusal of other content, so that the comparison has a chance to find
    // the difference itself.
    auto result = Run("--headless --replay " + Quoted(replay) + " --verify --force --content " +
                      Quoted(content));
    // The waits and the first click take 30 + 1 + 150 = 181 frames, which puts the purchase in
    // frame 182. The digest of frame 180 comes before it and matches; the one at frame 240 is the
    // first that can show the faster unit.
    EXPECT_EQ(result.code, 1) << result.out << result.err;
    EXPECT_EQ(Lines(result.err).at(0), "replay differs at second 4 (frame 240): units")
        << result.err;
    EXPECT_NE(result.out.find("second 3 frame 180 "), std::string::npos)
        << "seconds before it match";

    // Without --verify the changed game plays through.
    result = Run("--headless --replay " + Quoted(replay) + " --force --content " + Quoted(content));
    // Nothing is compared, so a run that drifts from the recording still ends with 0.
    EXPECT_EQ(result.code, 0) << result.err;
}

TEST_F(ReplayTest, AReplayOfOtherContentOrFormatIsRefusedUnlessForced) {
    auto replay = Record("wait 1\n");
    auto text = ReadText(replay);
    auto content = ContentWithFasterCaveUnit1();
    auto otherFormat = dir / "format.replay";
    WriteText(otherFormat, "talgrove-replay 99" + text.substr(text.find('\n')));
    auto damaged = dir / "damaged.replay";
    // The added line ends in a newline, so it is a complete line and not the torn end that a crash
    // leaves, which playback puts up with.
    WriteText(damaged, text + "tap 80 here\n");

    struct Case {
        std::string arguments;
        std::string mention;
        int forced;  // exit code with --force
    };
    // Forcing lifts the refusal of other content and of another format version; a line that cannot
    // be read and a file that does not exist stay refused. The forced run on other content even
    // verifies, since the changed speed does not show in one second of waiting.
    const Case cases[] = {
        {Quoted(replay) + " --content " + Quoted(content), "other content", 0},
        {Quoted(otherFormat), "format version 99", 0},
        {Quoted(damaged), "line ", 2},
        {Quoted(dir / "missing.replay"), "missing.replay", 2},
    };
    for (const Case& c : cases) {
        auto result = Run("--headless --replay " + c.arguments + " --verify");
        EXPECT_EQ(result.code, 2) << c.arguments << "\n" << result.err;
        EXPECT_NE(result.err.find(c.mention), std::string::npos) << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(Run("--headless --replay " + c.arguments + " --verify --force").code, c.forced)
            << c.arguments;
    }
}

TEST_F(ReplayTest, AReplayTakesNoStoreOfItsOwnAndItsFlagsNeedIt) {
    auto replay = Record("wait 1\n");
    // The first three give a replay a store, a script or a length, all of which it brings itself;
    // the last two use replay flags with no replay to play. The data folder and script.txt exist
    // already from Record, so the refusal is not about a file that cannot be found.
    const std::string cases[] = {
        "--headless --replay " + Quoted(replay) + " --data " + Quoted(dir / "data"),
        "--headless --replay " + Quoted(replay) + " --script " + Quoted(dir / "script.txt"),
        "--headless --replay " + Quoted(replay) + " --seconds 1",
        "--headless --data " + Quoted(dir / "data") + " --seconds 1 --verify",
        "--headless --data " + Quoted(dir / "data") + " --seconds 1 --force",
    };
    for (const auto& arguments : cases) EXPECT_EQ(Run(arguments).code, 2) << arguments;
}

TEST_F(ReplayTest, TheReplayPlaysOnACopyOfTheRecordedStoreNeverTheOriginal) {
    auto replay = Record("wait 0.5\ndev AddSC\nwait 1\n");
    {
        // The player went on after recording: the replay must not see it.
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        EXPECT_EQ(store.GetString("coinsSave"), "1000");
        // A playback that read this store would start from other coins than the recording and fail
        // to verify. The store closes at the end of this block, before the binary runs.
        store.SetString("coinsSave", "7");
    }
    auto result = Run("--headless --replay " + Quoted(replay) + " --verify");
    EXPECT_EQ(result.code, 0) << result.err;
    engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
    // The playback ran AddSC too; had it done so on this store, the 7 would be gone.
    EXPECT_EQ(store.GetString("coinsSave"), "7");
}

TEST_F(ReplayTest, AReplayCutShortByACrashPlaysAsFarAsItGoes) {
    auto replay = Record("wait 0.5\nclick startGameButton\nwait 3.2\n");
    auto text = ReadText(replay);
    // Cut inside the final line, as a crash would leave it.
    WriteText(replay, text.substr(0, text.rfind("final ") + 12));
    // The click and the waits make 30 + 1 + 192 = 223 frames, so three full seconds are there to
    // play. The cut keeps twelve characters of the final line: "final 223 " takes ten, so two of
    // what follows remain and the line is torn.
    auto result = Run("--headless --replay " + Quoted(replay));
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("second 3 frame"), std::string::npos) << result.out;
    // Without its final state it is never called verified.
    result = Run("--headless --replay " + Quoted(replay) + " --verify");
    EXPECT_EQ(result.code, 2) << result.err;
    EXPECT_EQ(result.out.find("replay verified"), std::string::npos) << result.out;
    // A damaged line with more after it is still refused.
    WriteText(replay,
              text.substr(0, text.rfind("final ") + 12) + "\n" + text.substr(text.rfind("final ")));
    // The torn line is not the last one any more, and the whole final line after it does not make
    // up for it.
    EXPECT_EQ(Run("--headless --replay " + Quoted(replay) + " --verify").code, 2);
}

TEST_F(ReplayTest, StoreKeysFromJsonAreStoredWithTheirKindsAndRecordedAsTheStart) {
    // A JSON string stays a string even when it reads as a number, and a whole number becomes an
    // Int. PrefEntry has a field each for text and number, so the Int leaves the text empty.
    WriteText(dir / "keys.json", R"({"Level": "4", "vibration": 0, "note": "two words"})");
    auto result =
        Run("--headless --data " + Quoted(dir / "data") + " --store-json " +
            Quoted(dir / "keys.json") + " --frames 1 --record " + Quoted(dir / "run.replay"));
    ASSERT_EQ(result.code, 0) << result.err;
    engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(store.Get("Level"), (engine::PrefEntry{engine::PrefKind::String, "4", 0}));
    EXPECT_EQ(store.Get("vibration"), (engine::PrefEntry{engine::PrefKind::Int, "", 0}));
    // The recorded start has these three keys and nothing else, so it was taken before the game
    // could add keys of its own.
    auto start = talgrove_app::ReadReplay(dir / "run.replay").start.prefs;
    EXPECT_EQ(start,
              (talgrove_app::StoreEntries{{"Level", {engine::PrefKind::String, "4", 0}},
                                          {"note", {engine::PrefKind::String, "two words", 0}},
                                          {"vibration", {engine::PrefKind::Int, "", 0}}}));

    // A fraction fits neither kind, a list has no keys, and the last text is not complete JSON.
    for (const char* bad : {R"({"Level": 4.5})", R"(["Level"])", "{"}) {
        WriteText(dir / "bad.json", bad);
        auto refused = Run("--headless --data " + Quoted(dir / "other") + " --store-json " +
                           Quoted(dir / "bad.json") + " --frames 1");
        EXPECT_EQ(refused.code, 2) << bad;
        EXPECT_NE(refused.err.find("bad.json"), std::string::npos) << refused.err;
    }
}

// In-process: focus changes, and a window run with its own frame lengths.
TEST(ReplayRecorder, FocusChangesAreRecordedAndPlayedBack) {
    TempDir dir;
    std::ostringstream out, err;
    {
        talgrove_app::GameApp app(HeadlessOptions(dir / "data", ContentDir(), 5));
        talgrove_app::ReplayRecorder recorder(app, false, {dir / "focus.replay"});
        talgrove_app::ScriptRunner runner(app.world(), 1.f / 60.f, out);
        // Ten frames pass before focus is lost, so frame 11 takes the loss and frame 12, the first
        // of the 70, takes the return. The run ends at 10 + 1 + 70 = 81.
        runner.Frames(10);
        app.world().QueueFocus(false);
        runner.Frames(1);
        EXPECT_FALSE(app.world().application().focused);
        app.world().QueueFocus(true);
        runner.Frames(70);
        recorder.Finish();
    }
    auto replay = talgrove_app::ReadReplay(dir / "focus.replay");
    std::vector<std::pair<std::uint64_t, bool>> focus;
    for (const auto& input : replay.inputs)
        if (input.kind == talgrove_app::ReplayInput::Kind::Focus)
            focus.emplace_back(input.frame, input.focused);
    EXPECT_EQ(focus, (std::vector<std::pair<std::uint64_t, bool>>{{11, false}, {12, true}}));
    EXPECT_EQ(replay.frames, 81u);
    talgrove_app::ReplayOptions options;
    options.contentDir = ContentDir();
    options.verify = true;
    EXPECT_EQ(talgrove_app::PlayReplay(dir / "focus.replay", options, out, err), 0) << err.str();
}

// Window tests run without leak checks (the video driver keeps allocations).
TEST(Window, AWindowRunReplaysHeadlessOnItsRecordedFrameLengths) {
    // Lets SDL open a window on a machine with no display. It has to be set before the video
    // driver starts, and is unset below so that later tests in this process do not inherit it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDir dir;
    std::ostringstream out, err;
    {
        auto options = HeadlessOptions(dir / "data", ContentDir(), 9);
        options.headless = false;
        talgrove_app::GameApp app(options);
        talgrove_app::ReplayRecorder recorder(app, true, {dir / "window.replay"});
        talgrove_app::WindowOptions window;
        window.maxFrames = 150;
        window.vsync = false;
        window.maxFps = 120;  // measured frames, of uneven length
        window.onFrame = [](engine::World& world) {
            // Acts in one frame out of 150, which is why one tap is expected below.
            if (world.time().frameCount != 80) return;
            // A click on the start button, as the player makes it.
            for (engine::Button* button : world.FindObjectsOfType<engine::Button>())
                if (button->gameObject().name() == "startGameButton") {
                    glm::vec2 at = static_cast<engine::RectTransform&>(button->transform())
                                       .WorldRect()
                                       .center();
                    SDL_Event event{};
                    event.type = SDL_MOUSEBUTTONDOWN;
                    event.button.button = SDL_BUTTON_LEFT;
                    // The position becomes a fraction of the screen and then a pixel in a window
                    // of 540 by 960. SDL counts y downwards and the world upwards, so a button at
                    // a quarter of the height goes to (1 - 0.25) * 960 = 720.
                    event.button.x = static_cast<int>(at.x / world.application().screenWidth * 540);
                    event.button.y =
                        static_cast<int>((1 - at.y / world.application().screenHeight) * 960);
                    // SDL copies the event into its queue, so the local may go. The press alone
                    // makes the tap; no release is pushed.
                    SDL_PushEvent(&event);
                }
        };
        ASSERT_EQ(talgrove_app::RunWindowed(app.world(), window), 0);
        recorder.Finish();
        app.Shutdown();
    }
    unsetenv("SDL_VIDEODRIVER");
    auto replay = talgrove_app::ReadReplay(dir / "window.replay");
    EXPECT_TRUE(replay.start.window);
    int steps = 0, taps = 0;
    for (const auto& input : replay.inputs) {
        steps += input.kind == talgrove_app::ReplayInput::Kind::Step;
        taps += input.kind == talgrove_app::ReplayInput::Kind::Tap;
    }
    EXPECT_GT(steps, 1) << "measured frames differ in length";
    EXPECT_EQ(taps, 1);
    talgrove_app::ReplayOptions options;
    options.contentDir = ContentDir();
    options.verify = true;
    EXPECT_EQ(talgrove_app::PlayReplay(dir / "window.replay", options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("final frame 150 "), std::string::npos) << out.str();
}

// Collects the focus changes each frame takes.
struct FocusWatch : engine::FrameObserver {
    std::vector<bool> changes;
    void FrameStart(const engine::World& world, float) override {
        // Read at the start of a frame, before the frame takes the queue. A change left in the
        // queue would be counted again in the next frame, so the expected list also shows that
        // each is taken once.
        for (bool focused : world.queuedFocus()) changes.push_back(focused);
    }
    void FrameEnd(const engine::World&) override {}
};

TEST(Window, FocusLossAndMinimisingReachTheGameOnceEach) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TestWorld t;
    FocusWatch watch;
    t.world.setFrameObserver(&watch);
    talgrove_app::WindowOptions options;
    options.maxFrames = 6;
    options.onFrame = [](engine::World& world) {
        if (world.time().frameCount != 2) return;
        // The three arrive together, in this order: the loss queues false, minimising finds the
        // window unfocused already, and the gain queues true. The frames after the second leave
        // room to handle them.
        for (auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                          SDL_WINDOWEVENT_FOCUS_GAINED}) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = static_cast<Uint8>(kind);
            SDL_PushEvent(&event);
        }
    };
    ASSERT_EQ(talgrove_app::RunWindowed(t.world, options), 0);
    unsetenv("SDL_VIDEODRIVER");
    // The world was given a plain pointer, and watch is destroyed before t because it is declared
    // after it, so the pointer has to be cleared first.
    t.world.setFrameObserver(nullptr);
    EXPECT_EQ(watch.changes, (std::vector<bool>{false, true}))
        << "minimising an unfocused window is no change";
    EXPECT_TRUE(t.world.application().focused);
}

TEST(Window, TheWindowKeepsItsLastTwoRunsAsReplays) {
    TempDir dir;
    // Inherited by the binary, which opens a window since --headless is not given.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto data = dir / "data";
    auto first = RunBinary(dir.Path(), "--data " + Quoted(data) + " --frames 20");
    ASSERT_EQ(first.code, 0) << first.err;
    auto firstRun = ReadText(data / "replays" / "last.replay");
    // The second start moves the first run's replay aside before writing its own. --record adds a
    // file beside the window's own, so both hold the same text.
    auto second = RunBinary(dir.Path(), "--data " + Quoted(data) + " --frames 30 --record " +
                                            Quoted(dir / "mine.replay"));
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(ReadText(data / "replays" / "previous.replay"), firstRun);
    auto secondRun = ReadText(data / "replays" / "last.replay");
    EXPECT_EQ(ReadText(dir / "mine.replay"), secondRun);
    EXPECT_NE(firstRun.find("\"mode\":\"window\""), std::string::npos);
    EXPECT_NE(firstRun.find("\nfinal 20 "), std::string::npos);
    EXPECT_NE(secondRun.find("\nfinal 30 "), std::string::npos);
    auto replay =
        RunBinary(dir.Path(), "--replay " + Quoted(data / "replays" / "last.replay") + " --verify");
    EXPECT_EQ(replay.code, 0) << replay.err;
}

}  // namespace

namespace {

// The content digest follows what the game reads: a designer's notes, tools
// and the simulator's target leave it as it was; a level does not.
TEST(ReplayContentDigest, CoversWhatTheGameReadsOnly) {
    app_testing::TempDir dir;
    app_testing::WriteText(dir / "levels.json", R"({"levels": []})");
    app_testing::WriteText(dir / "ui" / "base.json", "{}");
    std::string before = talgrove_app::ContentDigest(dir.Path());
    struct Case {
        const char* file;
        bool counts;
    };
    // The folder matters as well as the name: curve.json is left out in the root but counts under
    // ui, where it also shows that a new file changes the digest.
    for (Case c : {Case{"curve.json", false}, Case{"README.md", false},
                   Case{"sprites/make_sprites.py", false}, Case{".hidden.json", false},
                   Case{"ui/curve.json", true}, Case{"levels.json", true}}) {
        // A fresh copy for each case, so that one change cannot affect the result of the next.
        app_testing::TempDir copy;
        std::filesystem::copy(dir.Path(), copy.Path(), std::filesystem::copy_options::recursive);
        app_testing::WriteText(copy / c.file, "changed");
        EXPECT_EQ(talgrove_app::ContentDigest(copy.Path()) != before, c.counts) << c.file;
    }
}

}  // namespace
