#pragma once
// The key/value settings store: one string value per string key, where the saves live.
// Game code reaches the process-wide store through Settings(); the game installs the SQLite
// store at start-up, tests install a MemorySettingsStore (the default until then).
//
// Every write is durable when it returns: a crash or power cut afterwards keeps it. A store
// that cannot be opened logs why, then reads as empty while every write fails with a log
// line, so a damaged or locked file is never overwritten.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// One step of a batch: set Key to Value, or delete Key when there is no Value.
struct StoreWrite {
    std::string Key;
    std::optional<std::string> Value;
};

// The store interface. Keys and values are any text without NUL characters (the save code
// stores Base64 and plain text); they are data only, whatever characters they hold. A key or
// value with a NUL is refused with a log line: SQLite text cannot hold one reliably.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool HasKey(std::string_view key) = 0;
    // Empty when the key does not exist (or the store cannot be read).
    virtual std::optional<std::string> GetString(std::string_view key) = 0;
    // Inserts or replaces. True once the value is committed; false (and a log line) otherwise.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    // Deleting a missing key succeeds. False (and a log line) when the delete was not committed.
    virtual bool DeleteKey(std::string_view key) = 0;
    // All keys in byte order.
    virtual std::vector<std::string> Keys() = 0;
    // Performs the writes in order as one transaction: all of them are committed or none is
    // (one refused key or value refuses the batch).
    virtual bool Apply(const std::vector<StoreWrite>& writes) = 0;
};

// The store kept in a SQLite file: table settings(key TEXT PRIMARY KEY, value TEXT NOT NULL),
// write-ahead log, synchronous=FULL so each commit reaches the disk before it returns.
class SqliteSettingsStore final : public SettingsStore {
public:
    // Creates the parent folder and the table when missing. Never throws: on failure the
    // reason is logged and IsOpen() is false.
    explicit SqliteSettingsStore(const std::filesystem::path& file);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool IsOpen() const { return _db != nullptr; }
    const std::filesystem::path& File() const { return _file; }

    bool HasKey(std::string_view key) override;
    std::optional<std::string> GetString(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() override;
    bool Apply(const std::vector<StoreWrite>& writes) override;

private:
    bool Open();
    bool Prepare(const char* sql, sqlite3_stmt** statement);
    void Close();
    // The single-statement steps; callers hold the lock and handle the transaction.
    bool StepUpsert(std::string_view key, std::string_view value);
    bool StepDelete(std::string_view key);
    bool Exec(sqlite3_stmt* statement, std::string_view what);
    void LogFailure(std::string_view what, std::string_view key);

    std::filesystem::path _file;
    std::mutex _mutex;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _keys = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
};

// A store held in memory, for tests and as the default before the game installs its own.
class MemorySettingsStore final : public SettingsStore {
public:
    bool HasKey(std::string_view key) override;
    std::optional<std::string> GetString(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() override;
    bool Apply(const std::vector<StoreWrite>& writes) override;

private:
    std::mutex _mutex;
    std::map<std::string, std::string, std::less<>> _values;
};

// Opens (or creates) the SQLite store at `file`. Always returns a store; see IsOpen().
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& file);

// The process-wide store. Replace it only while nothing holds a reference to the old one
// (start-up, test set-up). Passing null installs a fresh MemorySettingsStore.
SettingsStore& Settings();
void SetSettings(std::unique_ptr<SettingsStore> store);

} // namespace Engine
