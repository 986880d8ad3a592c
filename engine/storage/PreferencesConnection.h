// The SQLite file behind the preferences: opening it, checking it is ours and whole, creating the
// table, and getting past a damaged or unreachable file.
#pragma once

#include "engine/platform/Log.h"
#include "engine/storage/SqliteHandles.h"

#include <filesystem>
#include <string>

namespace ml {

// The kind column: integers and strings never read back as each other.
enum class StoredKind : int { Integer = 1, Text = 2 };

struct PreferencesConnection {
    sqlite::Database db;
    sqlite::Statement select;  // ?1 key, ?2 kind → value
    sqlite::Statement upsert;  // ?1 key, ?2 kind, ?3 value
    bool onDisk = false;       // false: an in-memory store, lost at exit
    // Why nothing set can be saved (a read-only or in-memory store), in words for the player;
    // empty when the store can be written.
    std::string cannotSave;
    // Read-only only because the disk was full: worth opening for writing again later.
    bool mayRecover = false;
    std::filesystem::path file;
};

// Opens `file` (made with mode 0600, never through a link) in WAL mode with full syncs. A file
// that SQLite finds damaged, or that is not ours, is moved aside and a fresh store started. One
// that can be read but not written is opened read-only; when none can be read at all, the store
// is in memory. Anything but a plain open or a new store is told in exactly one line of `log`.
PreferencesConnection openPreferencesConnection(const std::filesystem::path& file, Log& log);

// Opens the store at `connection.file` for writing again, silently; true when it now can be written.
bool reopenForWriting(PreferencesConnection& connection);
// Opens it again only to read, silently (so without waiting for a writer); true when that worked.
bool reopenForReading(PreferencesConnection& connection);

// The player's words for why a write failed, from SQLite's result and the system's error.
std::string whyNotSaved(sqlite3* db, int rc);

}  // namespace ml
