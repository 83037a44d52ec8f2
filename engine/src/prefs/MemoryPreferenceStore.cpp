/*
 * Keeps preferences in a map held by the object, with no file behind it. Each call goes straight
 * to a prefs_detail helper on entries_, so kinds, defaults and missing keys behave as in the
 * SQLite store's reads.
 */
#include "engine/MemoryPreferenceStore.h"
#include "PrefLookup.h"

namespace engine {

namespace detail = prefs_detail;

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return detail::Find(entries_, key) != nullptr;
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return detail::GetString(entries_, key, defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    detail::Put(entries_, key, detail::StringEntry(value));
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return detail::GetInt(entries_, key, defaultValue);
}

// Replaces the whole entry, so a string held under the key is gone afterwards.
void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    detail::Put(entries_, key, detail::IntEntry(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    detail::Erase(entries_, key);
}

std::optional<PrefEntry> MemoryPreferenceStore::Get(std::string_view key) const {
    return detail::Get(entries_, key);
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
    return detail::Keys(entries_);
}

}  // namespace engine
