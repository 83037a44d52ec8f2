#include "PrefLookup.h"
#include "engine/Prefs.h"

namespace engine {

namespace detail = prefs_detail;

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return detail::Find(_entries, key) != nullptr;
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return detail::GetString(_entries, key, defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    detail::Put(_entries, key, detail::StringEntry(value));
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return detail::GetInt(_entries, key, defaultValue);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    detail::Put(_entries, key, detail::IntEntry(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    detail::Erase(_entries, key);
}

std::optional<PrefEntry> MemoryPreferenceStore::Get(std::string_view key) const {
    return detail::Get(_entries, key);
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
    return detail::Keys(_entries);
}

}  // namespace engine
