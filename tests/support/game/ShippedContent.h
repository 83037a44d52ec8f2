#pragma once
#include <cstdlib>
#include <filesystem>

namespace testing_support {

// The content the game ships: TALGROVE_CONTENT when a test run points it
// elsewhere, the repository's content folder otherwise.
inline std::filesystem::path ShippedContent() {
    const char* dir = std::getenv("TALGROVE_CONTENT");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(TALGROVE_SOURCE_CONTENT);
}

}  // namespace testing_support
