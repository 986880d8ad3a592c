/*
 * Moves one preference at a time through prepared statements. Writing and reading both bind the
 * key and a kind number derived from the C++ type through the same helper, so the two sides agree
 * on what identifies a value. Each call then steps its statement once and resets it on the way
 * out, leaving it ready for the next call. Bind failures are reported as SQLITE_ERROR without
 * stepping.
 */
#include "engine/storage/StoredValue.h"

#include "engine/storage/PreferencesConnection.h"

#include <limits>
#include <type_traits>

namespace ml {
namespace {

template <typename T>
constexpr int kindOf() {
    return static_cast<int>(std::is_same_v<T, std::int32_t> ? StoredKind::Integer : StoredKind::Text);
}

bool bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // Bound without a copy: the statement is stepped and reset before `text` can go away.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

template <typename T>
bool bindKey(sqlite3_stmt* statement, std::string_view key) {
    return bindText(statement, 1, key) && sqlite3_bind_int(statement, 2, kindOf<T>()) == SQLITE_OK;
}

std::optional<std::int32_t> intColumn(sqlite3_stmt* statement) {
    // Checked first because SQLite would convert other types instead of refusing them: the text
    // "abc" would read as 0.
    if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
    // Only this store writes the file, but a hand-edited one must not wrap around.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::string> textColumn(sqlite3_stmt* statement) {
    // Text is fetched before its length, since this call may convert the value and so change the
    // byte count. Taking the length from SQLite keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (text == nullptr) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
}

}  // namespace

int storeValue(sqlite3_stmt* upsert, std::string_view key, const StoredValue& value) {
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Runs after the step's result has been taken, so the caller gets that result and not
            // the reset's. A reset leaves bindings in place, so all three parameters are bound
            // anew before each step.
            const sqlite::ResetOnExit reset(upsert);
            bool bound = bindKey<T>(upsert, key);
            if constexpr (std::is_same_v<T, std::int32_t>)
                bound = bound && sqlite3_bind_int(upsert, 3, v) == SQLITE_OK;
            else
                bound = bound && bindText(upsert, 3, v);
            return bound ? sqlite3_step(upsert) : SQLITE_ERROR;
        },
        value);
}

// An empty result with `rc` at SQLITE_ROW means a row was found but its value was unusable, such
// as an integer beyond 32 bits; SQLITE_DONE means no row.
template <typename T>
std::optional<T> storedValue(sqlite3_stmt* select, std::string_view key, int& rc) {
    const sqlite::ResetOnExit reset(select);
    rc = bindKey<T>(select, key) ? sqlite3_step(select) : SQLITE_ERROR;
    if (rc != SQLITE_ROW) return std::nullopt;
    // The value is copied out before `reset` runs, which would invalidate SQLite's text pointer.
    if constexpr (std::is_same_v<T, std::int32_t>)
        return intColumn(select);
    else
        return textColumn(select);
}

// The template's body is visible only here, so another T needs its own instantiation.
template std::optional<std::int32_t> storedValue<std::int32_t>(sqlite3_stmt*, std::string_view, int&);
template std::optional<std::string> storedValue<std::string>(sqlite3_stmt*, std::string_view, int&);

std::string valueText(const StoredValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

}  // namespace ml
