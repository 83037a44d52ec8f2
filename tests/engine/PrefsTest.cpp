/*
 * Checks that the in-memory and the SQLite preference store behave alike, and that the SQLite one
 * keeps its data on disk and refuses files it cannot use. ApplyWrites is the yardstick: the same
 * series runs on the SQLite store and on a memory store, and ExpectSameContents compares the two
 * after a reopen, through a second connection or after a kill. Where the file itself matters, the
 * tests go round the store and use plain SQLite or raw bytes, either to build an input or to
 * inspect a result. Stores are opened on paths inside a TempDir declared before them, so the store
 * is destroyed first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Prefs.h"

namespace fs = std::filesystem;
using engine::MemoryPreferenceStore;
using engine::PrefEntry;
using engine::PreferenceStore;
using engine::PreferenceStoreError;
using engine::PrefKind;
using engine::SqlitePreferenceStore;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

// Builds a database with plain SQLite, as another program would.
void MakeDatabase(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // An ASSERT returns only from this helper, so a caller carries on after a failure here and
    // needs its own check of the file.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs every statement in the text, so a caller can pass a schema and its rows in
    // one string.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A mixed series of writes; applied to a memory store it gives the expected contents.
void ApplyWrites(PreferenceStore& store) {
    // The order matters: later lines overwrite, retype or delete what earlier ones wrote. Nine
    // keys remain at the end.
    store.SetString("Level", "7");
    store.SetInt("vibration", 1);
    // Quotes and semicolons in both key and value would break any statement built by joining text
    // instead of binding parameters.
    store.SetString("it's; DROP TABLE prefs; --", "value with ' and \" and ;");
    // An empty text is still a stored entry and must not turn into an absent key.
    store.SetString("empty", "");
    // The two ends of the int range show that no value is narrowed or changes sign on the way
    // through the store.
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetString("artifactsSave", R"([{"type":0,"level":1,"count":2,"amountForUpgrade":3}])");
    store.SetString("unicode \xC3\xA9", "\xE2\x9C\x93");
    // The key changes kind from integer to text, so the second write must replace both kind and
    // value.
    store.SetInt("becomes string", 5);
    store.SetString("becomes string", "five");
    store.SetString("deleted", "x");
    store.DeleteKey("deleted");
    store.SetInt("vibration", 0);
}

// The key lists are compared first, order included, and a mismatch stops before the loop. Get then
// compares kind as well as value, so an integer 5 and a text "5" count as different.
void ExpectSameContents(const PreferenceStore& actual, const PreferenceStore& expected) {
    ASSERT_EQ(actual.Keys(), expected.Keys());
    for (const auto& key : expected.Keys()) EXPECT_EQ(actual.Get(key), expected.Get(key)) << key;
}

// The expectation comes from the memory store, which AnyStore checks separately against literal
// values.
MemoryPreferenceStore ExpectedAfterWrites() {
    MemoryPreferenceStore expected;
    ApplyWrites(expected);
    return expected;
}

// ---- behaviour shared by both stores ----

using StoreFactory = std::function<std::unique_ptr<PreferenceStore>(const fs::path& dir)>;

// The name becomes part of the generated test name, so it must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
struct StoreCase {
    const char* name;
    StoreFactory make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

class AnyStore : public testing::TestWithParam<StoreCase> {
protected:
    // Must stay declared above the store: members are initialised in this order and destroyed in
    // reverse, so the folder exists when the store opens and outlives it.
    TempDir dir;
    std::unique_ptr<PreferenceStore> store = GetParam().make(dir.Path());
};

TEST_P(AnyStore, RoundTripsBothKinds) {
    EXPECT_FALSE(store->HasKey("coinsSave"));
    store->SetString("coinsSave", "4000");
    store->SetInt("vibration", -3);
    EXPECT_TRUE(store->HasKey("coinsSave"));
    EXPECT_EQ(store->GetString("coinsSave"), "4000");
    EXPECT_EQ(store->GetInt("vibration"), -3);
    // Whole entries are compared, so the field the kind does not use must hold its empty value: 0
    // beside a text, "" beside an integer.
    EXPECT_EQ(store->Get("coinsSave"), (PrefEntry{PrefKind::String, "4000", 0}));
    EXPECT_EQ(store->Get("vibration"), (PrefEntry{PrefKind::Int, "", -3}));
    EXPECT_EQ(store->Get("absent"), std::nullopt);
}

// Kinds are never converted: the text "12" read as an integer gives the fallback 99, not 12, and
// the integer 12 read as text gives "fallback".
TEST_P(AnyStore, WrongKindOrAbsentKeyReadsTheDefault) {
    store->SetString("text", "12");
    store->SetInt("number", 12);
    EXPECT_EQ(store->GetInt("text", 99), 99);
    EXPECT_EQ(store->GetString("number", "fallback"), "fallback");
    EXPECT_EQ(store->GetInt("absent", 4), 4);
    EXPECT_EQ(store->GetString("absent", "d"), "d");
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetString("absent"), "");
}

TEST_P(AnyStore, OverwriteDeleteAndSortedKeys) {
    ApplyWrites(*store);
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_EQ(store->GetString("becomes string"), "five");
    // The integer 5 written earlier under this key must be gone, so the fallback comes back.
    EXPECT_EQ(store->GetInt("becomes string", -1), -1);
    EXPECT_EQ(store->GetInt("vibration", -1), 0);
    // Keys are sorted by byte value, so the capital in "Level" comes before every lower-case key.
    // A case-blind order would put "artifactsSave" first.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Level", "artifactsSave", "becomes string",
                                                       "empty", "it's; DROP TABLE prefs; --", "max",
                                                       "min", "unicode \xC3\xA9", "vibration"}));
    // Deleting an absent key is no error and leaves the nine keys as they were.
    store->DeleteKey("never there");
    EXPECT_EQ(store->Keys().size(), 9u);
}

// Each AnyStore test runs once per case, under names such as
// Stores/AnyStore.RoundTripsBothKinds/Memory.
INSTANTIATE_TEST_SUITE_P(
    Stores, AnyStore,
    testing::Values(StoreCase{"Memory",
                              [](const fs::path&) {
                                  return std::make_unique<MemoryPreferenceStore>();
                              }},
                    StoreCase{"Sqlite",
                              [](const fs::path& dir) {
                                  return std::make_unique<SqlitePreferenceStore>(dir / "prefs.db");
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- SQLite file ----

TEST(SqlitePreferenceStore, ReopenKeepsEveryWriteAndCreatesFolders) {
    TempDir dir;
    // Neither "a" nor "b" exists yet, so opening the store has to create both.
    fs::path file = dir.Path() / "a" / "b" / "prefs.db";
    {
        // The inner scope closes the store before the checks below. SQLite removes the WAL file
        // when the last connection closes cleanly.
        SqlitePreferenceStore store(file);
        ApplyWrites(store);
    }
    EXPECT_FALSE(fs::exists(fs::path(file.string() + "-wal"))) << "close should checkpoint";
    SqlitePreferenceStore reopened(file);
    ExpectSameContents(reopened, ExpectedAfterWrites());
}

TEST(SqlitePreferenceStore, SecondConnectionSeesWritesWhileFirstIsOpen) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.db";
    SqlitePreferenceStore first(file);
    ApplyWrites(first);
    // The first store is still open, so nothing here depends on the work done at close: a write
    // must be visible to others as soon as its call returns.
    SqlitePreferenceStore second(file);
    ExpectSameContents(second, ExpectedAfterWrites());
}

TEST(SqlitePreferenceStoreDeathTest, KilledProcessLosesNoWrite) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.db";
    // The statement runs in a child process. SIGKILL cannot be caught and runs no destructors, so
    // the store there never gets to close its database, and the parent holds no connection of its
    // own.
    EXPECT_EXIT(
        {
            SqlitePreferenceStore store(file);
            ApplyWrites(store);
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    // Not checkpointed: the writes live only in the WAL file the kill left behind.
    fs::path wal = file.string() + "-wal";
    // Asserted rather than expected, because file_size throws when the file is missing.
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    SqlitePreferenceStore reopened(file);
    ExpectSameContents(reopened, ExpectedAfterWrites());
}

TEST(SqlitePreferenceStore, FileHoldsTypedRowsWalAndOurApplicationId) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.db";
    SqlitePreferenceStore store(file);
    store.SetString("it's; \"quoted\"", "4000");
    store.SetInt("vibration", 1);

    sqlite3* db = nullptr;
    // A plain read-only connection looks at the stored format itself, so a mistake that the store
    // makes alike in writing and reading would still show.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // It captures nothing, since only such a lambda converts to the C function pointer SQLite
    // takes. The rows vector arrives through the void pointer instead.
    auto collect = [](void* out, int columns, char** values, char**) {
        std::string row;
        for (int i = 0; i < columns; ++i) row += std::string(i ? "|" : "") + values[i];
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        // Any other value would make sqlite3_exec stop and report an abort.
        return 0;
    };
    // Three statements feed one callback in order: two preference rows, then the journal mode,
    // then the application id. typeof shows that an integer is stored as an integer, not as its
    // text.
    ASSERT_EQ(sqlite3_exec(db,
                           "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key;"
                           "PRAGMA journal_mode; PRAGMA application_id;",
                           collect, &rows, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "it's; \"quoted\"|string|text|4000", "vibration|int|integer|1", "wal",
                        std::to_string(SqlitePreferenceStore::kApplicationId)}));
}

// Each commit appends to the WAL file; the same entry again appends nothing,
// and anything else (another value, another kind of the same text) commits.
TEST(SqlitePreferenceStore, CommitsAChangeButNotTheSameEntryAgain) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.db";
    SqlitePreferenceStore store(file);
    store.SetString("Level", "5");
    store.SetInt("vibration", 1);
    struct Case {
        const char* what;
        std::function<void()> write;
        bool commits;
    };
    // The cases run in order and build on each other. Level goes from "5" to "6" to the integer 6,
    // and vibration from the integer 1 to the text "1", so moving a case can change whether it
    // commits.
    const Case cases[] = {
        {"the same text", [&] { store.SetString("Level", "5"); }, false},
        {"the same integer", [&] { store.SetInt("vibration", 1); }, false},
        {"another text", [&] { store.SetString("Level", "6"); }, true},
        {"an integer where the text was", [&] { store.SetInt("Level", 6); }, true},
        {"the text of the integer", [&] { store.SetString("vibration", "1"); }, true},
        {"a new key", [&] { store.SetString("fresh", ""); }, true},
        {"the new key again", [&] { store.SetString("fresh", ""); }, false},
    };
    fs::path wal = file.string() + "-wal";
    for (const Case& c : cases) {
        // File size stands in for a commit count. After a full checkpoint SQLite may reuse the WAL
        // from its start, and a commit then need not enlarge it, so the series must stay short.
        auto before = fs::file_size(wal);
        c.write();
        EXPECT_EQ(fs::file_size(wal) > before, c.commits) << c.what;
    }
    SqlitePreferenceStore reopened(file);
    // The last write to each key wins, kind included: Level ends as the integer 6 although a text
    // "6" came just before.
    EXPECT_EQ(reopened.Get("Level"), (PrefEntry{PrefKind::Int, {}, 6}));
    EXPECT_EQ(reopened.Get("vibration"), (PrefEntry{PrefKind::String, "1", 0}));
    EXPECT_EQ(reopened.Get("fresh"), (PrefEntry{PrefKind::String, "", 0}));
}

// The browser's way: a rollback journal (no shared memory there) and a hook
// after each commit that flushes the file system; each committed write and
// the table's creation run it once, and a reader that only opens runs it not.
TEST(SqlitePreferenceStore, RollbackJournalAndAHookAfterEveryCommit) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.db";
    std::vector<std::string> flushedWith;
    engine::SqliteStoreOptions options;
    options.journalMode = "DELETE";
    {
        // Set before the store is built, because creating the table already runs the hook. What it
        // captures by reference is declared outside the scope and outlives the store.
        options.afterCommit = [&] {
            // What the flush sees is on disk: a second connection reads it.
            SqlitePreferenceStore reader(file, {.journalMode = "DELETE"});
            // The fallbacks "-" and -1 mark what is not yet in the file, so each string is a
            // snapshot of both keys at one commit.
            flushedWith.push_back(reader.GetString("name", "-") + "/" +
                                  std::to_string(reader.GetInt("level", -1)));
        };
        SqlitePreferenceStore store(file, options);
        store.SetString("name", "Ada");
        store.SetInt("level", 3);
        store.DeleteKey("name");
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        EXPECT_FALSE(fs::exists(file.string() + "-journal"))
            << "a finished commit leaves no journal";
    }
    // One entry per commit: table created, name written, level written, name deleted. A hook run
    // before its commit would show each state one step late.
    EXPECT_EQ(flushedWith, (std::vector<std::string>{"-/-1", "Ada/-1", "Ada/3", "-/3"}));

    sqlite3* db = nullptr;
    // WAL mode is recorded in the database file and would be seen by a new connection, so "delete"
    // here shows that the file was never left in it.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string mode;
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(mode, "delete");
}

// Each case writes a file the store must refuse, with a piece of text the error message has to
// contain.
struct RefusedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, IsReportedWithItsPathAndLeftUnchanged) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.db";
    GetParam().make(file);
    const std::string before = ReadText(file);
    // Guards against a case whose setup failed: with an empty file the comparison below would
    // prove nothing.
    ASSERT_FALSE(before.empty());

    try {
        SqlitePreferenceStore store(file);
        // FAIL records the failure and returns without throwing, so the handler below sees only
        // what the constructor threw.
        FAIL() << "opened a file that is not ours";
    } catch (const PreferenceStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
        EXPECT_EQ(e.File(), file);
    }
    // Compared inside EXPECT_TRUE so that a mismatch does not print both binary files.
    EXPECT_TRUE(ReadText(file) == before) << "the refused file was altered";
    // The single entry is the database itself, so a leftover -wal, -shm or -journal file would
    // raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "no side files may be left";
}

INSTANTIATE_TEST_SUITE_P(
    NotOurs, RefusedFile,
    testing::Values(
        RefusedCase{"Garbage",
                    [](const fs::path& f) {
                        WriteText(f, std::string("this is not a database at all\n") +
                                         std::string(4096, '\x5a'));
                    },
                    "not an SQLite database"},
        RefusedCase{"OtherTables",
                    [](const fs::path& f) {
                        MakeDatabase(f,
                                     "CREATE TABLE users(id INTEGER, name TEXT);"
                                     "INSERT INTO users VALUES(1, 'a');");
                    },
                    "without a prefs table"},
        RefusedCase{
            "PrefsOfAnotherShape",
            [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE prefs(key TEXT, value);"); },
            "another shape"},
        RefusedCase{"ForeignApplicationId",
                    [](const fs::path& f) {
                        // The table has the columns the store accepts, which leaves the
                        // application id as the only reason to refuse.
                        MakeDatabase(f,
                                     "PRAGMA application_id=1234;"
                                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, "
                                     "value);");
                    },
                    "application_id 1234"},
        RefusedCase{"DamagedIndex",
                    [](const fs::path& f) {
                        // Every row still reads; only the key index is garbage.
                        std::string rows;
                        for (int i = 0; i < 40; ++i)
                            rows += "INSERT INTO prefs VALUES('key" + std::to_string(i) +
                                    "', 'string', '" + std::string(30, 'v') + "');";
                        // The page size has to be set before the first table is created, and the
                        // offset computed below relies on it.
                        MakeDatabase(f,
                                     "PRAGMA page_size=4096;"
                                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value);" +
                                         rows);
                        sqlite3* db = nullptr;
                        sqlite3_open(f.c_str(), &db);
                        sqlite3_stmt* stmt = nullptr;
                        // A TEXT PRIMARY KEY gets an automatic index, and sqlite_master names the
                        // page where that index starts.
                        sqlite3_prepare_v2(
                            db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1,
                            &stmt, nullptr);
                        int page =
                            sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
                        sqlite3_finalize(stmt);
                        sqlite3_close(db);
                        // Zero means no index was found, and page 1 holds the schema, so
                        // overwriting either would test some other damage.
                        ASSERT_GT(page, 1);
                        std::string bytes = ReadText(f);
                        // Pages are numbered from 1, so page 3 would start at byte 8192. Replacing
                        // exactly one page keeps the file length and leaves the table's rows
                        // intact.
                        bytes.replace(static_cast<std::size_t>(page - 1) * 4096, 4096,
                                      std::string(4096, '\x5a'));
                        WriteText(f, bytes);
                    },
                    "is damaged"},
        RefusedCase{"UnknownKindRow",
                    [](const fs::path& f) {
                        // The table shape is accepted; only the row's kind is unknown, and the
                        // message must name the key it belongs to.
                        MakeDatabase(f,
                                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, "
                                     "value); INSERT INTO prefs VALUES('Level', 'float', 1.5);");
                    },
                    "key 'Level'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferenceStore, UnusablePathIsReportedWithThePath) {
    TempDir dir;
    fs::path folder = dir.Path() / "folder";
    fs::create_directories(folder);
    fs::path underFile = dir.Path() / "plain" / "prefs.db";
    WriteText(dir.Path() / "plain", "x");
    // The first path is a directory; the second has a regular file as its parent, so its folder
    // cannot be created.
    for (const fs::path& file : {folder, underFile}) {
        try {
            SqlitePreferenceStore store(file);
            // Unlike FAIL this does not return, so the second path is still tried.
            ADD_FAILURE() << "opened " << file;
        } catch (const PreferenceStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadText(dir.Path() / "plain"), "x");
}

}  // namespace

// A batch keeps its writes in one commit; what was written after its last
// commit is gone when it ends, from the file and from what the store reads.
TEST(SqlitePreferenceStore, ABatchCommitsOnceAndDropsWhatItDidNotCommit) {
    testing_support::TempDir dir;
    int commits = 0;
    engine::SqliteStoreOptions options;
    options.afterCommit = [&] { ++commits; };
    SqlitePreferenceStore store(dir.Path() / "prefs.sqlite", options);
    store.SetInt("kept", 1);
    // Drops the commits made by creating the table and by the write above, so that only the batch
    // is counted.
    commits = 0;
    {
        engine::PrefsBatch batch(store);
        // A hundred writes to one key leave 99, the value that must survive the batch.
        for (int i = 0; i < 100; ++i) store.SetInt("kept", i);
        store.SetString("text", "a");
        store.DeleteKey("missing");
        EXPECT_EQ(commits, 0);
        batch.Commit();
        EXPECT_EQ(commits, 1);
        // The batch is still open after its commit, so these three changes wait for another commit
        // that never comes.
        store.SetInt("kept", 1000);
        store.SetString("dropped", "b");
        store.DeleteKey("text");
        // Inside the batch the store reads its own uncommitted value.
        EXPECT_EQ(store.GetInt("kept"), 1000);
    }
    EXPECT_EQ(commits, 1);
    // The value falls back from 1000 to the committed 99, and the deleted text is there again.
    EXPECT_EQ(store.GetInt("kept"), 99);
    EXPECT_EQ(store.GetString("text"), "a");
    EXPECT_FALSE(store.HasKey("dropped"));
    {
        engine::PrefsBatch empty(store);
        // With nothing written there is nothing to commit, so the hook must not run.
        empty.Commit();
    }
    EXPECT_EQ(commits, 1);
    // With the batches gone, a single write commits by itself again.
    store.SetInt("alone", 5);
    EXPECT_EQ(commits, 2);
    // A separate connection shows that the file agrees with what the first store reads.
    SqlitePreferenceStore file(dir.Path() / "prefs.sqlite");
    EXPECT_EQ(file.GetInt("kept"), 99);
    EXPECT_EQ(file.GetString("text"), "a");
    EXPECT_FALSE(file.HasKey("dropped"));
    EXPECT_EQ(file.GetInt("alone"), 5);
}
