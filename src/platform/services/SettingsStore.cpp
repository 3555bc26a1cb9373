#include "platform/services/SettingsStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

namespace Engine {
namespace {

// Long enough to ride out another process checkpointing, short enough not to hang a frame
// forever on a stuck lock.
constexpr int BUSY_TIMEOUT_MS = 2000;

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may carry one.
const char* TextData(std::string_view text) { return text.data() ? text.data() : ""; }

// SQLite stops at a NUL in some text functions, so a key holding one could alias another;
// such text is refused rather than stored.
bool IsStorable(std::string_view text)
{
    return text.size() <= static_cast<size_t>(INT_MAX) && text.find('\0') == std::string_view::npos;
}

// Logs and returns false when a key (or the value written under it) cannot be stored.
bool CheckStorable(std::string_view what, std::string_view key, std::optional<std::string_view> value = {})
{
    if (IsStorable(key) && (!value || IsStorable(*value))) return true;
    Log::Error("Settings store: {} of key {:?} refused (NUL character or too long)", what, key);
    return false;
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    return sqlite3_bind_text(statement, index, TextData(text), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

// Checked before a batch starts, so a refused write refuses the whole batch.
bool AllStorable(const std::vector<StoreWrite>& writes)
{
    for (const StoreWrite& write : writes) {
        const auto value = write.Value ? std::optional<std::string_view>(*write.Value) : std::nullopt;
        if (!CheckStorable(write.Value ? "batch write" : "batch delete", write.Key, value)) return false;
    }
    return true;
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Resets a statement on every path out of a call so no lock or binding lingers.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementScope()
    {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* _statement;
};

} // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::filesystem::path& file) : _file(file)
{
    if (!Open()) Close();
}

SqliteSettingsStore::~SqliteSettingsStore() { Close(); }

bool SqliteSettingsStore::Open()
{
    std::error_code error;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);
    if (error) {
        Log::Error("Settings store: cannot create folder {} ({})", _file.parent_path().string(), error.message());
        return false;
    }

    // The connection is used under _mutex only, so SQLite's own locking is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(_file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        Log::Error("Settings store: cannot open {} ({})", _file.string(), _db ? sqlite3_errmsg(_db) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);

    // Reading the journal mode back is also the first read of the file, so a file that is
    // not a database fails here and is left untouched.
    std::string journalMode;
    char* message = nullptr;
    const int rc = sqlite3_exec(
        _db, "PRAGMA journal_mode=WAL",
        [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &journalMode, &message);
    if (rc != SQLITE_OK) {
        Log::Error("Settings store: cannot open {} ({})", _file.string(), message ? message : sqlite3_errmsg(_db));
        sqlite3_free(message);
        return false;
    }
    if (journalMode != "wal") {
        // Still durable with a rollback journal; only concurrent readers lose out.
        Log::Info("Settings store: {} uses journal mode '{}' instead of WAL", _file.string(), journalMode);
    }

    if (sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(_db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("Settings store: cannot prepare {} ({})", _file.string(), sqlite3_errmsg(_db));
        return false;
    }

    return Prepare("SELECT value FROM settings WHERE key = ?1", &_select) &&
           Prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   &_upsert) &&
           Prepare("DELETE FROM settings WHERE key = ?1", &_delete) &&
           Prepare("SELECT key FROM settings ORDER BY key", &_keys) &&
           // IMMEDIATE takes the write lock up front, so a batch cannot fail half-way on a
           // lock upgrade.
           Prepare("BEGIN IMMEDIATE", &_begin) && Prepare("COMMIT", &_commit) && Prepare("ROLLBACK", &_rollback);
}

bool SqliteSettingsStore::Prepare(const char* sql, sqlite3_stmt** statement)
{
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK) return true;
    Log::Error("Settings store: cannot prepare statement on {} ({})", _file.string(), sqlite3_errmsg(_db));
    return false;
}

void SqliteSettingsStore::Close()
{
    for (sqlite3_stmt** statement : {&_select, &_upsert, &_delete, &_keys, &_begin, &_commit, &_rollback}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteSettingsStore::LogFailure(std::string_view what, std::string_view key)
{
    // The key is escaped because it is outside input; values are never logged.
    Log::Error("Settings store: {} of key {:?} failed ({})", what, key, _db ? sqlite3_errmsg(_db) : "store not open");
}

bool SqliteSettingsStore::Exec(sqlite3_stmt* statement, std::string_view what)
{
    StatementScope scope(statement);
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    Log::Error("Settings store: {} failed ({})", what, sqlite3_errmsg(_db));
    return false;
}

bool SqliteSettingsStore::StepUpsert(std::string_view key, std::string_view value)
{
    StatementScope scope(_upsert);
    // A failed bind would leave the key NULL, which a TEXT PRIMARY KEY column accepts.
    return BindText(_upsert, 1, key) && BindText(_upsert, 2, value) && sqlite3_step(_upsert) == SQLITE_DONE;
}

bool SqliteSettingsStore::StepDelete(std::string_view key)
{
    StatementScope scope(_delete);
    return BindText(_delete, 1, key) && sqlite3_step(_delete) == SQLITE_DONE;
}

bool SqliteSettingsStore::HasKey(std::string_view key) { return GetString(key).has_value(); }

std::optional<std::string> SqliteSettingsStore::GetString(std::string_view key)
{
    std::lock_guard lock(_mutex);
    if (!_db || !CheckStorable("read", key)) return std::nullopt;
    StatementScope scope(_select);
    const int rc = BindText(_select, 1, key) ? sqlite3_step(_select) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) return ColumnText(_select, 0);
    if (rc != SQLITE_DONE) LogFailure("read", key);
    return std::nullopt;
}

bool SqliteSettingsStore::SetString(std::string_view key, std::string_view value)
{
    std::lock_guard lock(_mutex);
    if (!CheckStorable("write", key, value)) return false;
    // Outside a transaction each statement commits on its own, durably.
    if (_db && StepUpsert(key, value)) return true;
    LogFailure("write", key);
    return false;
}

bool SqliteSettingsStore::DeleteKey(std::string_view key)
{
    std::lock_guard lock(_mutex);
    if (!CheckStorable("delete", key)) return false;
    if (_db && StepDelete(key)) return true;
    LogFailure("delete", key);
    return false;
}

std::vector<std::string> SqliteSettingsStore::Keys()
{
    std::lock_guard lock(_mutex);
    std::vector<std::string> keys;
    if (!_db) return keys;
    StatementScope scope(_keys);
    int rc;
    while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) keys.push_back(ColumnText(_keys, 0));
    if (rc != SQLITE_DONE) {
        Log::Error("Settings store: listing keys failed ({})", sqlite3_errmsg(_db));
        keys.clear();
    }
    return keys;
}

bool SqliteSettingsStore::Apply(const std::vector<StoreWrite>& writes)
{
    std::lock_guard lock(_mutex);
    if (!AllStorable(writes)) return false;
    if (!_db) {
        Log::Error("Settings store: batch of {} writes failed (store not open)", writes.size());
        return false;
    }
    if (!Exec(_begin, "starting a batch")) return false;
    for (const StoreWrite& write : writes) {
        const bool done = write.Value ? StepUpsert(write.Key, *write.Value) : StepDelete(write.Key);
        if (!done) {
            LogFailure(write.Value ? "batch write" : "batch delete", write.Key);
            Exec(_rollback, "rolling back a batch");
            return false;
        }
    }
    if (Exec(_commit, "committing a batch")) return true;
    // A failed COMMIT can leave the transaction open; end it so later writes still commit.
    if (!sqlite3_get_autocommit(_db)) Exec(_rollback, "rolling back a batch");
    return false;
}

bool MemorySettingsStore::HasKey(std::string_view key) { return GetString(key).has_value(); }

std::optional<std::string> MemorySettingsStore::GetString(std::string_view key)
{
    std::lock_guard lock(_mutex);
    if (!CheckStorable("read", key)) return std::nullopt;
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    return found->second;
}

bool MemorySettingsStore::SetString(std::string_view key, std::string_view value)
{
    std::lock_guard lock(_mutex);
    if (!CheckStorable("write", key, value)) return false;
    _values.insert_or_assign(std::string(key), std::string(value));
    return true;
}

bool MemorySettingsStore::DeleteKey(std::string_view key)
{
    std::lock_guard lock(_mutex);
    if (!CheckStorable("delete", key)) return false;
    if (auto found = _values.find(key); found != _values.end()) _values.erase(found);
    return true;
}

std::vector<std::string> MemorySettingsStore::Keys()
{
    std::lock_guard lock(_mutex);
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

bool MemorySettingsStore::Apply(const std::vector<StoreWrite>& writes)
{
    std::lock_guard lock(_mutex);
    if (!AllStorable(writes)) return false;
    // Built on a copy so that a failure part-way (out of memory) leaves the store as it was.
    auto next = _values;
    for (const StoreWrite& write : writes) {
        if (write.Value)
            next.insert_or_assign(write.Key, *write.Value);
        else
            next.erase(write.Key);
    }
    _values.swap(next);
    return true;
}

std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& file)
{
    return std::make_unique<SqliteSettingsStore>(file);
}

namespace {

std::unique_ptr<SettingsStore>& CurrentStore()
{
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}

} // namespace

SettingsStore& Settings() { return *CurrentStore(); }

void SetSettings(std::unique_ptr<SettingsStore> store)
{
    CurrentStore() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

} // namespace Engine
