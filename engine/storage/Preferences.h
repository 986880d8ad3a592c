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

namespace ml {

class Preferences {
public:
    using WriteObserver = std::function<void(std::string_view key, std::string_view value)>;

    // Opens "prefs.sqlite3" in the data folder, or creates it with mode 0600. A damaged store is
    // moved aside and replaced by an empty one; when none can be kept on disk at all the store
    // lives in memory. Either is said in one log line. Never returns null; `log` must outlive it.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& dataFolder, Log& log);

    std::int32_t getInt(std::string_view key, std::int32_t def);
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key, std::string_view def);
    void setString(std::string_view key, std::string_view value);

    // Called after each write that has reached the disk, with the value as text; never for a store
    // in memory, whose writes reach no disk.
    void setWriteObserver(WriteObserver observer);

    // False when the store fell back to memory and nothing set will outlive this run.
    bool savesToDisk() const { return connection_.onDisk; }

private:
    using Value = std::variant<std::int32_t, std::string>;

    Preferences(PreferencesConnection connection, Log& log);

    template <typename T>
    std::optional<T> read(std::string_view key);
    void write(std::string_view key, Value value);
    void reportOnce(const std::string& what);

    PreferencesConnection connection_;
    Log& log_;
    WriteObserver observer_;
    // Values whose write failed: the game still reads them back this run, though they are lost after.
    std::map<std::string, Value, std::less<>> unsaved_;
    std::set<std::string, std::less<>> reportedErrors_;
};

}  // namespace ml
