// The saved preferences store: 32-bit integers and strings by key, each write on disk before the
// setter returns. Integers and strings are kinds of their own: a key last set as a string reads
// as absent to getInt, and the other way round. Nothing is cached here; every get asks SQLite.
#pragma once

#include "engine/platform/Log.h"
#include "engine/storage/PreferencesConnection.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ml {

class Preferences {
public:
    using WriteObserver = std::function<void(std::string_view key, std::string_view value)>;

    // Opens "prefs.sqlite3" in the data folder, or creates it with mode 0600. A damaged store is
    // moved aside and replaced by an empty one; when none can be kept on disk at all the store
    // lives in memory. Either is said in one log line. Never returns null; `log` must outlive it.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& dataFolder, Log& log);
    // Tries once more to save what could not be saved, and logs what is lost if that fails too.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t def);
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key, std::string_view def);
    void setString(std::string_view key, std::string_view value);

    // Called after each write that has reached the disk, with the value as text; never for a store
    // in memory, whose writes reach no disk.
    void setWriteObserver(WriteObserver observer);

    // False when the store fell back to memory and nothing set will outlive this run.
    bool savesToDisk() const { return connection_.onDisk; }

    // Why values set are not being saved, in the player's words ("the disk is full"); empty while
    // every value set is on disk.
    const std::string& saveProblem() const { return saveProblem_; }
    // The keys set this run that are not on disk (yet), in key order.
    std::vector<std::string> unsavedKeys() const;
    // Changes whenever saveProblem() or unsavedKeys() do, so a display can skip frames where neither did.
    std::uint64_t saveStatusVersion() const { return statusVersion_; }
    // Writes every unsaved value again; true when none is left unsaved. Also done after each write
    // that succeeds and when the store closes.
    bool retryUnsaved();

private:
    using Value = std::variant<std::int32_t, std::string>;

    Preferences(PreferencesConnection connection, Log& log);

    template <typename T>
    std::optional<T> read(std::string_view key);
    template <typename T>
    std::optional<T> stored(std::string_view key);
    bool alreadyStored(std::string_view key, const Value& value);
    void write(std::string_view key, Value value);
    int store(std::string_view key, const Value& value);
    void written(std::string_view key, const Value& value);
    void setSaveProblem(std::string problem);
    void forget(std::string_view key);
    void reportOnce(const std::string& what, const std::string& error);

    PreferencesConnection connection_;
    Log& log_;
    WriteObserver observer_;
    // Values not on disk: the game still reads them back this run, and they are written again
    // until they are saved or the store closes.
    std::map<std::string, Value, std::less<>> unsaved_;
    std::string saveProblem_;
    std::uint64_t statusVersion_ = 0;
    std::set<std::string, std::less<>> reportedErrors_;
};

}  // namespace ml
