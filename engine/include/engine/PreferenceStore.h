#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefKind { String, Int };

// One stored entry: `text` is meaningful for String, `value` for Int.
struct PrefEntry {
    PrefKind kind = PrefKind::String;
    std::string text;
    int value = 0;

    friend bool operator==(const PrefEntry&, const PrefEntry&) = default;
};

// A persistent key-value store holding text and integer entries.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // Returns the default when the key is absent or holds an int entry.
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Returns the default when the key is absent or holds a string entry.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual std::optional<PrefEntry> Get(std::string_view key) const = 0;
    // Every key, sorted by byte value.
    virtual std::vector<std::string> Keys() const = 0;

    // Writes between BeginBatch and EndBatch are kept together: a durable
    // store commits them at CommitBatch and drops those not committed at
    // EndBatch. Batches nest: a commit keeps every write so far, the
    // outermost end closes. Outside a batch every write commits alone. Use
    // PrefsBatch.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}
    virtual void EndBatch() {}
};

// A batch of writes held while this lives: Commit() keeps those made so far
// (and throws PreferenceStoreError when it cannot); leaving the scope drops
// what was written since, as an exception does.
class PrefsBatch {
public:
    explicit PrefsBatch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
    ~PrefsBatch() { store_.EndBatch(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;
    void Commit() { store_.CommitBatch(); }

private:
    PreferenceStore& store_;
};

// Entries keyed by name; lookups take string_view without a copy.
using PrefMap = std::map<std::string, PrefEntry, std::less<>>;

// A store file that cannot be used; the message names the path and the fault.
class PreferenceStoreError : public std::runtime_error {
public:
    PreferenceStoreError(const std::filesystem::path& file, const std::string& what);
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace engine
