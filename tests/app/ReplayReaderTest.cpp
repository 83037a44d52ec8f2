/*
 * Records one run in-process, alters its text and checks that the reader and the player refuse the
 * result with a message that names the cause. Further tests look at the recorder from outside:
 * what is on disk after the first frame, which older run the window's files keep, and how the
 * built binary ends when a write fails. The fixture's recording has to be finished before its text
 * is read, since the edits work on whole lines, the final one included. Exit code 2 stands here
 * for a replay that could not be used or written, 0 for one that played through.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTesting.h"
#include "GameApp.h"
#include "Replay.h"
#include "ScriptRunner.h"

namespace {

using namespace app_testing;
namespace fs = std::filesystem;

// A short recorded run, changed a line at a time: the reader holds a replay
// to the rules the rest of the game holds the same values to.
class ReplayReaderTest : public ::testing::Test {
public:
    // The app, recorder and runner end with this constructor, so the tests work on the text and on
    // run.replay in the folder. The recorder is made before the frames run, or it would have none
    // of them.
    ReplayReaderTest() {
        talgrove_app::GameApp app(HeadlessOptions(dir / "data", ContentDir(), 3));
        talgrove_app::ReplayRecorder recorder(app, false, {dir / "run.replay"});
        std::ostringstream out;
        talgrove_app::ScriptRunner runner(app.world(), 1.f / 60.f, out);
        runner.Frames(60 * 60);  // a minute: a cut at 30% lands past the start line
        recorder.Finish();
        recorded = ReadText(dir / "run.replay");
    }

    // The recorded text with the first line starting with `prefix` replaced.
    std::string Replaced(const std::string& prefix, const std::string& line) const {
        // The first line has no newline before it, so find gives npos, and npos + 1 wraps to 0:
        // replacing "talgrove-replay" starts at the top of the text. A prefix found nowhere ends
        // up there as well, so it must be one the recording holds.
        auto at = recorded.find("\n" + prefix) + 1;
        auto end = recorded.find('\n', at);
        return recorded.substr(0, at) + line + recorded.substr(end);
    }
    std::string WithStart(const std::function<void(nlohmann::json&)>& change) const {
        // Seven characters, the newline and "start ", lead up to the JSON object that fills the
        // rest of the line.
        auto at = recorded.find("\nstart ") + 7;
        auto end = recorded.find('\n', at);
        auto start = nlohmann::json::parse(recorded.substr(at, end - at));
        change(start);
        return recorded.substr(0, at) + start.dump() + recorded.substr(end);
    }
    // The reader's message, or "" when it took the text.
    std::string ReadError(const std::string& text, bool force = false) {
        WriteText(dir / "changed.replay", text);
        // Only a ReplayError counts as a refusal; another exception leaves here and fails the
        // test.
        try {
            talgrove_app::ReadReplay(dir / "changed.replay", force);
        } catch (const talgrove_app::ReplayError& error) {
            return error.what();
        }
        return "";
    }

    TempDir dir;
    std::string recorded;
};

struct Refusal {
    const char* what;
    // Called from the loop with the fixture as const: a case builds a new text and leaves the
    // recording as it is for the next one.
    std::function<std::string(const ReplayReaderTest&)> text;
    const char* message;
};

TEST_F(ReplayReaderTest, ValuesTheGameRefusesElsewhereAreRefusedInAReplayNamingTheLine) {
    // If the reader refused the unchanged recording, the refusals below would prove nothing about
    // the changed line.
    ASSERT_EQ(ReadError(recorded), "");
    const Refusal cases[] = {
        {"a format version with a fraction",
         [](auto& t) { return t.Replaced("talgrove-replay", "talgrove-replay 1.0"); },
         "not a replay file"},
        {"a format version with a tail",
         [](auto& t) { return t.Replaced("talgrove-replay", "talgrove-replay 1x"); },
         "not a replay file"},
        {"a step of 1e10 seconds", [](auto& t) { return t.Replaced("step ", "step 1 1e10"); },
         "a frame step must be above 0 and at most 1 seconds"},
        {"a step of 1e8 seconds", [](auto& t) { return t.Replaced("step ", "step 1 1e8"); },
         "a frame step must be above 0 and at most 1 seconds"},
        {"a final frame past the frame cap",
         [](auto& t) { return t.Replaced("final ", "final 18446744073709551615 x"); },
         "a frame number must be a whole number from 1 to 1000000000"},
        {"a frame one past the frame cap",
         [](auto& t) { return t.Replaced("final ", "final 1000000001 x"); },
         "a frame number must be a whole number from 1 to 1000000000"},
        {"an unknown development action",
         [](auto& t) { return t.Replaced("digest ", "dev 70 Bogus"); },
         "unknown development action \"Bogus\""},
        {"an ad fill above 1",
         [](auto& t) { return t.WithStart([](auto& s) { s["ads"]["fill"] = 5; }); },
         "\"ads.fill\" must be a number from 0 to 1"},
        {"a negative ad load time",
         [](auto& t) { return t.WithStart([](auto& s) { s["ads"]["load_seconds"] = -5; }); },
         "\"ads.load_seconds\" must be a number of seconds from 0 to 3600"},
        {"a store failure rate above 1",
         [](auto& t) { return t.WithStart([](auto& s) { s["store"]["failure_rate"] = 2; }); },
         "\"store.failure_rate\" must be a number from 0 to 1"},
        {"a sandbox product without a price",
         [](auto& t) {
             return t.WithStart([](auto& s) { s["store"]["products"][0].erase("price"); });
         },
         "\"store.products\"[0].price must be a number"},
    };
    for (const auto& c : cases) {
        // Forced, because force must not let these values through; what it does lift is the
        // refusal of other content or another format version.
        auto error = ReadError(c.text(*this), true);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find((dir / "changed.replay").string() + " line "), std::string::npos)
            << c.what << ": " << error;
    }
}

TEST_F(ReplayReaderTest, VerifyingNeedsTheFinalLineWhilePlainPlaybackPlaysWhatIsThere) {
    talgrove_app::ReplayOptions verify;
    verify.contentDir = ContentDir();
    verify.verify = true;
    talgrove_app::ReplayOptions play = verify;
    play.verify = false;
    // The first cut can fall anywhere inside a line. The second keeps the newline before the final
    // line, so its text ends with a complete line.
    const struct {
        const char* what;
        std::string text;
    } cut[] = {
        {"cut to 30% of its bytes", recorded.substr(0, recorded.size() * 3 / 10)},
        {"without its final line", recorded.substr(0, recorded.find("\nfinal ") + 1)},
    };
    for (const auto& c : cut) {
        WriteText(dir / "cut.replay", c.text);
        std::ostringstream out, err;
        EXPECT_EQ(talgrove_app::PlayReplay(dir / "cut.replay", verify, out, err), 2) << c.what;
        EXPECT_NE(err.str().find("has no final line"), std::string::npos) << c.what << err.str();
        EXPECT_EQ(out.str().find("replay verified"), std::string::npos) << c.what;
        std::ostringstream playedOut, playedErr;
        EXPECT_EQ(talgrove_app::PlayReplay(dir / "cut.replay", play, playedOut, playedErr), 0)
            << c.what << playedErr.str();
    }
    // The uncut recording verifies with the same options, so the refusals above come from the
    // cuts.
    std::ostringstream out, err;
    EXPECT_EQ(talgrove_app::PlayReplay(dir / "run.replay", verify, out, err), 0) << err.str();
}

// The window's replay of a run that dies in its first second still plays, and
// an unplayable one never takes the place of the run before it.
TEST(ReplayRecorder, TheFirstFrameIsOnDiskAndAnUnplayableReplayIsNotKeptOverAPlayableOne) {
    TempDir dir;
    auto replays = dir / "data" / "replays";
    {
        talgrove_app::GameApp app(HeadlessOptions(dir / "data", ContentDir(), 3));
        talgrove_app::ReplayRecorder recorder(app, true,
                                              talgrove_app::WindowReplayFiles(app.dataDir(), {}));
        app.world().Tick(1.f / 60.f);
        // Read as a crash would leave it: nothing flushed since the first frame.
        auto replay = talgrove_app::ReadReplay(replays / "last.replay");
        EXPECT_EQ(replay.frames, 1u);
        recorder.Finish();
    }
    auto playable = ReadText(replays / "last.replay");
    // A run killed before its first frame: the header and the start line only.
    WriteText(replays / "last.replay", playable.substr(0, playable.find("\nstep ") + 1));
    // This call decides what becomes of last.replay: its text ends up in previous.replay when it
    // can be played. Here it has no step line, so no previous.replay may appear.
    talgrove_app::WindowReplayFiles(dir / "data", {});
    EXPECT_FALSE(fs::exists(replays / "previous.replay"));
    WriteText(replays / "last.replay", playable);
    talgrove_app::WindowReplayFiles(dir / "data", {});
    EXPECT_EQ(ReadText(replays / "previous.replay"), playable);
    // A header alone must leave the previous.replay from the call above as it was.
    WriteText(replays / "last.replay", "talgrove-replay 1\n");
    talgrove_app::WindowReplayFiles(dir / "data", {});
    EXPECT_EQ(ReadText(replays / "previous.replay"), playable);
}

int RunShell(const std::string& command) {
    // system gives a wait status, not an exit code: on Linux an exit with 2 arrives as 512. A
    // shell ended by a signal yields -1, which no test expects.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A replay that cannot be written is news, as a store that cannot be: exit 2
// with a line naming it, whether the disk is full from the start or later.
TEST(ReplayRecorder, AReplayOnAFullDiskStopsTheRunNamingIt) {
    TempDir dir;
    std::string binary = std::string("'") + TALGROVE_BINARY + "' --headless --data '" +
                         (dir / "data").string() + "' ";
    // Writes to /dev/full fail as on a disk with no space left, so the recording breaks at its
    // start.
    EXPECT_EQ(RunShell(binary + "--frames 5 --record /dev/full 2>'" + (dir / "err").string() +
                       "' >/dev/null"),
              2);
    auto err = Lines(ReadText(dir / "err"));
    ASSERT_EQ(err.size(), 1u) << ReadText(dir / "err");
    EXPECT_NE(err[0].find("replay /dev/full: cannot be written"), std::string::npos) << err[0];

    // A file size limit fills the disk after the start: the run stops when a write fails.
    auto replay = dir / "big.replay";
    // ulimit caps the size of the files that the shell and its children write. Past the cap the
    // kernel sends SIGXFSZ, which would kill the run; the trap ignores it, the binary inherits
    // that, and the program sees a failed write it can report. The 3000 seconds must produce more
    // than the cap allows.
    EXPECT_EQ(RunShell("ulimit -f 64; trap '' XFSZ; " + binary + "--seconds 3000 --record '" +
                       replay.string() + "' 2>'" + (dir / "err").string() + "' >/dev/null"),
              2);
    err = Lines(ReadText(dir / "err"));
    ASSERT_EQ(err.size(), 1u) << ReadText(dir / "err");
    EXPECT_NE(err[0].find("replay " + replay.string() + ": cannot be written"), std::string::npos)
        << err[0];
    talgrove_app::ReplayOptions verify;
    verify.contentDir = ContentDir();
    verify.verify = true;
    std::ostringstream out, verifyErr;
    // What reached the disk before the failure is a part of the run, so verifying refuses it.
    EXPECT_EQ(talgrove_app::PlayReplay(replay, verify, out, verifyErr), 2) << verifyErr.str();
}

}  // namespace
