/*
 * Collects the preference entries and the files under a data folder into one JSON text. The store
 * is read through its key list, the files through a recursive walk that stops without throwing
 * when a folder cannot be read, so a missing folder gives an empty "files" object.
 */
#include "DataExport.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace talgrove_app {

std::string ExportData(const engine::PreferenceStore& prefs, const std::filesystem::path& dataDir) {
    nlohmann::ordered_json out = {{"prefs", nlohmann::ordered_json::object()},
                                  {"files", nlohmann::ordered_json::object()}};
    for (const std::string& key : prefs.Keys())
        if (auto entry = prefs.Get(key))
            out["prefs"][key] = entry->kind == engine::PrefKind::Int
                                    ? nlohmann::ordered_json(entry->value)
                                    : nlohmann::ordered_json(entry->text);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dataDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto& path = it->path();
        // The test below matches a prefix, so the side files SQLite keeps next to the database,
        // such as prefs.sqlite-wal, are left out too.
        const std::string name = path.filename().string();
        // The store is in "prefs"; an earlier export is not part of what the game keeps.
        if (!it->is_regular_file(error) || name.rfind("prefs.sqlite", 0) == 0 ||
            name == kExportFileName)
            continue;
        std::ifstream in(path, std::ios::binary);
        out["files"][path.string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out.dump(1);
}

}  // namespace talgrove_app
