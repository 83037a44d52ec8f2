/*
 * Keeps preferences in the prefs table of one SQLite file and answers reads from cache_, an
 * in-memory copy of it. The constructor inspects the file, loads its rows and prepares the two
 * write statements. Write and DeleteKey change the database first and the cache only once the
 * statement succeeded, so a failed statement leaves the cache as it was. Inside BeginBatch and
 * EndBatch the first change opens a transaction: CommitBatch keeps it, while EndBatch without a
 * commit, or a failed commit, puts the cache back to its snapshot.
 */
#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <string>
#include <system_error>
#include <utility>

#include "PrefLookup.h"
#include "engine/SqlitePreferenceStore.h"

namespace engine {

namespace detail = prefs_detail;

namespace {

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";

// An empty string_view may carry a null pointer, which SQLite would bind as NULL.
const char* TextData(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

// The text is fetched before its length, because fetching may convert the value and the byte count
// must describe the converted form. NULL gives an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (data == nullptr) return {};
    return std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Owns one prepared statement. A copy would finalize it twice, so copying is off; finalizing a
// null pointer does nothing, so one never prepared may be destroyed too.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    sqlite3_stmt** Out() { return &stmt_; }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

struct SqlitePreferenceStore::Connection {
    // Closed after the statements below are finalized (reverse member order).
    struct Handle {
        sqlite3* db = nullptr;
        // SQLite usually hands out a handle even when opening fails, so this also runs after a
        // failed open.
        ~Handle() { sqlite3_close(db); }
    };

    explicit Connection(const std::filesystem::path& file) : file(file) {}
    // db refers to this object's own handle, so a copied Connection would close the same database
    // twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Reads the connection's latest error, so call it before another SQLite call replaces that
    // message.
    [[noreturn]] void Fail(const std::string& what) const {
        throw PreferenceStoreError(file, what + ": " + sqlite3_errmsg(db));
    }

    void Prepare(const char* sql, Statement& stmt) const {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt.Out(), nullptr) !=
            SQLITE_OK)
            Fail("cannot prepare a statement");
    }

    void Exec(const char* sql, const std::string& what) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
    }

    // Runs a one-off read query; a file that is not a database fails here.
    template <typename Row>
    void Query(const std::string& sql, Row&& row) const {
        Statement stmt;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.Out(), nullptr);
        // rc is OK after preparing and ROW after each row, so two rows take three steps: ROW, ROW,
        // DONE. A failed prepare skips the loop and is reported below. If row throws, stmt is
        // still finalized.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt.Get());
            if (rc == SQLITE_ROW) row(stmt.Get());
            if (rc == SQLITE_DONE) return;
        }
        // Extended codes keep the primary code in the low byte (266 & 0xff is 10), so the mask
        // catches the extended forms too.
        if ((rc & 0xff) == SQLITE_NOTADB)
            throw PreferenceStoreError(file, "not an SQLite database");
        Fail("cannot be read");
    }

    std::filesystem::path file;
    Handle handle;
    sqlite3*& db = handle.db;
    Statement upsert;
    Statement remove;
};

namespace {

struct Column {
    std::string name;
    std::string type;
    int primaryKey = 0;
};

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Column order counts. primaryKey is the column's place in the key, counted from 1, with 0 for
// none, so a key over both key and kind gives kind a 2 and is refused. The type of value is not
// checked, since the table is created with none.
bool IsPrefsShape(const std::vector<Column>& columns) {
    return columns.size() == 3 && columns[0].name == "key" && SameText(columns[0].type, "TEXT") &&
           columns[0].primaryKey == 1 && columns[1].name == "kind" &&
           SameText(columns[1].type, "TEXT") && columns[1].primaryKey == 0 &&
           columns[2].name == "value" && columns[2].primaryKey == 0;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& file,
                                             SqliteStoreOptions options)
    : file_(file),
      db_(std::make_unique<Connection>(file)),
      afterCommit_(std::move(options.afterCommit)) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        throw PreferenceStoreError(file, "is a folder, not a file");
    // A bare file name has no parent path, so there is no folder to create.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            throw PreferenceStoreError(
                file, "cannot create folder " + file.parent_path().string() + ": " + ec.message());
    }

    Connection& c = *db_;
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        c.Fail("cannot be opened");
    sqlite3_extended_result_codes(c.db, 1);
    // SQLite may fall back to read-only access although writing was asked for; asking here refuses
    // the file now, not at the first write.
    if (sqlite3_db_readonly(c.db, "main") == 1) throw PreferenceStoreError(file, "is read-only");
    // Waits up to two seconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(c.db, 2000);

    // Everything up to the decision below only reads, so a refused file stays as it was.
    std::int64_t applicationId = 0;
    c.Query("PRAGMA application_id",
            [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int64(s, 0); });
    int schemaObjects = 0;
    c.Query("SELECT count(*) FROM sqlite_master",
            [&](sqlite3_stmt* s) { schemaObjects = sqlite3_column_int(s, 0); });
    bool hasPrefs = false;
    // SQLite table names ignore case, so a table named Prefs would clash with the one created
    // below and must be found here.
    c.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs' COLLATE NOCASE",
            [&](sqlite3_stmt*) { hasPrefs = true; });

    // Zero is what a database has when no id was set, so it passes here and the table checks below
    // decide.
    if (applicationId != 0 && applicationId != kApplicationId)
        throw PreferenceStoreError(file, "belongs to another application (application_id " +
                                             std::to_string(applicationId) + ")");
    // Damage a read of the table never meets (an index, a free page) would
    // surface later as lost or repeated keys; such a file is kept for its owner.
    std::string check;
    c.Query("PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { check = ColumnText(s, 0); });
    if (check != "ok")
        throw PreferenceStoreError(file,
                                   "is damaged (its integrity check fails); it is left as it was");
    if (hasPrefs) {
        std::vector<Column> columns;
        c.Query("PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
            columns.push_back({ColumnText(s, 1), ColumnText(s, 2), sqlite3_column_int(s, 5)});
        });
        if (!IsPrefsShape(columns))
            throw PreferenceStoreError(file, "has a prefs table of another shape");
        c.Query("SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* s) {
            std::string key = ColumnText(s, 0);
            std::string kind = ColumnText(s, 1);
            // The type is read before ColumnText touches this column, because a conversion could
            // change what SQLite reports.
            int type = sqlite3_column_type(s, 2);
            if (kind == "string" && type == SQLITE_TEXT) {
                cache_.emplace(std::move(key), detail::StringEntry(ColumnText(s, 2)));
            } else if (kind == "int" && type == SQLITE_INTEGER) {
                std::int64_t value = sqlite3_column_int64(s, 2);
                // The column holds 64 bits: 2147483648 would not fit an int, so it is refused here
                // before the cast.
                if (value < INT_MIN || value > INT_MAX)
                    throw PreferenceStoreError(file, "key '" + key + "' holds an int out of range");
                cache_.emplace(std::move(key), detail::IntEntry(static_cast<int>(value)));
            } else {
                throw PreferenceStoreError(file,
                                           "key '" + key + "' has an unknown kind or value type");
            }
        });
    } else if (schemaObjects > 0) {
        throw PreferenceStoreError(file, "is an SQLite database without a prefs table");
    }

    std::string journal;
    c.Query("PRAGMA journal_mode=" + options.journalMode,
            [&](sqlite3_stmt* s) { journal = ColumnText(s, 0); });
    if (!SameText(journal, options.journalMode))
        throw PreferenceStoreError(
            file, "cannot use a " + options.journalMode + " journal (got " + journal + ")");
    c.Exec("PRAGMA synchronous=FULL", "cannot set synchronous mode");

    if (!hasPrefs) {
        // The table and the application id go in as one transaction, so an interrupted start
        // leaves both or neither.
        c.Exec(("BEGIN IMMEDIATE;"
                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value);"
                "PRAGMA application_id=" +
                std::to_string(kApplicationId) + ";COMMIT;")
                   .c_str(),
               "cannot create the prefs table");
        if (afterCommit_) afterCommit_();
    }

    // Compiling these needs the prefs table, so they come after its creation.
    c.Prepare(kUpsertSql, c.upsert);
    c.Prepare(kDeleteSql, c.remove);
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

void SqlitePreferenceStore::Write(std::string_view key, const PrefEntry& entry) {
    // The file already holds what the cache holds (every write is committed
    // before the cache takes it), so the same entry again needs no commit:
    // saving code writes a whole set of values at a victory, most unchanged,
    // and each commit waits for the disk.
    if (const PrefEntry* held = detail::Find(cache_, key); held && *held == entry) return;
    BeforeWrite();
    sqlite3_stmt* s = db_->upsert.Get();
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying, so they must live until
    // the step is done; the bindings are cleared afterwards so no pointer to them stays behind.
    sqlite3_bind_text(s, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (entry.kind == PrefKind::String) {
        sqlite3_bind_text(s, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, TextData(entry.text), static_cast<int>(entry.text.size()),
                          SQLITE_STATIC);
    } else {
        sqlite3_bind_text(s, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, entry.value);
    }
    int rc = sqlite3_step(s);
    // Reset comes before the result is checked, so the statement can be used again after a
    // failure.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) db_->Fail("cannot write key '" + std::string(key) + "'");
    detail::Put(cache_, key, entry);
    Committed();
}

void SqlitePreferenceStore::BeforeWrite() {
    // Outside a batch each statement commits by itself. In a batch only the first change gets past
    // this line, so a batch that changes nothing never takes the write lock.
    if (batchDepth_ == 0 || batchOpen_) return;
    db_->Exec("BEGIN IMMEDIATE", "cannot begin a batch of writes");
    batchOpen_ = true;
    batchStart_ = cache_;
}

void SqlitePreferenceStore::Committed() {
    // Inside a batch the callback waits for CommitBatch, as nothing is committed yet.
    if (batchDepth_ == 0 && afterCommit_) afterCommit_();
}

void SqlitePreferenceStore::BeginBatch() {
    ++batchDepth_;
}

void SqlitePreferenceStore::CommitBatch() {
    // The depth stays as it is, so EndBatch is still due, and a later write in the same batch
    // opens a new transaction with a new snapshot.
    if (batchDepth_ == 0 || !batchOpen_) return;
    if (sqlite3_exec(db_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Copied first, because the ROLLBACK replaces the connection's error message.
        std::string why = sqlite3_errmsg(db_->db);
        RollBack();
        throw PreferenceStoreError(file_, "cannot commit a batch of writes: " + why);
    }
    batchOpen_ = false;
    batchStart_.clear();
    if (afterCommit_) afterCommit_();
}

void SqlitePreferenceStore::EndBatch() {
    // With two nested batches the first EndBatch lowers the depth to 1 and returns; the second
    // reaches 0 and drops what was not committed. An extra call at depth 0 does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (batchOpen_) RollBack();
}

void SqlitePreferenceStore::RollBack() {
    // Dropped, or the commit failed: nothing of it is kept, in the file or here.
    sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    batchOpen_ = false;
    cache_ = std::move(batchStart_);
    // A moved-from container has no specified contents, so it is emptied explicitly.
    batchStart_.clear();
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    // Reads go to the cache, so inside a batch they already see its uncommitted writes.
    return detail::Find(cache_, key) != nullptr;
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return detail::GetString(cache_, key, defaultValue);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, detail::StringEntry(value));
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return detail::GetInt(cache_, key, defaultValue);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    Write(key, detail::IntEntry(value));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    // Unlike Write, this has no early return for an unchanged store: deleting an absent key still
    // opens the batch's transaction, succeeds with no row removed and, outside a batch, runs the
    // callback.
    BeforeWrite();
    sqlite3_stmt* s = db_->remove.Get();
    sqlite3_bind_text(s, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) db_->Fail("cannot delete key '" + std::string(key) + "'");
    detail::Erase(cache_, key);
    Committed();
}

std::optional<PrefEntry> SqlitePreferenceStore::Get(std::string_view key) const {
    return detail::Get(cache_, key);
}

std::vector<std::string> SqlitePreferenceStore::Keys() const {
    return detail::Keys(cache_);
}

}  // namespace engine
