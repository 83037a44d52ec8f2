#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PreferenceStore.h"

namespace engine {

// How a SqlitePreferenceStore keeps its file.
struct SqliteStoreOptions {
    // SQLite's journal_mode. WAL needs shared memory, which a browser's file
    // system has not; there a rollback journal ("DELETE") does the work.
    std::string journalMode = "WAL";
    // Runs after each committed write: where the file lives in a copy that
    // must be flushed to its real storage (a browser's), this flushes it.
    std::function<void()> afterCommit;
};

// One SQLite file, table prefs(key TEXT PRIMARY KEY, kind TEXT, value), WAL
// journal by default. Every write is its own committed transaction; reads
// come from a cache filled at open. A file that is not ours is refused, never
// altered.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Marks files created by this store (PRAGMA application_id): "TALG".
    static constexpr std::int32_t kApplicationId = 0x54414C47;

    // Creates the file and its parent folders when absent; throws
    // PreferenceStoreError when the file cannot be opened or is not ours.
    explicit SqlitePreferenceStore(const std::filesystem::path& file,
                                   SqliteStoreOptions options = {});
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& File() const { return file_; }

    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    // Writes throw PreferenceStoreError when the write cannot be committed;
    // the cache then keeps the previous entry.
    void SetString(std::string_view key, std::string_view value) override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    std::optional<PrefEntry> Get(std::string_view key) const override;
    std::vector<std::string> Keys() const override;
    // A batch opens its transaction at its first write, so an empty one costs
    // nothing; the cache is put back if the batch is dropped or its commit fails.
    void BeginBatch() override;
    void CommitBatch() override;
    void EndBatch() override;

private:
    struct Connection;

    void Write(std::string_view key, const PrefEntry& entry);
    // Opens the batch's transaction before its first write; after a write,
    // the commit waits for the batch's end.
    void BeforeWrite();
    void Committed();
    // Undoes the open transaction and puts the cache back as it began.
    void RollBack();

    std::filesystem::path file_;
    std::unique_ptr<Connection> db_;
    PrefMap cache_;
    std::function<void()> afterCommit_;
    int batchDepth_ = 0;
    bool batchOpen_ = false;  // BEGIN issued for the current batch
    PrefMap batchStart_;      // the cache as the batch's transaction began
};

}  // namespace engine
