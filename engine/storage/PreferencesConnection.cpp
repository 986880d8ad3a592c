#include "engine/storage/PreferencesConnection.h"

#include "engine/storage/MoveAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace ml {
namespace {

// Marks the file as this store's in SQLite's header, so another program's database is not
// mistaken for it ("MLPF").
constexpr int kApplicationId = 0x4D4C5046;
constexpr int kSchemaVersion = 1;
// Long enough to wait out another copy of the game writing a single value.
constexpr int kBusyTimeoutMs = 1000;

// `value` has no declared type on purpose: with no affinity, a string such as "007" stays a string.
const std::string kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs ("
    "  key   TEXT PRIMARY KEY NOT NULL,"
    "  kind  INTEGER NOT NULL CHECK (kind IN (1, 2)),"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
    "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
    "COMMIT;";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Damaged: the file is there but unusable as a store, so it goes aside. Unusable: no store can be
// kept there (read-only folder, newer version), so the file is left alone.
enum class Outcome { Ready, Damaged, Unusable };

struct Attempt {
    Outcome outcome = Outcome::Ready;
    std::string reason;
    PreferencesConnection connection;
};

Attempt failed(Outcome outcome, std::string reason) {
    Attempt attempt;
    attempt.outcome = outcome;
    attempt.reason = std::move(reason);
    return attempt;
}

Attempt failedSqlite(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return failed(damaged ? Outcome::Damaged : Outcome::Unusable,
                  db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// Prepares and steps a statement that yields one row, leaving it on that row.
int firstRow(sqlite3* db, const char* sql, sqlite::Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) return SQLITE_OK;
    return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
}

int firstText(sqlite3* db, const char* sql, std::string& value) {
    sqlite::Statement statement;
    const int rc = firstRow(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    const auto* text = sqlite3_column_text(statement.get(), 0);
    value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
}

int firstInt(sqlite3* db, const char* sql, sqlite3_int64& value) {
    sqlite::Statement statement;
    const int rc = firstRow(db, sql, statement);
    if (rc == SQLITE_OK) value = sqlite3_column_int64(statement.get(), 0);
    return rc;
}

// Tells a new, empty file (`fresh`) from one of ours and from anything else, without writing.
Attempt checkOwner(sqlite3* db, bool& fresh) {
    sqlite3_int64 applicationId = 0;
    sqlite3_int64 version = 0;
    sqlite3_int64 objects = 0;
    int rc = firstInt(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = firstInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = firstInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return failedSqlite(db, rc);

    fresh = applicationId == 0 && version == 0 && objects == 0;
    if (fresh) return {};
    if (applicationId != kApplicationId) return failed(Outcome::Damaged, "it is not a preferences store");
    // A newer build's progress is left in place for when that build runs again.
    if (version > kSchemaVersion)
        return failed(Outcome::Unusable,
                      "it was written by a newer version (schema " + std::to_string(version) + ")");
    if (version != kSchemaVersion)
        return failed(Outcome::Damaged, "unknown schema version " + std::to_string(version));
    return {};
}

Attempt connect(const std::string& name, bool onDisk) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite::Database db(raw);
    if (rc != SQLITE_OK) return failedSqlite(raw, rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // Only reads until the file has proven to be whole and ours: another program's database is
    // moved aside exactly as it was.
    std::string result;
    rc = firstText(raw, "PRAGMA quick_check", result);
    if (rc != SQLITE_OK) return failedSqlite(raw, rc);
    if (result != "ok") return failed(Outcome::Damaged, "integrity check: " + result);
    bool fresh = false;
    Attempt attempt = checkOwner(raw, fresh);
    if (attempt.outcome != Outcome::Ready) return attempt;

    if (onDisk) {
        // A full sync at each commit is what makes a set durable before it returns.
        rc = firstText(raw, "PRAGMA journal_mode = WAL", result);
        if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failedSqlite(raw, rc);
    }
    if (fresh) {
        rc = sqlite3_exec(raw, kCreateSchema.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failedSqlite(raw, rc);
    }

    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    rc = sqlite3_prepare_v3(raw, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    attempt.connection.select.reset(select);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(raw, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    attempt.connection.upsert.reset(upsert);
    if (rc != SQLITE_OK)
        return failed(Outcome::Damaged, std::string("its table is not as expected: ") + sqlite3_errmsg(raw));

    attempt.connection.db = std::move(db);
    attempt.connection.onDisk = onDisk;
    return attempt;
}

Attempt openOnDisk(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    const bool existed = std::filesystem::exists(status);
    if (std::filesystem::is_directory(status)) return failed(Outcome::Damaged, "a folder is in its place");
    // Opening a pipe or a device would hang or worse; only a plain file can be a store.
    if (existed && !std::filesystem::is_regular_file(status))
        return failed(Outcome::Damaged, "it is not a regular file");

    // Created here rather than by SQLite, to get 0600 whatever the umask; the -wal and -shm files
    // take their mode from it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        const bool unreadable = existed && (err == EACCES || err == EPERM);
        return failed(unreadable ? Outcome::Damaged : Outcome::Unusable, std::strerror(err));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    ::close(fd);
    return connect(file.string(), true);
}

}  // namespace

PreferencesConnection openPreferencesConnection(const std::filesystem::path& file, Log& log) {
    Attempt first = openOnDisk(file);
    if (first.outcome == Outcome::Ready) return std::move(first.connection);

    const std::string name = file.string();
    std::string problem;
    if (first.outcome == Outcome::Damaged) {
        const MovedAside moved = moveAsideAsCorrupt(file, std::chrono::system_clock::now());
        if (!moved.ok) {
            problem =
                name + " could not be read (" + first.reason + ") nor moved aside (" + moved.error + ")";
        } else {
            Attempt fresh = openOnDisk(file);
            if (fresh.outcome == Outcome::Ready) {
                log.line("preferences: " + name + " could not be read (" + first.reason +
                         "); moved it aside to " + moved.to.filename().string() +
                         " and started with empty preferences");
                return std::move(fresh.connection);
            }
            problem = name + " could not be read (" + first.reason + ") and was moved aside to " +
                      moved.to.filename().string() + ", but no new store could be made (" + fresh.reason +
                      ")";
        }
    } else {
        problem = "no store can be kept at " + name + " (" + first.reason + ")";
    }
    log.line("preferences: " + problem +
             "; keeping them in memory, so changes will not be saved after this run");
    return std::move(connect(":memory:", false).connection);
}

}  // namespace ml
