#include "engine/storage/PreferencesWriter.h"

#include <iterator>
#include <system_error>
#include <utility>

namespace ml {
namespace {

struct Failure {
    std::string why;
    std::string error;
};

// Failed before any value was written (the file cannot be opened or locked): writing the values
// one by one fails the same way. Failed inside: one of them may be the cause (a full disk still
// takes small values).
enum class Commit { Done, Failed, FailedInside };

Commit commitRange(PreferencesConnection& connection, const std::vector<PendingWrite>& writes, std::size_t first,
                   std::size_t count, Failure& failure) {
    if (!connection.db && !reopenForWriting(connection)) {
        failure = {"the save file cannot be written", "it cannot be opened for writing"};
        return Commit::Failed;
    }
    sqlite3* db = connection.db.get();
    const auto failed = [&](int rc, Commit how) {
        // Read before the rollback, which would put its own words in their place.
        failure = {whyNotSaved(db, rc), sqlite3_errmsg(db)};
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return how;
    };
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, Commit::Failed);
    for (std::size_t i = first; i < first + count; ++i) {
        rc = storeValue(connection.upsert.get(), writes[i].key, writes[i].value);
        if (rc != SQLITE_DONE) return failed(rc, Commit::FailedInside);
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Commit::Done : failed(rc, Commit::FailedInside);
}

}  // namespace

PreferencesWriter::PreferencesWriter(std::filesystem::path file) {
    connection_.file = std::move(file);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No threads here: submit() writes in the caller's time.
    }
}

PreferencesWriter::~PreferencesWriter() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PreferencesWriter::submit(std::vector<PendingWrite> writes) {
    if (!thread_.joinable()) {
        std::vector<WriteOutcome> done = write(std::move(writes));
        const std::lock_guard lock(mutex_);
        outcomes_.insert(outcomes_.end(), std::make_move_iterator(done.begin()), std::make_move_iterator(done.end()));
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        queued_.insert(queued_.end(), std::make_move_iterator(writes.begin()), std::make_move_iterator(writes.end()));
    }
    changed_.notify_all();
}

std::vector<WriteOutcome> PreferencesWriter::finished() {
    const std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void PreferencesWriter::waitForAll() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
}

void PreferencesWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;
        std::vector<PendingWrite> writes = std::exchange(queued_, {});
        writing_ = true;
        lock.unlock();
        std::vector<WriteOutcome> done = write(std::move(writes));
        lock.lock();
        outcomes_.insert(outcomes_.end(), std::make_move_iterator(done.begin()), std::make_move_iterator(done.end()));
        writing_ = false;
        changed_.notify_all();
    }
}

std::vector<WriteOutcome> PreferencesWriter::write(std::vector<PendingWrite> writes) {
    Failure failure;
    const Commit together = commitRange(connection_, writes, 0, writes.size(), failure);
    std::vector<WriteOutcome> done;
    done.reserve(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        bool saved = together == Commit::Done;
        Failure alone = failure;
        // One value the disk refuses must not hold back the others: each goes again on its own.
        if (together == Commit::FailedInside && writes.size() > 1)
            saved = commitRange(connection_, writes, i, 1, alone) == Commit::Done;
        PendingWrite& w = writes[i];
        done.push_back({std::move(w.key), std::move(w.value), w.serial, saved,
                        saved ? std::string() : std::move(alone.why), saved ? std::string() : std::move(alone.error)});
    }
    return done;
}

}  // namespace ml
