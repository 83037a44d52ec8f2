/*
 * Gives typed, checked access to the JSON content files and loads the level list with it. The
 * required getters go through Member and the ones with a fallback through Optional, and a value of
 * the wrong kind ends in Fail, which throws a ContentError naming file and path. Callers pass the
 * path of the object they read from, and the getter adds the key. LoadLevels uses this to build
 * the waves from the inside out, groups into waves into levels, and hands them on as one shared,
 * constant object.
 */
#include "game/data/Content.h"

#include <cstdint>
#include <fstream>
#include <utility>

#include "platform/JsonText.h"

namespace Talgrove {

using nlohmann::json;

// Read errors and parse errors both leave here as ContentError with the file's name in front, so a
// caller has one type to catch.
ContentReader ContentReader::Open(const std::filesystem::path& file) {
    std::string text;
    try {
        text = platform::ReadTextFile(file);
    } catch (const std::runtime_error& error) {
        throw ContentError(file.string() + ": " + error.what());
    }
    try {
        return ContentReader(file, platform::ParseJsonText(text));
    } catch (const platform::JsonTextError& error) {
        throw ContentError(file.string() + ": " + error.what());
    }
}

// Builds messages such as "levels.json: levels[0].waves[1].units[0].count: cannot be negative",
// with the file's path as it was opened. It never returns, so code after a failed check can rely
// on that check.
void ContentReader::Fail(const std::string& where, const std::string& what) const {
    throw ContentError(_file.string() + ": " + where + ": " + what);
}

// The reference points into the JSON passed in and must not outlive it. The object test comes
// first, because a lookup by key makes sense only in an object.
const json& ContentReader::Member(const json& object, const std::string& key,
                                  const std::string& where) const {
    if (!object.is_object()) Fail(where, "expected an object");
    auto it = object.find(key);
    if (it == object.end()) Fail(where + "." + key, "missing");
    return *it;
}

// Null means absent. A key that holds a JSON null is present and gives a valid pointer, so a typed
// getter then rejects it instead of using its fallback.
const json* ContentReader::Optional(const json& object, const std::string& key) const {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double ContentReader::Number(const json& object, const std::string& key,
                             const std::string& where) const {
    const json& value = Member(object, key, where);
    if (!value.is_number()) Fail(where + "." + key, "expected a number");
    return value.get<double>();
}

// The fallback covers only an absent key. A value of the wrong type still fails, so a typing
// mistake does not silently become the default.
double ContentReader::Number(const json& object, const std::string& key, const std::string& where,
                             double fallback) const {
    return Optional(object, key) ? Number(object, key, where) : fallback;
}

int ContentReader::Integer(const json& object, const std::string& key,
                           const std::string& where) const {
    const json& value = Member(object, key, where);
    // The test looks at how the number is stored: 2 passes, but 2.0 is held as a floating-point
    // value and is refused.
    if (!value.is_number_integer()) Fail(where + "." + key, "expected a whole number");
    // get<int> would wrap 4294967297 into 1.
    bool fits = value.is_number_unsigned() ? std::in_range<int>(value.get<std::uint64_t>())
                                           : std::in_range<int>(value.get<std::int64_t>());
    if (!fits) Fail(where + "." + key, "is too large");
    return value.get<int>();
}

int ContentReader::Integer(const json& object, const std::string& key, const std::string& where,
                           int fallback) const {
    return Optional(object, key) ? Integer(object, key, where) : fallback;
}

std::string ContentReader::Text(const json& object, const std::string& key,
                                const std::string& where) const {
    const json& value = Member(object, key, where);
    if (!value.is_string()) Fail(where + "." + key, "expected a text");
    return value.get<std::string>();
}

// Fetches the pointer once and tests it, since there is no required form of this getter to
// delegate to.
bool ContentReader::Flag(const json& object, const std::string& key, const std::string& where,
                         bool fallback) const {
    const json* value = Optional(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(where + "." + key, "expected true or false");
    return value->get<bool>();
}

const json& ContentReader::Array(const json& object, const std::string& key,
                                 const std::string& where) const {
    const json& value = Member(object, key, where);
    if (!value.is_array()) Fail(where + "." + key, "expected a list");
    return value;
}

std::filesystem::path FindContentDir(const std::filesystem::path& requested,
                                     const std::filesystem::path& executableDir) {
    namespace fs = std::filesystem;
    // An explicit choice is returned without checking that it exists. If it is wrong, opening the
    // first file in it reports the fault.
    if (!requested.empty()) return requested;
    // Looks for levels.json and not just the folder, so an unrelated or empty "content" folder
    // next to the executable is passed over.
    if (!executableDir.empty() && fs::exists(executableDir / "content" / "levels.json"))
        return executableDir / "content";
    return fs::path(TALGROVE_SOURCE_CONTENT);
}

// Loads the levels and refuses those that a battle could not finish. A missing spawn delay falls
// back to 5 seconds.
LevelsContent LoadLevels(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "levels.json");
    const json& root = reader.root();
    LevelsContent content;
    content.timeToSpawnNextWave =
        static_cast<float>(reader.Number(root, "timeToSpawnNextWave", "root", 5.0));
    std::vector<Level> levels;
    const json& list = reader.Array(root, "levels", "root");
    if (list.empty()) reader.Fail("levels", "the game needs at least one level");
    for (std::size_t l = 0; l < list.size(); ++l) {
        std::string levelAt = "levels[" + std::to_string(l) + "]";
        Level level;
        const json& waves = reader.Array(list[l], "waves", levelAt);
        if (waves.empty()) reader.Fail(levelAt, "a level needs at least one wave");
        for (std::size_t w = 0; w < waves.size(); ++w) {
            std::string waveAt = levelAt + ".waves[" + std::to_string(w) + "]";
            Wave wave;
            // A wave without the "booster" key has none, but a misspelt booster name is a fault.
            wave.boosterInWave = reader.Enum<Boosters>(waves[w], "booster", waveAt, Boosters::None);
            const json& groups = reader.Array(waves[w], "units", waveAt);
            // Sums over the whole wave, so a single group may have a count of 0: groups of 0 and 3
            // pass, a lone group of 0 does not.
            int enemies = 0;
            for (std::size_t g = 0; g < groups.size(); ++g) {
                std::string groupAt = waveAt + ".units[" + std::to_string(g) + "]";
                WaveUnits group;
                group.epoch = reader.Enum<Epoch>(groups[g], "epoch", groupAt);
                group.type = reader.Enum<UnitType>(groups[g], "type", groupAt);
                group.count = reader.Integer(groups[g], "count", groupAt);
                if (group.count < 0) reader.Fail(groupAt + ".count", "cannot be negative");
                enemies += group.count;
                wave.waveUnits.push_back(group);
            }
            // Such a wave never ends: no death brings its count from one to zero.
            if (enemies == 0) reader.Fail(waveAt, "a wave needs at least one enemy");
            level.waves.push_back(std::move(wave));
        }
        // The pairs point at fields of the local level, so both scales must be written before the
        // level is moved into the list below. Left out, each is 1.
        for (auto [key, scale] : {std::pair{"enemyHealthScale", &level.enemyHealthScale},
                                  std::pair{"killCoinsScale", &level.killCoinsScale}}) {
            double value = reader.Number(list[l], key, levelAt, 1.0);
            if (!(value > 0 && value <= 100))
                reader.Fail(levelAt + "." + key, "must be above 0 and at most 100");
            *scale = static_cast<float>(value);
        }
        levels.push_back(std::move(level));
    }
    // A zero-based index into the list just read, so it can be checked only now: with three levels
    // 0 to 2 are valid and 3 fails.
    content.levelLoopStart = reader.Integer(root, "levelLoopStart", "root", 0);
    if (content.levelLoopStart < 0 || content.levelLoopStart >= static_cast<int>(levels.size()))
        reader.Fail("levelLoopStart",
                    "must name one of the " + std::to_string(levels.size()) + " levels");
    // Moves the list away. The range check above needs its size and has to stay before this.
    content.waves = std::make_shared<const WavesSO>(std::move(levels));
    return content;
}

}  // namespace Talgrove
