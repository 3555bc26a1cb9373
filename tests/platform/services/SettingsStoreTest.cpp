/*
 * Runs one contract against the SQLite and the in-memory settings store, then checks what is asked
 * of the SQLite one alone: commits that other connections see, batches that apply whole or not at
 * all, and refused writes when the file cannot be opened. The parameterised fixture builds the
 * store from the backend parameter, so each contract test runs twice. RawDb opens the same file
 * beside the store to look at it or change it. The last test swaps the process-wide store and puts
 * the default back.
 */
#include "platform/services/SettingsStore.h"

#include "platform/core/Log.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using Engine::StoreWrite;
using ZP::Testing::ScratchDir;

// A second connection to the same file, as another process would see it.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &_db); }
    ~RawDb() { sqlite3_close(_db); }
    // ASSERT_EQ needs a function returning void, and a failure leaves Exec alone: the calling test
    // carries on.
    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_db); }
    // The callback runs once per row and overwrites the result, so the last row's first column is
    // returned. A query that yields no row gives an empty string, while an SQL NULL gives
    // "<null>".
    std::string QueryText(const char* sql)
    {
        std::string result;
        sqlite3_exec(
            _db, sql,
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "<null>";
                return 0;
            },
            &result, nullptr);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

enum class Backend { Sqlite, Memory };

class SettingsStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    std::unique_ptr<Engine::SettingsStore> MakeStore()
    {
        // Nothing here creates the "saves" folder, so opening the store has to.
        if (GetParam() == Backend::Sqlite) return Engine::OpenSettingsStore(_dir.Path() / "saves" / "settings.db");
        return std::make_unique<Engine::MemorySettingsStore>();
    }

    ScratchDir _dir;
};

TEST_P(SettingsStoreContract, SetReplaceAndDeleteRoundTrip)
{
    auto store = MakeStore();
    EXPECT_FALSE(store->HasKey("zp_w"));
    EXPECT_EQ(store->GetString("zp_w"), std::nullopt);

    EXPECT_TRUE(store->SetString("zp_w", "first"));
    EXPECT_TRUE(store->HasKey("zp_w"));
    EXPECT_TRUE(store->SetString("zp_w", "second"));
    EXPECT_EQ(store->GetString("zp_w"), "second");

    // An empty value is a value, not a missing key.
    EXPECT_TRUE(store->SetString("zp_language", ""));
    EXPECT_TRUE(store->HasKey("zp_language"));
    EXPECT_EQ(store->GetString("zp_language"), "");

    EXPECT_TRUE(store->DeleteKey("zp_w"));
    EXPECT_FALSE(store->HasKey("zp_w"));
    // Deleting a key that was never there still counts as success.
    EXPECT_TRUE(store->DeleteKey("never_written"));
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"zp_language"});
}

TEST_P(SettingsStoreContract, KeysAndValuesWithSqlCharactersStayData)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"'; DROP TABLE settings; --", "'); DELETE FROM settings; --"},
        {"x' OR '1'='1", "value with \"quotes\" and 'apostrophes'"},
        {"%", "_"},
        {"?1", "?2"},
        {"ñandú ☃", std::string(600, 'v')},
        {"", "empty key"},
    };
    auto store = MakeStore();
    for (const auto& [key, value] : entries) ASSERT_TRUE(store->SetString(key, value)) << key;

    for (const auto& [key, value] : entries) EXPECT_EQ(store->GetString(key), value) << key;
    // Patterns and injected conditions match nothing but themselves.
    EXPECT_FALSE(store->HasKey("anything"));
    // Shows that "nul" is absent beforehand, so the same check at the end proves that neither
    // refused write left a shortened key or value behind.
    EXPECT_FALSE(store->HasKey("nul"));
    EXPECT_TRUE(store->DeleteKey("%"));
    EXPECT_EQ(store->Keys().size(), entries.size() - 1);
    // A NUL would be cut short by callers that treat texts as C strings: refused in keys and values.
    EXPECT_FALSE(store->SetString(std::string("nul\0inside", 10), "x"));
    EXPECT_FALSE(store->SetString("nul", std::string("bytes\0after", 12)));
    EXPECT_FALSE(store->HasKey("nul"));
}

TEST_P(SettingsStoreContract, KeysAreListedInByteOrder)
{
    auto store = MakeStore();
    std::vector<std::string> keys = {"zp_w", "zp_a", "Zeta", "zp_", "zpsa_x", "é", "zp_sb"};
    for (const auto& key : keys) store->SetString(key, "1");
    // Strings compare as unsigned bytes, which gives Zeta, zp_, zp_a, zp_sb, zp_w, zpsa_x, é:
    // capital Z comes before small z, the underscore before small letters, and the first byte of
    // é, 0xC3, after all ASCII.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store->Keys(), keys);
}

TEST_P(SettingsStoreContract, ApplyPerformsWritesInOrder)
{
    auto store = MakeStore();
    store->SetString("zpw", "legacy");
    // zp_w ends as "3" because the later write of the same key wins, and deleting a missing key
    // does not fail the batch.
    ASSERT_TRUE(store->Apply({
        {"zp_w", "1"},
        {"zp_p", "2"},
        {"zpw", std::nullopt},
        {"zp_w", "3"},
        {"never_written", std::nullopt},
    }));
    EXPECT_EQ(store->GetString("zp_w"), "3");
    EXPECT_EQ(store->GetString("zp_p"), "2");
    EXPECT_FALSE(store->HasKey("zpw"));
    EXPECT_TRUE(store->Apply({}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreContract, ::testing::Values(Backend::Sqlite, Backend::Memory),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Memory"; });

TEST(SqliteSettingsStore, CommitsBeforeReturningAndSurvivesReopen)
{
    ScratchDir dir;
    const auto file = dir.Path() / "settings.db";
    {
        // The inner block closes both connections before the file is opened again.
        auto store = Engine::OpenSettingsStore(file);
        ASSERT_TRUE(store->SetString("zp_w", "coins"));
        ASSERT_TRUE(store->Apply({{"zp_p", "progress"}, {"zp_a", "achievements"}}));
        ASSERT_TRUE(store->DeleteKey("zp_a"));

        // Another connection sees each write while the store is still open.
        RawDb other(file);
        EXPECT_EQ(other.QueryText("SELECT value FROM settings WHERE key='zp_w'"), "coins");
        // zp_w and zp_p are left, since zp_a was written and deleted again.
        EXPECT_EQ(other.QueryText("SELECT count(*) FROM settings"), "2");
        // WAL mode is stored in the database file, so a second connection reports it too.
        EXPECT_EQ(other.QueryText("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(other.QueryText("SELECT sql FROM sqlite_master WHERE name='settings'"),
                  "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    }
    auto reopened = Engine::OpenSettingsStore(file);
    EXPECT_EQ(reopened->GetString("zp_w"), "coins");
    EXPECT_EQ(reopened->GetString("zp_p"), "progress");
    EXPECT_FALSE(reopened->HasKey("zp_a"));
}

TEST(SqliteSettingsStore, ApplyCommitsAllOrNothing)
{
    ScratchDir dir;
    const auto file = dir.Path() / "settings.db";
    auto store = Engine::OpenSettingsStore(file);
    ASSERT_TRUE(store->SetString("zp_w", "before"));
    // A write the database refuses part-way through the batch.
    RawDb(file).Exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'refused' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    Engine::Log::Capture log;
    // The first two writes pass before the trigger refuses the third. RAISE(ABORT) undoes just the
    // failing statement and leaves the transaction open, so the store has to roll back for zp_w to
    // keep "before" and zp_p to stay absent.
    EXPECT_FALSE(store->Apply({{"zp_w", "after"}, {"zp_p", "new"}, {"refused", "x"}, {"zp_c", "never"}}));
    EXPECT_TRUE(log.Contains("ZP-Error: Settings store: batch write of key \"refused\" failed"));

    EXPECT_EQ(store->GetString("zp_w"), "before");
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"zp_w"});
    // The failed batch left no transaction open behind it.
    EXPECT_TRUE(store->SetString("zp_p", "later"));
    // A second connection sees only committed data, so this would fail if the write had landed in
    // a transaction still open.
    EXPECT_EQ(Engine::OpenSettingsStore(file)->GetString("zp_p"), "later");
}

TEST(SqliteSettingsStore, UnopenableFileLogsAndBehavesAsEmpty)
{
    ScratchDir dir;
    std::ofstream(dir.Path() / "plain_file") << "not a folder";
    std::filesystem::create_directories(dir.Path() / "a_folder");
    // 2048 bytes of '#' do not begin with the SQLite header, and the file is not empty, so it
    // cannot pass for a new database.
    const std::string foreign(2048, '#');
    std::ofstream(dir.Path() / "foreign.db", std::ios::binary) << foreign;

    const std::filesystem::path cases[] = {
        dir.Path() / "plain_file" / "settings.db", // parent cannot be created
        dir.Path() / "a_folder",                   // the path is a folder
        dir.Path() / "foreign.db",                 // not a database
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.string());
        // A fresh capture for each path, so one case's error line cannot satisfy the next.
        Engine::Log::Capture log;
        Engine::SqliteSettingsStore store(file);
        EXPECT_FALSE(store.IsOpen());
        EXPECT_TRUE(log.Contains("ZP-Error: Settings store: cannot"));

        EXPECT_FALSE(store.HasKey("zp_w"));
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_FALSE(store.SetString("zp_w", "x"));
        EXPECT_FALSE(store.DeleteKey("zp_w"));
        EXPECT_FALSE(store.Apply({{"zp_w", "x"}}));
    }
    // A file that is not ours is never overwritten.
    std::ifstream in(dir.Path() / "foreign.db", std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    EXPECT_EQ(contents.str(), foreign);
}

TEST(SettingsProcessStore, DefaultsToMemoryUntilReplaced)
{
    // The store is shared by the whole process: null selects the default at the start, and again
    // at the end so that this test's store does not leak into others.
    Engine::SetSettings(nullptr);
    ASSERT_TRUE(Engine::Settings().SetString("zp_language", "es"));
    Engine::SetSettings(std::make_unique<Engine::MemorySettingsStore>());
    EXPECT_FALSE(Engine::Settings().HasKey("zp_language"));
    Engine::SetSettings(nullptr);
}

} // namespace
