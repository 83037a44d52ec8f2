#pragma once
#include <filesystem>
#include <string>

#include "engine/PreferenceStore.h"

namespace talgrove_app {

// What the game keeps, as one JSON object: every store entry ("prefs", an
// int entry as a number, a text entry as a string) and the services' text
// files under the data folder ("files", by path: analytics JSON lines,
// notifications, pending purchases). The preference file itself is left out.
std::string ExportData(const engine::PreferenceStore& prefs, const std::filesystem::path& dataDir);

// The file a player's export is written to in the data folder (the web page
// downloads it under the same name).
inline constexpr const char* kExportFileName = "talgrove-data.json";

}  // namespace talgrove_app
