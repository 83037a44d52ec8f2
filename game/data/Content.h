#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/Enums.h"
#include "game/data/WavesSO.h"

namespace Talgrove {

// A content file that cannot work. The message names the file, the entry
// and what is wrong; the game does not start on it.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads designer data files and reports faults by file and JSON path.
class ContentReader {
public:
    ContentReader(std::filesystem::path file, nlohmann::json document)
        : _file(std::move(file)), _document(std::move(document)) {}
    static ContentReader Open(const std::filesystem::path& file);

    const nlohmann::json& root() const { return _document; }
    const std::filesystem::path& file() const { return _file; }
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;

    const nlohmann::json& Member(const nlohmann::json& object, const std::string& key,
                                 const std::string& where) const;
    const nlohmann::json* Optional(const nlohmann::json& object, const std::string& key) const;
    double Number(const nlohmann::json& object, const std::string& key,
                  const std::string& where) const;
    double Number(const nlohmann::json& object, const std::string& key, const std::string& where,
                  double fallback) const;
    int Integer(const nlohmann::json& object, const std::string& key,
                const std::string& where) const;
    int Integer(const nlohmann::json& object, const std::string& key, const std::string& where,
                int fallback) const;
    std::string Text(const nlohmann::json& object, const std::string& key,
                     const std::string& where) const;
    bool Flag(const nlohmann::json& object, const std::string& key, const std::string& where,
              bool fallback) const;
    const nlohmann::json& Array(const nlohmann::json& object, const std::string& key,
                                const std::string& where) const;

    template <class E>
    E Enum(const nlohmann::json& object, const std::string& key, const std::string& where) const {
        std::string name = Text(object, key, where);
        auto value = ParseEnum<E>(name);
        if (!value) Fail(where + "." + key, "\"" + name + "\" is not a known name");
        return *value;
    }
    template <class E>
    E Enum(const nlohmann::json& object, const std::string& key, const std::string& where,
           E fallback) const {
        return Optional(object, key) ? Enum<E>(object, key, where) : fallback;
    }

private:
    std::filesystem::path _file;
    nlohmann::json _document;
};

// Where the content folder is: an explicit choice, else next to the
// executable, else the source tree.
std::filesystem::path FindContentDir(const std::filesystem::path& requested,
                                     const std::filesystem::path& executableDir);

// The level data and its loop setting, from levels.json.
struct LevelsContent {
    std::shared_ptr<const WavesSO> waves;
    int levelLoopStart = 0;
    float timeToSpawnNextWave = 5;
};
LevelsContent LoadLevels(const std::filesystem::path& contentDir);

}  // namespace Talgrove
