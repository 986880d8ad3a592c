#include "engine/storage/PreferencesConnection.h"

#include "engine/storage/MoveAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <string>

namespace ml {
namespace {

// Marks the file as this store's in SQLite's header, so another program's database is not
// mistaken for it ("MLPF").
constexpr int kApplicationId = 0x4D4C5046;
constexpr int kSchemaVersion = 1;
// Long enough to wait out another program writing a single value.
constexpr int kBusyTimeoutMs = 1000;

// `value` has no declared type on purpose: with no affinity, a string such as "007" stays a string.
// Run inside the transaction that found the file fresh, so two openers cannot both make it.
const std::string kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key   TEXT PRIMARY KEY NOT NULL,"
    "  kind  INTEGER NOT NULL CHECK (kind IN (1, 2)),"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
    "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Damaged: the file is there but unusable as a store, so it goes aside. Unusable: no store can be
// kept there as things are (permissions, a full disk, a link, a newer version), so it is left alone.
enum class Outcome { Ready, Damaged, Unusable };
enum class Access { ReadWrite, ReadOnly, Unchanging };

struct Attempt {
    Outcome outcome = Outcome::Ready;
    std::string reason;      // for the log
    std::string cannotSave;  // for the player, when Unusable
    PreferencesConnection connection;
};

Attempt failed(Outcome outcome, std::string reason, std::string cannotSave = {}) {
    Attempt attempt;
    attempt.outcome = outcome;
    attempt.reason = std::move(reason);
    attempt.cannotSave = std::move(cannotSave);
    return attempt;
}

std::string whyFromErrno(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EACCES:
        case EPERM:
        case EROFS: return "the data folder may not be written";
        case ELOOP: return "the save file is a symbolic link";
        default: return std::string("the save file cannot be written (") + std::strerror(err) + ")";
    }
}

Attempt failedSqlite(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return failed(damaged ? Outcome::Damaged : Outcome::Unusable,
                  db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc), whyNotSaved(db, rc));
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
// Called inside a transaction, so the three reads see one state of the file.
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
        return failed(Outcome::Unusable, "it was written by a newer version (schema " + std::to_string(version) + ")",
                      "it was saved by a newer version of the game");
    if (version != kSchemaVersion)
        return failed(Outcome::Damaged, "unknown schema version " + std::to_string(version));
    return {};
}

// Checks the owner and, on a fresh file, makes the schema, all in one transaction: a writer takes
// the write lock first, so another copy opening the same new file waits and then finds it made.
Attempt checkAndCreate(sqlite3* db, Access access) {
    const bool writing = access == Access::ReadWrite;
    int rc = sqlite3_exec(db, writing ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failedSqlite(db, rc);
    bool fresh = false;
    Attempt attempt = checkOwner(db, fresh);
    if (attempt.outcome == Outcome::Ready && fresh) {
        if (!writing)
            attempt = failed(Outcome::Unusable, "it is empty and may not be written", whyFromErrno(EACCES));
        else if ((rc = sqlite3_exec(db, kCreateSchema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            attempt = failedSqlite(db, rc);
    }
    if (attempt.outcome != Outcome::Ready) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return attempt;
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? std::move(attempt) : failedSqlite(db, rc);
}

// "file:" URI of a path, for the parameters only a URI can carry.
std::string fileUri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?" + parameters;
}

Attempt connect(const std::string& name, bool onDisk, Access access) {
    sqlite3* raw = nullptr;
    int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (onDisk) flags |= SQLITE_OPEN_NOFOLLOW;
    if (access == Access::Unchanging) flags |= SQLITE_OPEN_URI;
    const std::string opened = access == Access::Unchanging ? fileUri(name, "immutable=1") : name;
    int rc = sqlite3_open_v2(opened.c_str(), &raw, flags, nullptr);
    sqlite::Database db(raw);
    if (rc != SQLITE_OK) return failedSqlite(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // Only reads until the file has proven to be whole and ours: another program's database is
    // moved aside exactly as it was.
    std::string result;
    rc = firstText(raw, "PRAGMA quick_check", result);
    if (rc != SQLITE_OK) return failedSqlite(raw, rc);
    if (result != "ok") return failed(Outcome::Damaged, "integrity check: " + result);

    Attempt attempt = checkAndCreate(raw, access);
    if (attempt.outcome != Outcome::Ready) return attempt;
    if (onDisk && access == Access::ReadWrite) {
        // A full sync at each commit: a value is durable before the write observer hears of it.
        rc = firstText(raw, "PRAGMA journal_mode = WAL", result);
        if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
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
    if (onDisk) attempt.connection.file = name;
    return attempt;
}

// Opens the file descriptor-first, never through a link: made here with 0600 whatever the umask,
// or found and left with the mode it has. Tells whether it may be written.
Attempt openOnDisk(const std::filesystem::path& file) {
    struct stat info {};
    const bool existed = ::lstat(file.c_str(), &info) == 0;
    if (existed && S_ISLNK(info.st_mode))
        return failed(Outcome::Unusable, "it is a symbolic link, which is not followed", whyFromErrno(ELOOP));
    if (existed && S_ISDIR(info.st_mode)) return failed(Outcome::Damaged, "a folder is in its place");
    // Opening a pipe or a device would hang or worse; only a plain file can be a store.
    if (existed && !S_ISREG(info.st_mode)) return failed(Outcome::Damaged, "it is not a regular file");

    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::fchmod(fd, 0600);
    else if (errno == EEXIST) fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    const int writeError = fd < 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (writeError == ELOOP) return failed(Outcome::Unusable, "it is a symbolic link, which is not followed",
                                           whyFromErrno(ELOOP));

    const bool fileReadOnly = existed && (writeError == EACCES || writeError == EPERM);
    Attempt attempt = writeError == 0 ? connect(file.string(), true, Access::ReadWrite)
                                      : failed(Outcome::Unusable, std::strerror(writeError),
                                               fileReadOnly ? "the save file is read-only" : whyFromErrno(writeError));
    if (attempt.outcome != Outcome::Unusable || !existed) return attempt;

    // It may still be readable: the player's progress shows though nothing new can be saved.
    const int readFd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (readFd < 0) {
        attempt.reason += std::string("; it cannot be read either (") + std::strerror(errno) + ")";
        return attempt;
    }
    ::close(readFd);
    Attempt reading = connect(file.string(), true, Access::ReadOnly);
    // Without write access to the folder SQLite cannot make the -shm file that WAL reads need; a
    // file no one can write does not change under us, so it is read as it stands.
    if (reading.outcome == Outcome::Unusable) reading = connect(file.string(), true, Access::Unchanging);
    if (reading.outcome != Outcome::Ready) return attempt;
    reading.reason = attempt.reason;
    reading.connection.cannotSave = attempt.cannotSave.empty() ? whyFromErrno(EACCES) : attempt.cannotSave;
    reading.connection.mayRecover = reading.connection.cannotSave == whyFromErrno(ENOSPC);
    return reading;
}

bool reopen(PreferencesConnection& connection, Access access) {
    Attempt attempt = connect(connection.file.string(), true, access);
    if (attempt.outcome != Outcome::Ready) return false;
    connection = std::move(attempt.connection);
    return true;
}

}  // namespace

bool reopenForWriting(PreferencesConnection& connection) {
    return reopen(connection, Access::ReadWrite);
}

bool reopenForReading(PreferencesConnection& connection) {
    return reopen(connection, Access::ReadOnly);
}

std::string whyNotSaved(sqlite3* db, int rc) {
    const int err = db != nullptr ? sqlite3_system_errno(db) : 0;
    switch (rc & 0xff) {
        case SQLITE_FULL: return whyFromErrno(ENOSPC);
        case SQLITE_READONLY:
        case SQLITE_PERM: return whyFromErrno(err == ENOSPC ? ENOSPC : EACCES);
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using the save file";
        default:
            if (err != 0) return whyFromErrno(err);
            return std::string("the save file cannot be written (") +
                   (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
    }
}

PreferencesConnection openPreferencesConnection(const std::filesystem::path& file, Log& log) {
    Attempt first = openOnDisk(file);
    const std::string name = file.string();
    if (first.outcome == Outcome::Ready) {
        if (!first.connection.cannotSave.empty())
            log.line("preferences: " + name + " can be read but not written (" + first.reason +
                     "); progress shows, but changes will not be saved after this run");
        return std::move(first.connection);
    }

    std::string problem;
    if (first.outcome == Outcome::Damaged) {
        const MovedAside moved = moveAsideAsCorrupt(file, std::chrono::system_clock::now());
        if (!moved.ok) {
            problem =
                name + " could not be read (" + first.reason + ") nor moved aside (" + moved.error + ")";
        } else {
            Attempt fresh = openOnDisk(file);
            if (fresh.outcome == Outcome::Ready && fresh.connection.cannotSave.empty()) {
                log.line("preferences: " + name + " could not be read (" + first.reason +
                         "); moved it aside to " + moved.to.filename().string() +
                         " and started with empty preferences");
                return std::move(fresh.connection);
            }
            problem = name + " could not be read (" + first.reason + ") and was moved aside to " +
                      moved.to.filename().string() + ", but no new store could be made (" + fresh.reason +
                      ")";
            first.cannotSave = fresh.cannotSave;
        }
    } else {
        problem = "no store can be kept at " + name + " (" + first.reason + ")";
    }
    log.line("preferences: " + problem +
             "; keeping them in memory, so changes will not be saved after this run");
    PreferencesConnection memory = std::move(connect(":memory:", false, Access::ReadWrite).connection);
    memory.cannotSave = first.cannotSave.empty() ? "the save file cannot be used" : first.cannotSave;
    return memory;
}

}  // namespace ml
