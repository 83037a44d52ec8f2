#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Prefs.h"

namespace app_testing {

// A fresh folder under the system temp folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talgrove-app-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The whole game, headless, on a data folder of the test's own.
inline talgrove_app::AppOptions HeadlessOptions(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& contentDir,
                                               std::uint32_t seed) {
    talgrove_app::AppOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    options.seed = seed;
    return options;
}

// A store whose player has passed every tutorial step, for scripts that
// test other screens (the tutorial covers everything else on a fresh store).
inline void SeedTutorialPassed(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    engine::SqlitePreferenceStore store(dataDir / "prefs.sqlite");
    std::string passed = "[";
    for (int id = 0; id < 8; ++id)
        passed += (id ? "," : "") + std::string("{\"ID\":") + std::to_string(id) + ",\"IsPassed\":true}";
    store.SetString("TutorialPassed", passed + "]");
}

inline std::filesystem::path ContentDir() {
    const char* dir = std::getenv("TALGROVE_CONTENT");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(TALGROVE_SOURCE_CONTENT);
}

// A script of the repository's tests/scripts folder.
inline std::filesystem::path ScriptPath(const std::string& name) {
    return std::filesystem::path(TALGROVE_SOURCE_CONTENT).parent_path() / "tests" / "scripts" / name;
}

// Runs the lines: "" when they all passed, else "line N: what failed".
inline std::string RunLines(talgrove_app::ScriptRunner& runner, const std::vector<std::string>& lines) {
    auto failure = runner.Run(lines);
    return failure ? "line " + std::to_string(failure->line) + ": " + failure->message : "";
}

}  // namespace app_testing
