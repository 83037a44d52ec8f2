/*
 * Looks up, reads and changes entries in a PrefMap for the stores. GetString, GetInt and Get go
 * through Find and turn a missing key into a default or nullopt; writers build an entry with
 * StringEntry or IntEntry and hand it to Put.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PreferenceStore.h"

// Read helpers shared by the stores, which all keep their entries in a PrefMap.
namespace engine::prefs_detail {

// Points into the map, or is null for a missing key; do not keep the pointer past a change to the
// map.
inline const PrefEntry* Find(const PrefMap& entries, std::string_view key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

inline std::string GetString(const PrefMap& entries, std::string_view key,
                             std::string_view defaultValue) {
    const PrefEntry* entry = Find(entries, key);
    // A key holding an int also gives the default: numbers are not turned into text.
    if (entry == nullptr || entry->kind != PrefKind::String) return std::string(defaultValue);
    return entry->text;
}

inline int GetInt(const PrefMap& entries, std::string_view key, int defaultValue) {
    const PrefEntry* entry = Find(entries, key);
    if (entry == nullptr || entry->kind != PrefKind::Int) return defaultValue;
    return entry->value;
}

inline std::optional<PrefEntry> Get(const PrefMap& entries, std::string_view key) {
    const PrefEntry* entry = Find(entries, key);
    if (entry == nullptr) return std::nullopt;
    return *entry;
}

inline std::vector<std::string> Keys(const PrefMap& entries) {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& [key, entry] : entries) keys.push_back(key);
    return keys;
}

inline void Put(PrefMap& entries, std::string_view key, PrefEntry entry) {
    // A new key is copied into a string; a held one has its whole entry replaced, kind included.
    auto it = entries.find(key);
    if (it == entries.end())
        entries.emplace(std::string(key), std::move(entry));
    else
        it->second = std::move(entry);
}

inline void Erase(PrefMap& entries, std::string_view key) {
    auto it = entries.find(key);
    if (it != entries.end()) entries.erase(it);
}

inline PrefEntry StringEntry(std::string_view text) {
    return PrefEntry{PrefKind::String, std::string(text), 0};
}

inline PrefEntry IntEntry(int value) {
    return PrefEntry{PrefKind::Int, {}, value};
}

}  // namespace engine::prefs_detail
