// The preferences' writer: makes values durable on a thread of its own, so that the thread that
// sets them never waits for the disk. Each hand-over is one transaction, and hand-overs that
// queue up while a commit is under way go out together in the next one. Where no thread can
// start (a single-threaded build), each hand-over is written at once by the caller.
#pragma once

#include "engine/storage/PreferencesConnection.h"
#include "engine/storage/StoredValue.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ml {

struct PendingWrite {
    std::string key;
    StoredValue value;
    std::uint64_t serial = 0;  // the caller's name for this write, given back with its outcome
};

struct WriteOutcome {
    std::string key;
    StoredValue value;
    std::uint64_t serial = 0;
    bool saved = false;  // on disk; else refused, and why:
    std::string why;     // in the player's words (see whyNotSaved)
    std::string error;   // SQLite's words, for the log
};

class PreferencesWriter {
public:
    // Writes to the store at `file`, which it opens for writing itself when first needed, and
    // again at each hand-over while it cannot.
    explicit PreferencesWriter(std::filesystem::path file);
    // Writes everything handed over, then stops.
    ~PreferencesWriter();
    PreferencesWriter(const PreferencesWriter&) = delete;
    PreferencesWriter& operator=(const PreferencesWriter&) = delete;

    // Queues `writes` to be committed together (in this order, should one of them fail alone).
    void submit(std::vector<PendingWrite> writes);
    // The outcomes that came in since the last call, in the order the writes were handed over.
    std::vector<WriteOutcome> finished();
    // Returns once every write handed over has an outcome.
    void waitForAll();

private:
    void run();
    // On the writer's thread (or, without one, the caller's): none other uses the connection.
    std::vector<WriteOutcome> write(std::vector<PendingWrite> writes);

    PreferencesConnection connection_;  // the writing thread's alone

    std::mutex mutex_;
    std::condition_variable changed_;  // something queued or finished, or the writer is to stop
    std::vector<PendingWrite> queued_;      // guarded by mutex_
    std::vector<WriteOutcome> outcomes_;    // guarded by mutex_
    bool writing_ = false;                  // guarded by mutex_: a commit is under way
    bool stopping_ = false;                 // guarded by mutex_
    std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace ml
