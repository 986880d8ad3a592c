/*
 * Keeps typed preferences in a SQLite table and holds in memory whatever has not reached the disk.
 * A set goes through write(), which upserts at once; a success on disk also sends the waiting
 * values, while a value the file does not end up holding stays in unsaved_. A get looks in
 * unsaved_ first and asks the table only for keys missing there, so the newest value wins. Both
 * directions reuse the prepared statements in connection_, which are reset after each use.
 */
#include "engine/storage/Preferences.h"

#include <limits>
#include <type_traits>

namespace ml {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";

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
    // The column has no declared type, and SQLite would turn text into a number, giving 0 for
    // "abc", so the type is tested first.
    if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return std::nullopt;
    // Read at 64 bits so the range test sees the real number: 2147483648 gives nullopt, where a
    // plain cast would make it -2147483648.
    const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
    // Only this store writes the file, but a hand-edited one must not wrap around.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::string> textColumn(sqlite3_stmt* statement) {
    // sqlite3_column_text goes first, since sqlite3_column_bytes then counts the bytes of that
    // same UTF-8 text; the explicit length keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (text == nullptr) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
}

}  // namespace

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& dataFolder, Log& log) {
    return std::unique_ptr<Preferences>(
        new Preferences(openPreferencesConnection(dataFolder / kFileName, log), log));
}

// saveProblem_ reads the member connection_, not the parameter that was just moved from; this
// relies on connection_ being declared before saveProblem_.
Preferences::Preferences(PreferencesConnection connection, Log& log)
    : connection_(std::move(connection)), log_(log), saveProblem_(connection_.cannotSave) {}

std::int32_t Preferences::getInt(std::string_view key, std::int32_t def) {
    return read<std::int32_t>(key).value_or(def);
}

std::string Preferences::getString(std::string_view key, std::string_view def) {
    if (auto value = read<std::string>(key)) return std::move(*value);
    return std::string(def);
}

void Preferences::setInt(std::string_view key, std::int32_t value) {
    write(key, value);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    // The copy lets the value outlive the caller in unsaved_, and its data() is never null, so an
    // empty string binds as empty text and not as NULL, which the table refuses.
    write(key, std::string(value));
}

void Preferences::setWriteObserver(WriteObserver observer) {
    observer_ = std::move(observer);
}

template <typename T>
std::optional<T> Preferences::read(std::string_view key) {
    if (!unsaved_.empty()) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) {
            if (const T* value = std::get_if<T>(&it->second)) return *value;
            // A waiting value of the other kind has replaced whatever the file holds, so the key
            // reads as absent; going on to the table could bring back the older value.
            return std::nullopt;
        }
    }
    return stored<T>(key);
}

template <typename T>
std::optional<T> Preferences::stored(std::string_view key) {
    sqlite3_stmt* select = connection_.select.get();
    // Runs after the return value is built, because a reset makes the column's text pointer
    // invalid.
    const sqlite::ResetOnExit reset(select);
    const int rc = bindKey<T>(select, key) ? sqlite3_step(select) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return intColumn(select);
        else
            return textColumn(select);
    }
    if (rc != SQLITE_DONE)
        reportOnce("could not read \"" + std::string(key) + "\" and used its default", sqlite3_errmsg(connection_.db.get()));
    return std::nullopt;
}

void Preferences::write(std::string_view key, Value value) {
    // Space may have come back since the store had to be opened read-only.
    if (connection_.mayRecover && reopenForWriting(connection_)) setSaveProblem({});
    const int rc = store(key, value);
    // In memory SQLITE_DONE is no save, so the value goes on to unsaved_ without an error being
    // reported.
    if (rc == SQLITE_DONE && connection_.onDisk) {
        forget(key);
        written(key, value);
        // The disk takes writes again: what it refused before goes now, in the order of the keys.
        if (!unsaved_.empty()) retryUnsaved();
        else setSaveProblem({});
        return;
    }
    if (rc != SQLITE_DONE) {
        // Both texts are taken before alreadyStored runs its select on the same connection, which
        // replaces the last error.
        const std::string error = sqlite3_errmsg(connection_.db.get());
        const std::string why = whyNotSaved(connection_.db.get(), rc);
        // With 5 waiting and 3 in the file, a failed set to 3 drops the 5: the file is already
        // right.
        if (alreadyStored(key, value)) {
            // Nothing is lost: the file holds this very value (a read-only store, an unchanged flag).
            forget(key);
            return;
        }
        // A store opened read-only said so once when it opened; each write need not say it again.
        if (connection_.cannotSave.empty())
            reportOnce("could not save \"" + std::string(key) + "\"; it is tried again at the next save and at exit",
                       error);
        setSaveProblem(why);
    }
    // Only the set of keys is published, so a new value for a waiting key leaves statusVersion_
    // alone.
    const bool known = unsaved_.contains(key);
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    if (!known) ++statusVersion_;
}

void Preferences::forget(std::string_view key) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) {
        unsaved_.erase(it);
        ++statusVersion_;
    }
}

bool Preferences::alreadyStored(std::string_view key, const Value& value) {
    return std::visit([&](const auto& v) { return stored<std::decay_t<decltype(v)>>(key) == v; }, value);
}

int Preferences::store(std::string_view key, const Value& value) {
    sqlite3_stmt* upsert = connection_.upsert.get();
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // SQLite refuses new bindings on a statement that has been stepped and not reset, and
            // retryUnsaved runs this one in a loop.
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

void Preferences::written(std::string_view key, const Value& value) {
    if (!observer_) return;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        observer_(key, std::to_string(*number));
    else
        observer_(key, std::get<std::string>(value));
}

bool Preferences::retryUnsaved() {
    if (connection_.mayRecover && reopenForWriting(connection_)) setSaveProblem({});
    // A store in memory or opened read-only has nowhere to put them.
    if (!connection_.onDisk || !connection_.cannotSave.empty()) return unsaved_.empty();
    // Stops at the first failure: with a, b and c waiting and b refused, a is saved and gone,
    // while b and c stay for the next try.
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const int rc = store(it->first, it->second);
        if (rc != SQLITE_DONE) {
            setSaveProblem(whyNotSaved(connection_.db.get(), rc));
            return false;
        }
        written(it->first, it->second);
        it = unsaved_.erase(it);
        ++statusVersion_;
    }
    setSaveProblem({});
    return true;
}

std::vector<std::string> Preferences::unsavedKeys() const {
    std::vector<std::string> keys;
    keys.reserve(unsaved_.size());
    for (const auto& [key, value] : unsaved_) keys.push_back(key);
    return keys;
}

void Preferences::setSaveProblem(std::string problem) {
    // A store that cannot be written at all keeps saying why, whatever a single write said.
    if (!connection_.cannotSave.empty()) problem = connection_.cannotSave;
    if (problem == saveProblem_) return;
    saveProblem_ = std::move(problem);
    ++statusVersion_;
}

Preferences::~Preferences() {
    if (retryUnsaved() || !connection_.onDisk) return;
    std::string keys;
    for (const auto& [key, value] : unsaved_) keys += (keys.empty() ? "" : ", ") + key;
    log_.line("preferences: " + std::to_string(unsaved_.size()) + " value(s) could not be saved and are lost (" +
              saveProblem_ + "): " + keys);
}

void Preferences::reportOnce(const std::string& what, const std::string& error) {
    // The error text alone decides, so two keys that fail alike give one line, and a read error
    // can silence a later write error with the same text.
    if (!reportedErrors_.insert(error).second) return;
    log_.line("preferences: " + what + " (" + error + "); later failures with this error are not logged");
}

}  // namespace ml
