// Plays a replay back on a store of its own and compares its digests.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>

#include "DevCommand.h"
#include "GameApp.h"
#include "Replay.h"
#include "ScriptRunner.h"
#include "StateDigest.h"
#include "engine/Prefs.h"
#include "game/scene/GameScene.h"

namespace talgrove_app {
namespace fs = std::filesystem;

namespace {

// A folder under the system's temporary folder, removed with what it holds.
class TemporaryFolder {
public:
    // mkdtemp replaces the X's in place, so the pattern sits in a writable string and holds the
    // real folder name afterwards. When it fails the constructor throws, the destructor does not
    // run, and nothing is removed.
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "talgrove-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw ReplayError("cannot make a temporary folder");
        path_ = pattern;
    }
    // The error_code form reports a failed removal instead of throwing, which a destructor must
    // not do. The error is dropped, so a folder that cannot be removed stays behind.
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    // A copy would remove the same folder a second time, or while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The first part that differs names the difference; all of them are listed.
std::string Differences(const StateDigest& recorded, const StateDigest& replayed) {
    // Parts are compared by index and joined with commas; two equal digests give an empty text.
    std::string text;
    for (std::size_t i = 0; i < kDigestParts; ++i) {
        if (recorded.parts[i] == replayed.parts[i]) continue;
        if (!text.empty()) text += ", ";
        text += PartName(static_cast<DigestPart>(i));
    }
    return text;
}

// The recorded store, in a folder of its own: the player's is never touched.
void WriteRecordedStore(const fs::path& folder, const ReplayStart& start) {
    {
        // The inner block destroys this store before the function returns, so it is gone by the
        // time PlayReplay gives the folder to GameApp.
        engine::SqlitePreferenceStore store(folder / "prefs.sqlite");
        for (const auto& [key, entry] : start.prefs) {
            // The kind is kept as recorded: an integer entry is not written back as text.
            if (entry.kind == engine::PrefKind::Int)
                store.SetInt(key, entry.value);
            else
                store.SetString(key, entry.text);
        }
    }
    // No recorded purchases means no file at all, while a recorded empty text still makes an empty
    // file. Binary mode keeps the bytes as recorded.
    if (start.pendingPurchases)
        std::ofstream(folder / "store_pending.json", std::ios::binary) << *start.pendingPurchases;
}

// The recorded inputs of one frame, queued for its tick.
void QueueInputs(const Replay& replay, std::uint64_t frame, std::size_t& next, float& step,
                 engine::World& world, const ScriptRunner::Command& dev, std::ostream& err) {
    // The caller keeps next between frames, so each call resumes where the last one stopped. This
    // relies on the inputs being in frame order: with inputs at frames 1, 1 and 4, frame 1 takes
    // two, frames 2 and 3 take none and frame 4 takes the third.
    for (; next < replay.inputs.size() && replay.inputs[next].frame == frame; ++next) {
        const ReplayInput& input = replay.inputs[next];
        switch (input.kind) {
            case ReplayInput::Kind::Step:
                // The caller owns step, so the new length holds for this frame's tick and for
                // later ones until another Step record.
                step = input.step;
                break;
            case ReplayInput::Kind::Tap:
                world.QueueTap(input.point);
                break;
            case ReplayInput::Kind::Key:
                world.QueueKeyDown(input.key);
                break;
            case ReplayInput::Kind::Focus:
                world.QueueFocus(input.focused);
                break;
            case ReplayInput::Kind::Dev:
                try {
                    // Unlike the queued inputs, the action runs at once, before the frame's tick.
                    // A failure is reported with its frame and playback goes on with the next
                    // input.
                    dev(input.action);
                } catch (const std::exception& error) {
                    err << "talgrove: replay frame " << frame << ": " << error.what() << "\n";
                }
                break;
        }
    }
}

// Compares the replayed digests with the recorded ones, when asked to.
class DigestCheck {
public:
    // Sorts the recorded checks into one per second and the final one, marked by a negative
    // second. It keeps pointers into replay.checks, so the replay must outlive this object and its
    // checks must not be changed meanwhile.
    DigestCheck(const Replay& replay, bool verify, std::ostream& err) : verify_(verify), err_(err) {
        for (const ReplayCheck& check : replay.checks) {
            if (check.second < 0)
                final_ = &check;
            else
                bySecond_.emplace(check.second, &check);
        }
    }

    // A second the recording has no digest for is passed on as null, which Compare accepts as no
    // difference.
    bool AtSecond(long second, std::uint64_t frame, const StateDigest& digest) {
        auto recorded = bySecond_.find(second);
        return Compare(recorded == bySecond_.end() ? nullptr : recorded->second, frame, digest,
                       "second " + std::to_string(second));
    }
    bool AtEnd(std::uint64_t frame, const StateDigest& digest) {
        return Compare(final_, frame, digest, "the end");
    }
    long compared() const { return compared_; }

private:
    bool Compare(const ReplayCheck* recorded, std::uint64_t frame, const StateDigest& digest,
                 const std::string& when) {
        // The count rises only past this test, so it tells how many recorded digests were really
        // compared, not how many seconds were played.
        if (!verify_ || !recorded) return true;
        ++compared_;
        // The frame must match too: reaching the same second at another frame means the run was
        // stepped differently, even if the state is equal.
        if (recorded->frame == frame && recorded->digest == digest) return true;
        err_ << "replay differs at " << when << " (frame " << frame << "): ";
        if (recorded->frame != frame)
            err_ << "recorded at frame " << recorded->frame << "\n";
        else
            err_ << Differences(recorded->digest, digest) << "\n";
        // These lines follow either headline, so a wrong frame number is also reported with
        // whatever parts differ there.
        for (std::size_t i = 0; i < kDigestParts; ++i)
            if (recorded->digest.parts[i] != digest.parts[i])
                err_ << "  " << PartName(static_cast<DigestPart>(i)) << ": recorded "
                     << Hex(recorded->digest.parts[i]) << ", replayed " << Hex(digest.parts[i])
                     << "\n";
        return false;
    }

    bool verify_;
    std::ostream& err_;
    std::map<long, const ReplayCheck*> bySecond_;
    const ReplayCheck* final_ = nullptr;
    long compared_ = 0;
};

}  // namespace

// Checks that need no game come first, then the store and the game are made, then the frames are
// played. Each second's digest is compared as it is reached, so a difference ends the run there.
int PlayReplay(const fs::path& file, const ReplayOptions& options, std::ostream& out,
               std::ostream& err) {
    Replay replay;
    fs::path contentDir;
    try {
        // The force option is used twice: here it lets another format version through, and below
        // it lets other content through.
        replay = ReadReplay(file, options.force);
        contentDir = Talgrove::FindContentDir(options.contentDir, options.executableDir);
        std::string content = ContentDigest(contentDir);
        if (content != replay.start.contentDigest && !options.force) {
            err << "talgrove: replay " << file.string()
                << " was recorded with other content (digest " << replay.start.contentDigest << "; "
                << contentDir.string() << " has " << content << "); --force plays it anyway\n";
            return 2;
        }
    } catch (const ReplayError& error) {
        err << "talgrove: " << error.what() << "\n";
        return 2;
    } catch (const Talgrove::ContentError& error) {
        err << "talgrove: " << error.what() << "\n";
        return 2;
    }
    // A replay cut short (a crash, a full disk) holds no final state: played
    // back it shows what it can, but it cannot be called verified.
    if (options.verify && std::none_of(replay.checks.begin(), replay.checks.end(),
                                       [](const ReplayCheck& check) { return check.second < 0; })) {
        err << "talgrove: replay " << file.string()
            << " has no final line (it was cut short); --verify needs the whole replay\n";
        return 2;
    }
    // Another game version earns a note and no refusal; the digests decide whether the replay
    // still matches.
    if (replay.start.gameVersion != TALGROVE_VERSION)
        err << "talgrove: note: replay recorded by game version " << replay.start.gameVersion
            << ", this is " << TALGROVE_VERSION << "\n";

    // Declared before the game so that it is destroyed after it: the data folder is still there
    // while the game is taken down.
    TemporaryFolder folder;
    WriteRecordedStore(folder.path(), replay.start);
    AppOptions app;
    // The game runs without a window however the replay was recorded. The recorded window flag is
    // used for adsWaitForClose alone, so ads still wait as they did in the recording.
    app.headless = true;
    app.dataDir = folder.path();
    app.contentDir = contentDir;
    app.executableDir = options.executableDir;
    app.seed = replay.start.seed;
    app.adSettings = replay.start.ads;
    app.storeOptions = replay.start.store;
    app.adsWaitForClose = replay.start.window;
    app.developerMode = replay.start.developerMode;
    // Declared outside the try block so that the game outlives it.
    std::unique_ptr<GameApp> made;
    try {
        made = std::make_unique<GameApp>(app);
    } catch (const StartupError& error) {
        err << "talgrove: " << error.what() << "\n";
        return 2;
    }
    GameApp& game = *made;
    engine::World& world = game.world();
    ScriptRunner::Command dev = DevCommand(world);
    DigestCheck check(replay, options.verify, err);

    // Until the first Step record is read, frames are ticked with a length of zero.
    float step = 0;
    long second = 0;
    std::size_t next = 0;
    for (std::uint64_t frame = 1; frame <= replay.frames; ++frame) {
        // The order matters: a frame's inputs and its step length must be in place before the tick
        // that uses them.
        QueueInputs(replay, frame, next, step, world, dev, err);
        world.Tick(step);
        auto now = static_cast<long>(std::floor(world.time().unscaledTime));
        // A digest is taken on the first frame that reaches a new whole second. With times of 0.4,
        // 0.8 and 1.2, frames 1 and 2 print nothing and frame 3 is reported as second 1. A frame
        // that crosses several seconds gives one digest, for the latest.
        if (now <= second) continue;
        second = now;
        StateDigest digest = DigestOf(world);
        out << "second " << second << " frame " << frame << " digest " << Hex(digest.Total())
            << "\n";
        if (!check.AtSecond(second, frame, digest)) {
            // The run stops at the first difference, since a state that has parted from the
            // recording would make later comparisons say little.
            game.Shutdown();
            return 1;
        }
    }
    // Taken before Shutdown, so it describes the world as the last tick left it. It is printed
    // whether or not the replay is being verified.
    StateDigest digest = DigestOf(world);
    out << "final frame " << replay.frames << " digest " << Hex(digest.Total()) << "\n";
    bool same = check.AtEnd(replay.frames, digest);
    game.Shutdown();
    if (!same) return 1;
    if (options.verify)
        out << "replay verified: " << check.compared() << " digests over " << replay.frames
            << " frames\n";
    out.flush();
    return 0;
}

}  // namespace talgrove_app
