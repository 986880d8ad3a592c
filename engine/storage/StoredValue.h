// A preference value and the statements that move it in and out of the store's table, shared by
// the store's reads and its writer thread.
#pragma once

#include "engine/storage/SqliteHandles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ml {

using StoredValue = std::variant<std::int32_t, std::string>;

// Steps the upsert statement (?1 key, ?2 kind, ?3 value) once; SQLite's result.
int storeValue(sqlite3_stmt* upsert, std::string_view key, const StoredValue& value);

// Steps the select statement (?1 key, ?2 kind → value) for a value of kind T; `rc` is SQLite's
// result (SQLITE_ROW or SQLITE_DONE when the read went well).
template <typename T>
std::optional<T> storedValue(sqlite3_stmt* select, std::string_view key, int& rc);

// The value as the write observer is told it.
std::string valueText(const StoredValue& value);

}  // namespace ml
