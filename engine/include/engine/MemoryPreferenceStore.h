/*
 * Implements the preference interface over a single in-memory map, so what is written lasts no
 * longer than the store object.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PreferenceStore.h"

namespace engine {

// Keeps everything in memory; for tests and tools.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    std::optional<PrefEntry> Get(std::string_view key) const override;
    std::vector<std::string> Keys() const override;

private:
    // Text and integer entries share this map, so a key has one entry of one kind at a time. Its
    // order is the byte order Keys promises.
    PrefMap entries_;
};

}  // namespace engine
