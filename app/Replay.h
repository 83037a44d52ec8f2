#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "GameApp.h"
#include "StateDigest.h"
#include "engine/Input.h"
#include "engine/World.h"

namespace talgrove_app {

// A replay file: a text file, one record a line.
//   talgrove-replay <format>
//   start {json: game version, content digest, seed, mode, settings, store}
//   step <frame> <seconds>      from this frame on, every frame is this long
//   tap <frame> <x> <y>         a tap in reference-resolution points
//   key <frame> <name>          a key down
//   focus <frame> <0|1>         the window lost or gained focus
//   dev <frame> <action>        a development action, run before the frame
//   digest <frame> <second> <total> game=<hex> wallets=<hex> ...
//   final <frame> <total> game=<hex> ...   the state after the last frame
// Floats are written with nine significant digits, which read back as the
// same float.
inline constexpr int kReplayFormat = 1;

struct ReplayStart {
    std::string gameVersion;
    std::string contentDigest;
    std::uint32_t seed = 0;
    bool window = false;  // recorded in the window: ads wait for their close control
    // Developer mode decides which objects the scene builds and whether the
    // debug keys act, so a replay plays in the mode it was recorded in.
    bool developerMode = false;
    platform::AdSettings ads;
    platform::LocalStoreOptions store;  // without its pending file
    std::optional<std::string> pendingPurchases;
    StoreEntries prefs;
};

struct ReplayInput {
    enum class Kind { Step, Tap, Key, Focus, Dev };
    Kind kind = Kind::Tap;
    std::uint64_t frame = 0;
    float step = 0;
    glm::vec2 point{0};
    engine::Key key = engine::Key::None;
    bool focused = true;
    std::string action;
};

struct ReplayCheck {
    std::uint64_t frame = 0;
    long second = 0;  // -1 for the final state
    StateDigest digest;
};

struct Replay {
    int format = kReplayFormat;
    ReplayStart start;
    std::vector<ReplayInput> inputs;  // in frame order
    std::vector<ReplayCheck> checks;  // in frame order
    std::uint64_t frames = 0;         // the last frame recorded
};

// A replay file that cannot be used; the message says where and why.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// xxHash of every file the game reads from the content folder (names and
// bytes; tools, notes and hidden files left out), as 16 hex digits.
std::string ContentDigest(const std::filesystem::path& contentDir);

// "C", "Space", "3": the name KeyFromName reads back.
std::string KeyName(engine::Key key);

// Writes a replay of the world's run while it runs, to one or more files.
// Inputs are taken as each frame starts, from what the world has queued, so
// taps from the window, a script or a built-in player are recorded alike. The
// first frame and each second's line are flushed, so a crash leaves a replay up
// to its last second. A write that fails (a full disk) stops the run as a failed
// store write does (World::storeFailure names the replay).
class ReplayRecorder final : public engine::FrameObserver {
public:
    // Throws ReplayError when a file cannot be written.
    ReplayRecorder(GameApp& app, bool window, const std::vector<std::filesystem::path>& files);
    ~ReplayRecorder() override;

    // A development action about to run before the next frame.
    void NoteDev(const std::string& action);
    // Writes the final state and closes the files; nothing is recorded after.
    void Finish();

    void FrameStart(const engine::World& world, float unscaledDeltaTime) override;
    void FrameEnd(const engine::World& world) override;

private:
    void Write(const std::string& line);
    void Flush();
    // A file that could not take a write stops the run (or, while the
    // recorder is made, throws ReplayError), naming the file.
    void Check();

    engine::World& world_;
    std::vector<std::unique_ptr<std::ofstream>> files_;
    std::vector<std::filesystem::path> paths_;
    bool constructed_ = false;
    bool failed_ = false;
    std::optional<float> step_;
    // Frames are counted here, one a Tick, whatever steps a frame takes inside.
    std::uint64_t frame_ = 0;
    long second_ = 0;
    bool finished_ = false;
};

// Reads a replay; throws ReplayError naming the line at fault. With force, a
// file of another format version is read as far as it goes.
Replay ReadReplay(const std::filesystem::path& file, bool force = false);

// The files the window records its run to: replays/last.replay in the data
// folder, after the last run's replay moved to replays/previous.replay (only
// when it plays: an unplayable one is overwritten, never the one before), and
// the --record file when there is one.
std::vector<std::filesystem::path> WindowReplayFiles(const std::filesystem::path& dataDir,
                                                     const std::filesystem::path& record);

struct ReplayOptions {
    std::filesystem::path contentDir;  // empty: the default content folder
    std::filesystem::path executableDir;
    bool verify = false;
    bool force = false;
};

// Plays a replay on a temporary store made from the recorded one, printing
// each second's digest to out. Returns 0 when it played (and, verifying,
// matched), 1 naming the first second, frame and parts that differ, 2 for a
// replay that cannot be played here (message on err).
int PlayReplay(const std::filesystem::path& file, const ReplayOptions& options, std::ostream& out,
               std::ostream& err);

}  // namespace talgrove_app
