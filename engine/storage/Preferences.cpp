#include "engine/storage/Preferences.h"

#include <algorithm>
#include <type_traits>

namespace ml {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";

}  // namespace

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& dataFolder, Log& log) {
    return std::unique_ptr<Preferences>(
        new Preferences(openPreferencesConnection(dataFolder / kFileName, log), log));
}

Preferences::Preferences(PreferencesConnection connection, Log& log)
    : connection_(std::move(connection)), log_(log), saveProblem_(connection_.cannotSave) {
    if (connection_.onDisk && (connection_.cannotSave.empty() || connection_.mayRecover))
        writer_ = std::make_unique<PreferencesWriter>(connection_.file);
}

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

void Preferences::setHandOverObserver(WriteObserver observer) {
    handOverObserver_ = std::move(observer);
}

template <typename T>
std::optional<T> Preferences::read(std::string_view key) {
    if (!unsaved_.empty()) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) {
            if (const T* value = std::get_if<T>(&it->second.value)) return *value;
            return std::nullopt;
        }
    }
    return stored<T>(key);
}

template <typename T>
std::optional<T> Preferences::stored(std::string_view key) {
    int rc = SQLITE_OK;
    std::optional<T> value = storedValue<T>(connection_.select.get(), key, rc);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        reportOnce("could not read \"" + std::string(key) + "\" and used its default", sqlite3_errmsg(connection_.db.get()));
    return value;
}

bool Preferences::alreadyStored(std::string_view key, const StoredValue& value) {
    return std::visit([&](const auto& v) { return stored<std::decay_t<decltype(v)>>(key) == v; }, value);
}

void Preferences::write(std::string_view key, StoredValue value) {
    if (!writer_) return keepUnwritable(key, std::move(value));
    auto it = unsaved_.find(key);
    if (it == unsaved_.end()) it = unsaved_.emplace(std::string(key), Unsaved{}).first;
    // A key the disk refused stays listed until a value of it is saved.
    it->second.value = std::move(value);
    it->second.serial = ++lastSerial_;
    it->second.handedOver = false;
    setSinceHandOver_ = true;
}

// No disk takes what is set here (a store in memory, or one that can only be read): the value is
// read back this run and reported unsaved, unless the file already holds that very value.
void Preferences::keepUnwritable(std::string_view key, StoredValue value) {
    if (storeValue(connection_.upsert.get(), key, value) != SQLITE_DONE && alreadyStored(key, value)) {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) forget(it);
        return;
    }
    auto it = unsaved_.find(key);
    if (it == unsaved_.end()) it = unsaved_.emplace(std::string(key), Unsaved{}).first;
    it->second.value = std::move(value);
    it->second.serial = ++lastSerial_;
    refuse(it->second);
}

void Preferences::endFrame() {
    if (!writer_) return;
    takeOutcomes();
    if (setSinceHandOver_) handOver();
}

void Preferences::flush() {
    if (!writer_) return;
    if (setSinceHandOver_) handOver();
    writer_->waitForAll();
    takeOutcomes();
}

void Preferences::handOver() {
    std::vector<PendingWrite> writes;
    for (auto& [key, entry] : unsaved_) {
        if (entry.handedOver) continue;
        writes.push_back({key, entry.value, entry.serial});
        entry.handedOver = true;
    }
    setSinceHandOver_ = false;
    if (writes.empty()) return;
    // Should the values have to go one by one, they go in the order the game set them.
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
    if (handOverObserver_)
        for (const PendingWrite& w : writes) handOverObserver_(w.key, valueText(w.value));
    writer_->submit(std::move(writes));
}

void Preferences::takeOutcomes() {
    std::vector<WriteOutcome> outcomes = writer_->finished();
    if (outcomes.empty()) return;
    bool saved = false;
    for (const WriteOutcome& outcome : outcomes) {
        if (!outcome.saved) {
            takeRefusal(outcome);
            continue;
        }
        saved = true;
        // Space has come back since the store had to be opened read-only: reads see the file anew.
        if (connection_.mayRecover) reopenForReading(connection_);
        auto it = unsaved_.find(outcome.key);
        if (it != unsaved_.end() && it->second.serial == outcome.serial) forget(it);
        // Last: the observer may set values itself.
        if (observer_) observer_(outcome.key, valueText(outcome.value));
    }
    const bool refusedLeft =
        std::any_of(unsaved_.begin(), unsaved_.end(), [](const auto& entry) { return entry.second.refused; });
    if (saved && !refusedLeft) setSaveProblem({});
}

void Preferences::takeRefusal(const WriteOutcome& outcome) {
    auto it = unsaved_.find(outcome.key);
    // A newer value of the key is on its way and says for itself how it went.
    if (it == unsaved_.end() || it->second.serial != outcome.serial) return;
    it->second.handedOver = false;
    // Nothing is lost: the file holds this very value (an unchanged flag).
    if (alreadyStored(outcome.key, it->second.value)) return forget(it);
    // A store opened read-only said so once when it opened; each write need not say it again.
    if (connection_.cannotSave.empty())
        reportOnce("could not save \"" + outcome.key + "\"; it is tried again at the next save and at exit",
                   outcome.error);
    setSaveProblem(outcome.why);
    refuse(it->second);
}

void Preferences::refuse(Unsaved& entry) {
    if (entry.refused) return;
    entry.refused = true;
    ++statusVersion_;
}

void Preferences::forget(std::map<std::string, Unsaved, std::less<>>::iterator entry) {
    if (entry->second.refused) ++statusVersion_;
    unsaved_.erase(entry);
}

std::vector<std::string> Preferences::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : unsaved_)
        if (entry.refused) keys.push_back(key);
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
    // What the observers report to may already be gone; the values still reach the disk.
    observer_ = nullptr;
    handOverObserver_ = nullptr;
    if (writer_) {
        handOver();
        writer_->waitForAll();
        takeOutcomes();
    }
    if (!connection_.onDisk || unsaved_.empty()) return;
    std::string keys;
    for (const auto& [key, entry] : unsaved_) keys += (keys.empty() ? "" : ", ") + key;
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
