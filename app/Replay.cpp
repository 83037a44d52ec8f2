/*
 * Records a run of the game as a line-based text file and reads such a file back into a form that
 * can be played and checked. The recorder writes a magic line and a JSON start line from the app's
 * starting state, then hooks into the world as frame observer: input goes out as a frame starts, a
 * state digest as a new second is reached, and a final digest when it finishes. ReadReplay parses
 * the same lines, so the writing and parsing helpers must change in pairs. Failures surface as
 * ReplayError, except that a write failing after construction stops the world instead.
 */
#include "Replay.h"

#include <stdlib.h>
#include <xxhash.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "DevCommand.h"
#include "engine/Prefs.h"
#include "game/scene/GameScene.h"
#include "platform/LocalAds.h"
#include "platform/LocalStore.h"
#include "platform/Settings.h"

namespace talgrove_app {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// First word of the first line. ReadReplay compares it exactly, so changing it makes existing
// recordings unreadable, even with force.
constexpr std::string_view kMagic = "talgrove-replay";

// Nine significant digits are enough for a 32-bit float to survive the trip to text and back
// unchanged: 0.1f becomes "0.100000001", which FloatNumber turns into the same bits. Fewer digits
// would let a replayed step or tap drift from the recorded one.
std::string FloatText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// Writes the total, then token=hex for each part in enum order, separated by single spaces.
// DigestFromWords splits on those spaces and insists on the same order.
std::string DigestText(const StateDigest& digest) {
    std::string text = Hex(digest.Total());
    for (std::size_t i = 0; i < kDigestParts; ++i)
        text +=
            " " + std::string(PartToken(static_cast<DigestPart>(i))) + "=" + Hex(digest.parts[i]);
    return text;
}

// Tools and notes that sit beside the data but are never read by the game.
bool Ignored(const fs::path& relative) {
    // Every component is tested, so a file deep inside a hidden folder or a __pycache__ folder is
    // left out as well, although the directory walk still visits it.
    for (const auto& part : relative) {
        std::string name = part.string();
        if (name.empty() || name[0] == '.' || name == "__pycache__") return true;
    }
    // The designer's target curve is read by the simulator, never by the game.
    if (relative == "curve.json") return true;
    // Compared case-sensitively and at any depth, unlike curve.json above, which is matched only
    // at the top of the content folder.
    std::string extension = relative.extension().string();
    return extension == ".py" || extension == ".md";
}

// The key names here are a file format: StartSettings and StartFromJson look them up by the same
// text, and all but "dev" and "pending_purchases" are required there.
json StartJson(const ReplayStart& start) {
    json ads = {{"fill", start.ads.fill},
                {"load_seconds", start.ads.loadSeconds},
                {"display_failure_rate", start.ads.displayFailureRate},
                {"rewarded_seconds", start.ads.rewardedSeconds},
                {"interstitial_seconds", start.ads.interstitialSeconds},
                {"seed", start.ads.seed}};
    json products = json::array();
    for (const auto& product : start.store.catalogue)
        products.push_back({{"id", product.id},
                            {"price_text", product.priceText},
                            {"currency", product.currencyCode},
                            {"price", product.price},
                            {"title", product.title},
                            {"description", product.description}});
    json store = {{"products", products},
                  {"confirm_seconds", start.store.confirmSeconds},
                  {"failure_rate", start.store.failureRate},
                  {"unavailable", start.store.unavailable},
                  {"seed", start.store.seed}};
    // Stored keys go into an array of objects rather than one object, which keeps their order and
    // lets each carry its kind, so the text "5" and the number 5 stay distinct.
    json prefs = json::array();
    for (const auto& [key, entry] : start.prefs) {
        if (entry.kind == engine::PrefKind::Int)
            prefs.push_back({{"key", key}, {"kind", "int"}, {"value", entry.value}});
        else
            prefs.push_back({{"key", key}, {"kind", "string"}, {"value", entry.text}});
    }
    json result = {{"game", start.gameVersion},
                   {"content", start.contentDigest},
                   {"seed", start.seed},
                   {"mode", start.window ? "window" : "headless"},
                   {"dev", start.developerMode},
                   {"ads", ads},
                   {"store", store},
                   {"prefs", prefs}};
    // Left out when there is no value, so that absence and an empty text remain two different
    // states after reading.
    if (start.pendingPurchases) result["pending_purchases"] = *start.pendingPurchases;
    return result;
}

// The settings of a start line, as texts the settings reader takes: the
// rules of a value are the same whether it came from a settings file, the
// environment or a replay.
platform::Settings::Values StartSettings(const json& in) {
    platform::Settings::Values values;
    // A JSON string is unwrapped, since dumping it would keep its quotes; other values are dumped
    // as JSON text, so 0.5 becomes "0.5" and true becomes "true". A missing name makes at() throw,
    // which ReadReplay reports as malformed.
    auto take = [&](const json& group, const std::string& prefix, const char* name) {
        const json& value = group.at(name);
        values[prefix + name] = value.is_string() ? value.get<std::string>() : value.dump();
    };
    const json& ads = in.at("ads");
    for (const char* name : {"fill", "load_seconds", "display_failure_rate", "rewarded_seconds",
                             "interstitial_seconds", "seed"})
        take(ads, "ads.", name);
    const json& store = in.at("store");
    // The product list stays a single JSON text, because the store settings hold it under one key.
    values["store.products"] = store.at("products").dump();
    for (const char* name : {"confirm_seconds", "failure_rate", "unavailable", "seed"})
        take(store, "store.", name);
    return values;
}

// Rebuilds what StartJson wrote. Missing keys and wrong types throw JSON exceptions, while values
// that break a rule throw ReplayError; ReadReplay adds the file and line to both.
ReplayStart StartFromJson(const json& in) {
    ReplayStart start;
    start.gameVersion = in.at("game").get<std::string>();
    start.contentDigest = in.at("content").get<std::string>();
    start.seed = in.at("seed").get<std::uint32_t>();
    std::string mode = in.at("mode").get<std::string>();
    if (mode != "window" && mode != "headless")
        throw ReplayError("mode must be window or headless");
    start.window = mode == "window";
    // Older recordings have no "dev": they played in the default of their mode.
    start.developerMode = in.contains("dev") ? in.at("dev").get<bool>() : !start.window;
    // A settings error is rethrown as ReplayError, so its message reaches the user with the
    // replay's file and line and without the "malformed" prefix.
    try {
        platform::Settings settings(StartSettings(in), "the start line's settings");
        start.ads = platform::ReadAdSettings(settings);
        start.store = platform::LocalStoreOptionsFrom(settings, {});
    } catch (const platform::SettingsError& error) {
        throw ReplayError(error.what());
    }
    // Pending purchases travel as text inside the start line, so the options keep no file path for
    // them.
    start.store.pendingFile.clear();
    if (in.contains("pending_purchases"))
        start.pendingPurchases = in.at("pending_purchases").get<std::string>();
    for (const json& entry : in.at("prefs")) {
        engine::PrefEntry value;
        std::string kind = entry.at("kind").get<std::string>();
        if (kind == "int") {
            value.kind = engine::PrefKind::Int;
            value.value = entry.at("value").get<int>();
        } else if (kind == "string") {
            value.text = entry.at("value").get<std::string>();
        } else {
            throw ReplayError("a stored key's kind must be string or int");
        }
        start.prefs.emplace_back(entry.at("key").get<std::string>(), value);
    }
    return start;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// stoull alone is too lenient: it stops quietly at the first bad character and wraps a negative
// number. "12x" uses 2 of 3 characters and fails the length test, "-1" fails the digit test, and
// "0" fails because frames count from 1. An overflow throws and leaves used at 0, which cannot
// match a non-empty text.
std::uint64_t FrameNumber(const std::string& text) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The cap of --frames: a frame count past it would run for months.
    if (used != text.size() || text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        value == 0 || value > static_cast<unsigned long long>(ScriptRunner::kMaxFrames))
        throw ReplayError("a frame number must be a whole number from 1 to " +
                          std::to_string(ScriptRunner::kMaxFrames) + ", got \"" + text + "\"");
    return value;
}

// The whole word must be consumed, so "1.5s" is refused. The finite test turns away "nan" and
// "inf", and also a number too large for a float, which strtof returns as infinity.
float FloatNumber(const std::string& text) {
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw ReplayError("\"" + text + "\" is not a number");
    return value;
}

// The argument from is the index of the total. A digest line passes 3, after its kind, frame and
// second, and so needs 9 words with five parts; a final line has no second, passes 2 and needs 8.
StateDigest DigestFromWords(const std::vector<std::string>& words, std::size_t from) {
    if (words.size() != from + 1 + kDigestParts)
        throw ReplayError("a digest needs its total and five parts");
    StateDigest digest;
    for (std::size_t i = 0; i < kDigestParts; ++i) {
        const std::string& word = words[from + 1 + i];
        auto equals = word.find('=');
        // Without an equals sign the token is taken as empty and the value stays unset, so the
        // test below rejects the word.
        auto part = PartFromToken(word.substr(0, equals == std::string::npos ? 0 : equals));
        auto value = equals == std::string::npos ? std::nullopt : ParseHex(word.substr(equals + 1));
        // The part must also sit at its own position: a known token in the wrong place is an
        // error, not a reordering.
        if (!part || static_cast<std::size_t>(*part) != i || !value)
            throw ReplayError("digest part \"" + word + "\" is not " +
                              std::string(PartToken(static_cast<DigestPart>(i))) + "=<hex>");
        digest.parts[i] = *value;
    }
    // The total is derived from the parts, so comparing the two catches a digit changed in either.
    auto total = ParseHex(words[from]);
    if (!total || *total != digest.Total())
        throw ReplayError("a digest's total does not match its parts");
    return digest;
}

}  // namespace

// Hashes the names and bytes of the files that Ignored lets through. Renaming, adding, removing or
// editing one of them changes the result, while the location of the content folder does not,
// because names are relative to it.
std::string ContentDigest(const fs::path& contentDir) {
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code error;
    // The error_code forms keep the walk from throwing on opening or advancing; an error ends the
    // loop and is reported once below it.
    for (auto it = fs::recursive_directory_iterator(contentDir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) continue;
        fs::path relative = it->path().lexically_relative(contentDir);
        // The generic form uses forward slashes on every platform, so the hashed names do not
        // depend on the native separator.
        if (!Ignored(relative)) files.emplace_back(relative.generic_string(), it->path());
    }
    if (error) throw ReplayError("content folder " + contentDir.string() + ": " + error.message());
    // Directory order is unspecified, and the hash depends on the order of its input, so the files
    // are put in name order first.
    std::sort(files.begin(), files.end());
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                   XXH3_freeState);
    XXH3_64bits_reset(state.get());
    auto add = [&](const void* data, std::size_t size) {
        XXH3_64bits_update(state.get(), data, size);
    };
    std::vector<char> buffer(1 << 16);
    for (const auto& [name, path] : files) {
        // Lengths go in ahead of the name and the contents to mark where each ends. Without them,
        // a file "a" holding "bc" and a file "ab" holding "c" would feed the same bytes to the
        // hash.
        std::uint64_t length = name.size();
        add(&length, sizeof length);
        add(name.data(), name.size());
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ReplayError("content file " + path.string() + ": cannot be read");
        std::uint64_t size = fs::file_size(path);
        add(&size, sizeof size);
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count, hence gcount. A file of 70000 bytes gives 65536 and then 4464; an empty one
        // adds 0.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            add(buffer.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    return Hex(XXH3_64bits_digest(state.get()));
}

// Relies on the letters, the digits and the run from Space to Down each being contiguous in the
// enum. The names in the table must follow the enum's order, and ReadReplay must be able to turn
// them back through KeyFromName.
std::string KeyName(engine::Key key) {
    using engine::Key;
    int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z)
        return std::string(1, static_cast<char>('A' + (k - static_cast<int>(Key::A))));
    if (key >= Key::Alpha0 && key <= Key::Alpha9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<int>(Key::Alpha0))));
    static constexpr const char* named[] = {"Space", "Return", "Escape", "Backspace", "Tab",
                                            "Left",  "Right",  "Up",     "Down"};
    if (key >= Key::Space && key <= Key::Down) return named[k - static_cast<int>(Key::Space)];
    return "None";
}

// ---------------------------------------------------------------- recording

ReplayRecorder::ReplayRecorder(GameApp& app, bool window, const std::vector<fs::path>& files)
    : world_(app.world()) {
    ReplayStart start;
    start.gameVersion = app.world().application().version;
    start.contentDigest = ContentDigest(app.contentDir());
    start.seed = app.seed();
    start.window = window;
    start.developerMode = app.developerMode();
    start.ads = app.adSettings();
    start.store = app.storeOptions();
    start.pendingPurchases = app.startingPendingPurchases();
    start.prefs = app.startingStore();
    for (const fs::path& file : files) {
        std::error_code error;
        // The error is dropped on purpose: if the folder is missing, opening the file fails just
        // below and reports it.
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
        auto out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
        if (!*out) throw ReplayError("replay " + file.string() + ": cannot be written");
        files_.push_back(std::move(out));
        paths_.push_back(file);
    }
    // Clears what earlier calls left behind, so that a failure message from Check does not quote
    // an unrelated reason.
    errno = 0;
    Write(std::string(kMagic) + " " + std::to_string(kReplayFormat));
    Write("start " + StartJson(start).dump());
    Flush();
    // From here on Check stops the world instead of throwing. The observer is registered last,
    // once both header lines are out, so no frame line can come before the start line.
    constructed_ = true;
    world_.setFrameObserver(this);
}

// Finish reads the world for the last digest and unhooks the observer, so the world must still be
// alive when the recorder goes away.
ReplayRecorder::~ReplayRecorder() {
    Finish();
}

// Each line goes to all files, which keeps a requested recording identical to the one in the data
// folder.
void ReplayRecorder::Write(const std::string& line) {
    for (auto& file : files_) *file << line << '\n';
    Check();
}

void ReplayRecorder::Flush() {
    for (auto& file : files_) file->flush();
    Check();
}

// Reports the first failure and then stays quiet, since a broken stream stays broken and later
// writes would report it again. Before construction ends the caller gets an exception; afterwards
// the world is told to stop. A zero errno gives the plain "write failed".
void ReplayRecorder::Check() {
    if (failed_) return;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (*files_[i]) continue;
        // A cut replay must not pass for a whole one: the run stops as for a failed store write.
        failed_ = true;
        std::string why = errno ? std::strerror(errno) : "write failed";
        std::string message = "replay " + paths_[i].string() + ": cannot be written (" + why + ")";
        if (constructed_) {
            world_.StopForWriteFailure(message);
            return;
        }
        throw ReplayError(message);
    }
}

// frame_ is the number of the last frame started, so an action noted after frame 41 has begun is
// filed under 42, the next one to start.
void ReplayRecorder::NoteDev(const std::string& action) {
    if (finished_) return;
    Write("dev " + std::to_string(frame_ + 1) + " " + action);
}

// Takes down the queued input under the number of the frame now starting. The number goes up
// before anything is written, so the first frame is 1, the lowest FrameNumber accepts.
void ReplayRecorder::FrameStart(const engine::World& world, float unscaledDeltaTime) {
    const std::string frame = std::to_string(++frame_);
    // A step is written only when it differs from the one before, so a steady frame rate costs one
    // line. The comparison is exact because a tiny difference would change the simulation. step_
    // starts empty, which gives frame 1 the step line that ReadReplay demands.
    if (!step_ || *step_ != unscaledDeltaTime) {
        step_ = unscaledDeltaTime;
        Write("step " + frame + " " + FloatText(unscaledDeltaTime));
    }
    for (glm::vec2 tap : world.queuedTaps())
        Write("tap " + frame + " " + FloatText(tap.x) + " " + FloatText(tap.y));
    for (engine::Key key : world.queuedKeys()) Write("key " + frame + " " + KeyName(key));
    for (bool focused : world.queuedFocus()) Write("focus " + frame + " " + (focused ? "1" : "0"));
    // A run that dies in its first second still leaves a replay that plays.
    if (frame_ == 1) Flush();
}

void ReplayRecorder::FrameEnd(const engine::World& world) {
    auto second = static_cast<long>(std::floor(world.time().unscaledTime));
    if (second <= second_) return;
    second_ = second;
    Write("digest " + std::to_string(frame_) + " " + std::to_string(second) + " " +
          DigestText(DigestOf(world)));
    Flush();
}

// May be called more than once: the flag is set first, so the destructor's call does nothing after
// an explicit one.
void ReplayRecorder::Finish() {
    if (finished_) return;
    finished_ = true;
    // With no frame played there is no valid frame number to write, so the final line is left out.
    if (frame_ > 0) Write("final " + std::to_string(frame_) + " " + DigestText(DigestOf(world_)));
    Flush();
    // Closing can still push out buffered data and fail, so the streams are checked once more
    // before they are dropped.
    for (auto& file : files_) file->close();
    Check();
    files_.clear();
    world_.setFrameObserver(nullptr);
}

// ---------------------------------------------------------------- reading

Replay ReadReplay(const fs::path& file, bool force) {
    std::ifstream in(file, std::ios::binary);
    if (!in || fs::is_directory(file))
        throw ReplayError("replay " + file.string() + ": cannot be read");
    Replay replay;
    std::string line;
    int number = 0;
    // Holds number by reference, so the message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& why) -> ReplayError {
        return ReplayError("replay " + file.string() + " line " + std::to_string(number) + ": " +
                           why);
    };
    ++number;
    if (!std::getline(in, line)) throw fail("empty file");
    auto magic = Words(line);
    if (magic.size() != 2 || magic[0] != kMagic) throw fail("not a replay file");
    // A version is a whole number: "1.0" or "1x" is not version 1.
    const std::string& version = magic[1];
    auto [end, fault] =
        std::from_chars(version.data(), version.data() + version.size(), replay.format);
    // from_chars takes no leading blanks or plus sign and reports overflow. The end test refuses
    // trailing characters, and the last test refuses 0 and negative versions.
    if (fault != std::errc() || end != version.data() + version.size() || replay.format < 1)
        throw fail("not a replay file (its format version must be a whole number, got \"" +
                   version + "\")");
    if (replay.format != kReplayFormat && !force)
        throw ReplayError("replay " + file.string() + " has format version " + magic[1] +
                          "; this game reads version " + std::to_string(kReplayFormat) +
                          " (--force plays it anyway)");
    bool started = false;
    std::uint64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so a recording saved with Windows line ends still
        // carries its carriage return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto words = Words(line);
        const std::string& kind = words[0];
        try {
            if (kind == "start") {
                if (started) throw ReplayError("a second start line");
                // The JSON is cut from the raw line, not from the words, because splitting would
                // lose the spaces inside its strings.
                replay.start = StartFromJson(json::parse(line.substr(line.find(' ') + 1)));
                started = true;
                continue;
            }
            if (!started) throw ReplayError("\"" + kind + "\" before the start line");
            if (words.size() < 2) throw ReplayError("\"" + kind + "\" needs a frame");
            std::uint64_t frame = FrameNumber(words[1]);
            // Equal numbers are fine, since a step, several taps and a digest can share one frame;
            // only going backwards is an error.
            if (frame < lastFrame)
                throw ReplayError("frame " + words[1] + " comes after frame " +
                                  std::to_string(lastFrame));
            // Digest and final lines move this too, so a replay whose last input is at frame 40
            // and whose final line says 600 lasts 600 frames.
            lastFrame = frame;
            ReplayInput input;
            input.frame = frame;
            if (kind == "step" && words.size() == 3) {
                input.kind = ReplayInput::Kind::Step;
                input.step = FloatNumber(words[2]);
                if (!(input.step > 0 && input.step <= ScriptRunner::kMaxStep))
                    throw ReplayError("a frame step must be above 0 and at most " +
                                      FloatText(ScriptRunner::kMaxStep) + " seconds");
            } else if (kind == "tap" && words.size() == 4) {
                input.kind = ReplayInput::Kind::Tap;
                input.point = {FloatNumber(words[2]), FloatNumber(words[3])};
            } else if (kind == "key" && words.size() == 3) {
                input.kind = ReplayInput::Kind::Key;
                input.key = engine::KeyFromName(words[2]);
                if (input.key == engine::Key::None)
                    throw ReplayError("unknown key \"" + words[2] + "\"");
            } else if (kind == "focus" && words.size() == 3 &&
                       (words[2] == "0" || words[2] == "1")) {
                input.kind = ReplayInput::Kind::Focus;
                input.focused = words[2] == "1";
            } else if (kind == "dev" && words.size() == 3) {
                input.kind = ReplayInput::Kind::Dev;
                input.action = words[2];
                if (!IsDevAction(input.action))
                    throw ReplayError("unknown development action \"" + input.action + "\"");
            } else if (kind == "digest" && words.size() >= 3) {
                ReplayCheck check{frame, 0, DigestFromWords(words, 3)};
                check.second = std::stol(words[2]);
                replay.checks.push_back(check);
                continue;
            } else if (kind == "final") {
                // A final line has no second, so -1 is stored in that field, a value the floor of
                // a running clock does not produce.
                replay.checks.push_back({frame, -1, DigestFromWords(words, 2)});
                continue;
            } else {
                throw ReplayError("cannot read \"" + line.substr(0, 40) + "\"");
            }
            replay.inputs.push_back(std::move(input));
        } catch (const std::exception& error) {
            // A run cut short (a crash) may leave its last line half written.
            if (in.eof()) break;
            // A ReplayError already explains itself. Other exceptions, such as those from the JSON
            // parser or stol, are marked as malformed. Both get the file and line.
            if (dynamic_cast<const ReplayError*>(&error)) throw fail(error.what());
            throw fail(std::string("malformed: ") + error.what());
        }
    }
    if (!started) throw fail("no start line");
    // The first frame needs a step to run with, and any tap or key before it would have no timing,
    // so the first input must be a step.
    if (replay.inputs.empty() || replay.inputs.front().kind != ReplayInput::Kind::Step)
        throw ReplayError("replay " + file.string() + ": no frame step before the first frame");
    replay.frames = lastFrame;
    return replay;
}

// Picks the files for a windowed run: last.replay in the data folder, plus record when one is
// given. Call it before building the recorder, which empties last.replay on opening it; by then a
// playable one has been moved to previous.replay.
std::vector<fs::path> WindowReplayFiles(const fs::path& dataDir, const fs::path& record) {
    auto folder = dataDir / "replays";
    std::error_code error;
    fs::create_directories(folder, error);
    // A run that died before its first frame left nothing to play: the next
    // run takes its place, and the last playable run stays as the one before.
    bool playable = false;
    // Force is on so that a recording in another format version can still count as playable. One
    // that cannot be read throws, leaves playable false and is overwritten by the next run.
    try {
        playable = fs::exists(folder / "last.replay", error) &&
                   ReadReplay(folder / "last.replay", true).frames > 0;
    } catch (const ReplayError&) {
    }
    if (playable) fs::rename(folder / "last.replay", folder / "previous.replay", error);
    std::vector<fs::path> files{folder / "last.replay"};
    if (!record.empty()) files.push_back(record);
    return files;
}

}  // namespace talgrove_app
