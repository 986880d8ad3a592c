// The saved preferences store: 32-bit integers and strings by key. A value set reads back at once;
// it reaches the disk soon after, on the store's own writer thread, so no setter and no frame waits
// for the disk. What is set in one frame is committed together, as one durable transaction, once
// the frame ends (endFrame); the write observer hears of each value only once it is on disk, and
// closing the store waits for every value set. Integers and strings are kinds of their own: a key
// last set as a string reads as absent to getInt, and the other way round. Nothing is cached here
// but the values on their way to the disk; every other get asks SQLite.
#pragma once

#include "engine/platform/Log.h"
#include "engine/storage/PreferencesConnection.h"
#include "engine/storage/PreferencesWriter.h"
#include "engine/storage/StoredValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

class Preferences {
public:
    using WriteObserver = std::function<void(std::string_view key, std::string_view value)>;

    // Opens "prefs.sqlite3" in the data folder, or creates it with mode 0600. A damaged store is
    // moved aside and replaced by an empty one; when none can be kept on disk at all the store
    // lives in memory. Either is said in one log line. Never returns null; `log` must outlive it.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& dataFolder, Log& log);
    // Waits for every value set to be written, tries once more to save what the disk refused, and
    // logs what is lost if that fails too. The observer is not called any more.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t def);
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key, std::string_view def);
    void setString(std::string_view key, std::string_view value);

    // Once a frame, at its end, on the thread that sets values: hands what was set since the last
    // call to the writer as one transaction, together with what the disk refused so far, and takes
    // in what the writer has finished since: the observer is called, and saveProblem() and
    // unsavedKeys() change, here and nowhere else but in flush() and closing.
    void endFrame();
    // Hands over what was set, waits until the writer has done with all of it, and takes it in as
    // endFrame does. For tests and tools that must know a value's fate before going on; a frame
    // that calls it waits for the disk.
    void flush();

    // Called, from endFrame() or flush(), for each value that has reached the disk, in the order
    // set, with the value as text; never for a store in memory, whose writes reach no disk, and not
    // for those that reach it while the store closes.
    void setWriteObserver(WriteObserver observer);
    // Called in endFrame() or flush() for each value as it goes to the writer, in the order set (a
    // value the disk refused goes again with the next): a crash test tells by it a value that
    // reached the disk but not yet the write observer from one that was lost.
    void setHandOverObserver(WriteObserver observer);

    // False when the store fell back to memory and nothing set will outlive this run.
    bool savesToDisk() const { return connection_.onDisk; }

    // Why values set are not being saved, in the player's words ("the disk is full"); empty while
    // the disk takes every value the writer brings it.
    const std::string& saveProblem() const { return saveProblem_; }
    // The keys set this run whose value the disk refused (or, in a store that cannot be written,
    // every key set), in key order. A value still on its way is not listed: nothing says yet that
    // it will not be saved.
    std::vector<std::string> unsavedKeys() const;
    // Changes whenever saveProblem() or unsavedKeys() do, so a display can skip frames where neither did.
    std::uint64_t saveStatusVersion() const { return statusVersion_; }

private:
    // A value set this run that is not known to be on disk.
    struct Unsaved {
        StoredValue value;
        std::uint64_t serial = 0;  // which setting of the key this is
        bool refused = false;      // the disk refused it (this value or an earlier one of the key)
        bool handedOver = false;   // with the writer, which has not said how it went
    };

    Preferences(PreferencesConnection connection, Log& log);

    template <typename T>
    std::optional<T> read(std::string_view key);
    template <typename T>
    std::optional<T> stored(std::string_view key);
    bool alreadyStored(std::string_view key, const StoredValue& value);
    void write(std::string_view key, StoredValue value);
    void keepUnwritable(std::string_view key, StoredValue value);
    void handOver();
    void takeOutcomes();
    void takeRefusal(const WriteOutcome& outcome);
    void refuse(Unsaved& entry);
    void forget(std::map<std::string, Unsaved, std::less<>>::iterator entry);
    void setSaveProblem(std::string problem);
    void reportOnce(const std::string& what, const std::string& error);

    // Read on this thread; the writer has a connection of its own.
    PreferencesConnection connection_;
    Log& log_;
    WriteObserver observer_;
    WriteObserver handOverObserver_;
    // The game still reads these back this run; they are written (again) until they are saved or
    // the store closes.
    std::map<std::string, Unsaved, std::less<>> unsaved_;
    std::uint64_t lastSerial_ = 0;
    bool setSinceHandOver_ = false;
    std::string saveProblem_;
    std::uint64_t statusVersion_ = 0;
    std::set<std::string, std::less<>> reportedErrors_;
    // Only for a store that can be written, or may be once the disk has room again.
    std::unique_ptr<PreferencesWriter> writer_;
};

}  // namespace ml
