#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameApp.h"
#include "ScriptRunner.h"
#include "ShippedContent.h"
#include "TempDir.h"
#include "engine/Prefs.h"

namespace app_testing {

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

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
    for (int id = 0; id < 8; ++id) {
        if (id) passed += ',';
        passed += "{\"ID\":" + std::to_string(id) + ",\"IsPassed\":true}";
    }
    store.SetString("TutorialPassed", passed + "]");
}

// The artifacts menu open with five artifacts owned, and the hard currency
// for a chest.
inline void SeedArtifactsOwned(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    engine::SqlitePreferenceStore store(dataDir / "prefs.sqlite");
    store.SetString("artifactMenuUnlocked", "true");
    store.SetString("artifactsSave", R"([{"type":0,"level":1,"count":1,"amountForUpgrade":3},)"
                                     R"({"type":2,"level":1,"count":1,"amountForUpgrade":3},)"
                                     R"({"type":4,"level":1,"count":1,"amountForUpgrade":3},)"
                                     R"({"type":6,"level":1,"count":1,"amountForUpgrade":3},)"
                                     R"({"type":8,"level":1,"count":1,"amountForUpgrade":3}])");
    store.SetString("hardCurrencySave", "120");
}

inline std::filesystem::path ContentDir() {
    return testing_support::ShippedContent();
}

// A script of the repository's tests/scripts folder.
inline std::filesystem::path ScriptPath(const std::string& name) {
    return std::filesystem::path(TALGROVE_SOURCE_CONTENT).parent_path() / "tests" / "scripts" /
           name;
}

// Runs the lines: "" when they all passed, else "line N: what failed".
inline std::string RunLines(talgrove_app::ScriptRunner& runner,
                            const std::vector<std::string>& lines) {
    auto failure = runner.Run(lines);
    return failure ? "line " + std::to_string(failure->line) + ": " + failure->message : "";
}

}  // namespace app_testing
