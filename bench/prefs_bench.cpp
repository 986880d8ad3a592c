// The cost of preference writes and reads: what a frame that sets values waits for, a write made
// durable end to end, and the bare SQLite statements the store wraps on the same settings (WAL, a
// full sync at each commit), so the gap is what the store adds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "engine/platform/Log.h"
#include "engine/storage/Preferences.h"

namespace {

constexpr const char* kKey = "PuzzleNumber";
// Stored beside the value and matched by the select, so a row of another kind under the same key
// would not be found.
constexpr int kIntegerKind = 1;

struct BenchFolder {
    std::filesystem::path path;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer, so the pattern must be
        // writable, and returns a pointer to that buffer.
        path = ::mkdtemp(pattern.data());
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

class BareStore {
public:
    explicit BareStore(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // The table is created before the statements are prepared, since SQLite compiles them
        // against the schema. CREATE TABLE has no IF NOT EXISTS, so the file must be new; each
        // benchmark supplies a fresh folder.
        sqlite3_exec(
            db_,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) "
            "WITHOUT ROWID",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        sqlite3_prepare_v3(db_, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", -1,
                           SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
    }
    ~BareStore() {
        // Statements go first: sqlite3_close refuses with SQLITE_BUSY while a statement is still
        // unfinalized.
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    // Runs as its own transaction, as no BEGIN is open, so SQLITE_DONE means the row is committed.
    // The reset readies the statement for the next call's binds, which SQLite rejects on a
    // statement still in progress. SQLITE_STATIC avoids copying the key, a literal that outlives
    // the statement.
    bool upsert(std::int32_t value) {
        sqlite3_bind_text(upsert_, 1, kKey, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, kIntegerKind);
        sqlite3_bind_int(upsert_, 3, value);
        const bool done = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        return done;
    }
    std::int32_t select() {
        sqlite3_bind_text(select_, 1, kKey, -1, SQLITE_STATIC);
        sqlite3_bind_int(select_, 2, kIntegerKind);
        // The column has to be read before the reset, which ends access to the row. A missing row
        // gives -1.
        const std::int32_t value = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 0) : -1;
        sqlite3_reset(select_);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// What the frame that records a solved puzzle waits for: its writes, and handing them to the writer.
void BM_PreferenceFrameOfWrites(benchmark::State& state) {
    BenchFolder folder;
    ml::RecordingLog log;
    auto prefs = ml::Preferences::open(folder.path, log);
    if (!prefs->savesToDisk()) state.SkipWithError("the store fell back to memory");
    const std::string keys[] = {"PuzzleNumber3IsUnlocked", "PuzzleNumber2IsCompleted", "PuzzleNumber", "HintKey",
                                "RateUsCount", "SoundIs", "MusicIs", "VibrationIs"};
    std::int32_t value = 0;
    for (auto _ : state) {
        ++value;
        for (const std::string& key : keys) prefs->setInt(key, value);
        prefs->endFrame();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(keys)));
}

// One write made durable and reported, end to end: what a caller that waits for the disk waits for.
void BM_PreferenceSetIntDurable(benchmark::State& state) {
    BenchFolder folder;
    ml::RecordingLog log;
    auto prefs = ml::Preferences::open(folder.path, log);
    if (!prefs->savesToDisk()) state.SkipWithError("the store fell back to memory");
    std::int32_t value = 0;
    for (auto _ : state) {
        prefs->setInt(kKey, ++value);
        prefs->flush();
    }
}

void BM_BareSqliteUpsert(benchmark::State& state) {
    // Declared before the store and so destroyed after it: the folder is removed once the database
    // is closed.
    BenchFolder folder;
    BareStore store(folder.path / "bare.sqlite3");
    std::int32_t value = 0;
    for (auto _ : state)
        if (!store.upsert(++value)) state.SkipWithError("the upsert failed");
}

void BM_PreferenceGetInt(benchmark::State& state) {
    BenchFolder folder;
    ml::RecordingLog log;
    auto prefs = ml::Preferences::open(folder.path, log);
    prefs->setInt(kKey, 12);
    // On disk, so the read asks SQLite rather than finding the value still on its way.
    prefs->flush();
    for (auto _ : state) benchmark::DoNotOptimize(prefs->getInt(kKey, 1));
}

void BM_BareSqliteSelect(benchmark::State& state) {
    BenchFolder folder;
    BareStore store(folder.path / "bare.sqlite3");
    // Puts the row in place so the loop measures a hit, returning 12 rather than -1.
    store.upsert(12);
    for (auto _ : state) benchmark::DoNotOptimize(store.select());
}

}  // namespace

// A write waits for the disk, not the processor, so writes are timed by the wall clock.
BENCHMARK(BM_PreferenceFrameOfWrites)->UseRealTime();
BENCHMARK(BM_PreferenceSetIntDurable)->UseRealTime();
BENCHMARK(BM_BareSqliteUpsert)->UseRealTime();
BENCHMARK(BM_PreferenceGetInt);
BENCHMARK(BM_BareSqliteSelect);
