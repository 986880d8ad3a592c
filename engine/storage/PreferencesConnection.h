// The SQLite file behind the preferences: opening it, checking it is ours and whole, creating the
// table, and getting past a damaged or unreachable file.
#pragma once

#include "engine/platform/Log.h"
#include "engine/storage/SqliteHandles.h"

#include <filesystem>

namespace ml {

// The kind column: integers and strings never read back as each other.
enum class StoredKind : int { Integer = 1, Text = 2 };

struct PreferencesConnection {
    sqlite::Database db;
    sqlite::Statement select;  // ?1 key, ?2 kind → value
    sqlite::Statement upsert;  // ?1 key, ?2 kind, ?3 value
    bool onDisk = false;       // false: an in-memory store, lost at exit
};

// Opens `file` (mode 0600) in WAL mode with full syncs. A file that is damaged, not SQLite or not
// ours is moved aside and a fresh store started; when no file can be used the store is in memory.
// Anything but a plain open or a new store is told in exactly one line of `log`.
PreferencesConnection openPreferencesConnection(const std::filesystem::path& file, Log& log);

}  // namespace ml
