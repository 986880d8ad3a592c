/*
 * Exercises the preference store from outside: values are set and read through Preferences, and
 * the results are checked on disk, in the log and through the write observer. A set value can be
 * read back at once, endFrame hands over what the frame set, and flush waits until those writes
 * are settled and reported, so checks of the observer or of the files come after a flush or a
 * close. Cases that need a kill, another user or a file size limit run in a forked child, whose
 * findings reach the parent through a pipe, because an assertion failing in the child would not
 * count in the parent. Reopening the same folder is the usual proof that a value was really
 * stored.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/storage/MoveAside.h"
#include "engine/storage/Preferences.h"
#include "tests/engine/ScratchFolder.h"

using namespace ml;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreName = "prefs.sqlite3";
// Matched against the whole name, so a moved store and its -wal count, while a moved -shm or a
// name with a number after the time does not.
const std::regex kMovedAsideName(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6}(-wal)?)");

// A file that cannot be opened reads as an empty string, the same as an empty file; walCommits
// relies on this when there is no WAL yet.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so the next line of a test may already read it. Earlier content is replaced.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Gives 0 when the path cannot be examined, so comparing with 0600 also proves that the file
// exists. The mask drops the file type and keeps the permission and special bits.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

std::vector<std::string> movedAsideNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), kMovedAsideName))
            names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order. Sorted, a moved store comes right before its own
    // -wal, because a name sorts ahead of a longer one that begins with it; the tests take front()
    // and back() on that basis.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns nothing because the ASSERT macros leave the function they stand in with a bare return.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs `body` in a forked process and returns what it said: empty when all went well, else the
// first thing that was wrong. Used where a test must crash, drop privileges or limit resources.
std::string inChildProcess(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The body's own objects are destroyed when it returns, so a store it opened is closed by
        // then. The _exit that follows skips the objects and exit handlers copied from the parent,
        // which must run in the parent alone.
        const std::string said = body();
        [[maybe_unused]] const auto written = ::write(fds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // With the parent's copy of the write end closed, read returns 0 as soon as the child is gone;
    // were it open, the loop would wait for ever. Reading comes before waitpid so that a long
    // message cannot leave the child stuck on a full pipe.
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, and its silence would otherwise pass for
    // success, since an empty answer means that all went well.
    if (!WIFEXITED(status)) return "the child process died: " + said;
    return said;
}

// The transactions committed to a WAL file since it last started over: frames that end one carry
// the database's size after it, and frames of an earlier start carry other salts.
int walCommits(const fs::path& wal) {
    const std::string bytes = readFile(wal);
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        // Numbers in a WAL file's headers are big-endian: the bytes 00 00 10 00 give 4096. Without
        // the cast, a byte above 127 could be sign-extended and spoil the bytes above it.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    // The file header holds the page size at byte 8 and the two salts at 16 and 20. Each frame
    // header holds the database size at byte 4 and its copy of the salts at 8 and 12.
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    if (bytes.size() < kHeader) return 0;
    const std::size_t frame = kFrameHeader + word(8);
    int commits = 0;
    // With pages of 4096 bytes a frame takes 4120, so frames start at 32, 4152, 8272 and so on. A
    // transaction that writes three pages adds three frames but counts once, as its last frame
    // alone has a size other than zero. A frame cut short at the end of the file is not looked at.
    for (std::size_t at = kHeader; at + frame <= bytes.size(); at += frame)
        if (word(at + 8) == word(16) && word(at + 12) == word(20) && word(at + 4) != 0) ++commits;
    return commits;
}

// The order of the members matters: folder is initialised from temp, and store from folder. Each
// test gets a fixture of its own, so it starts with a new folder and an empty log.
struct PreferencesTest : ::testing::Test {
    test::ScratchFolder temp;
    fs::path folder = temp.path();
    fs::path store = folder / kStoreName;
    RecordingLog log;
};

}  // namespace

TEST_F(PreferencesTest, ReadsDefaultsUntilSetThenTheLatestValueExactly) {
    auto prefs = Preferences::open(folder, log);
    EXPECT_EQ(prefs->getInt("PuzzleNumber", 1), 1);
    EXPECT_EQ(prefs->getString("SoundIs", "ON"), "ON");

    // The length is given because a string built from the literal alone would stop at the zero
    // byte and hold just "a".
    const std::string withNul("a\0b", 3);
    const std::vector<std::pair<std::string, std::string>> strings = {{"SoundIs", "OFF"},
                                                                      {"Empty", ""},
                                                                      {"Digits", "007"},
                                                                      {"Nul", withNul},
                                                                      {"Emoji", "\xF0\x9F\xA6\x8A ü"}};
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"PuzzleNumber", 12},
        {"Min", std::numeric_limits<std::int32_t>::min()},
        {"Max", std::numeric_limits<std::int32_t>::max()},
        {"Zero", 0}};
    // Everything is set before anything is read, so keys that disturbed each other would show. The
    // defaults used below differ from the stored values, which tells a stored 0 or empty string
    // from a missing key.
    for (const auto& [key, value] : strings) prefs->setString(key, value);
    for (const auto& [key, value] : ints) prefs->setInt(key, value);
    for (const auto& [key, value] : strings) EXPECT_EQ(prefs->getString(key, "default"), value) << key;
    for (const auto& [key, value] : ints) EXPECT_EQ(prefs->getInt(key, -1), value) << key;

    prefs->setInt("PuzzleNumber", 13);
    prefs->setString("SoundIs", "ON");
    EXPECT_EQ(prefs->getInt("PuzzleNumber", 1), 13);
    EXPECT_EQ(prefs->getString("SoundIs", "x"), "ON");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, IntegersAndStringsAreKindsOfTheirOwn) {
    auto prefs = Preferences::open(folder, log);
    prefs->setString("Number", "5");
    prefs->setInt("Text", 5);
    // Nothing is converted between the kinds: the string "5" does not read as the integer 5, nor
    // the other way round, and the caller's default comes back instead.
    EXPECT_EQ(prefs->getInt("Number", -1), -1);
    EXPECT_EQ(prefs->getString("Text", "none"), "none");

    // Setting the other kind replaces the key rather than adding a second value beside it.
    prefs->setInt("Number", 6);
    EXPECT_EQ(prefs->getInt("Number", -1), 6);
    EXPECT_EQ(prefs->getString("Number", "none"), "none");
}

TEST_F(PreferencesTest, ValuesSurviveReopeningAndFilesArePrivate) {
    {
        auto prefs = Preferences::open(folder, log);
        EXPECT_TRUE(prefs->savesToDisk());
        prefs->setInt("HintKey", 3);
        prefs->setString("RateUsPressed", "true");
        prefs->setInt("HintKey", 2);
        prefs->flush();
        EXPECT_EQ(modeOf(store), 0600u);
        // SQLite normally removes these companions when the last connection closes, so they are
        // checked while the store is still open and after a flush has made it write.
        for (const char* companion : {"-wal", "-shm"})
            EXPECT_EQ(modeOf(store.string() + companion), 0600u) << companion;
    }
    auto reopened = Preferences::open(folder, log);
    EXPECT_EQ(reopened->getInt("HintKey", 0), 2);
    EXPECT_EQ(reopened->getString("RateUsPressed", "false"), "true");
    // The kind is stored along with the value: after reopening, the string "true" is still not an
    // integer.
    EXPECT_EQ(reopened->getInt("RateUsPressed", 0), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(movedAsideNames(folder).empty());
}

TEST_F(PreferencesTest, ObserverRunsOnlyOnceAnotherReaderCanSeeTheWrite) {
    auto prefs = Preferences::open(folder, log);
    std::vector<std::string> seen;
    prefs->setWriteObserver([&](std::string_view key, std::string_view value) {
        RecordingLog otherLog;
        // A second store on the same folder knows nothing of what the first holds in memory, so
        // what it reads must have come from disk. Its defaults, 0 and "absent", would show up in
        // the text if the write were not yet visible.
        auto other = Preferences::open(folder, otherLog);
        const std::string stored = key == "PuzzleNumber" ? std::to_string(other->getInt("PuzzleNumber", 0))
                                                         : other->getString(key, "absent");
        seen.push_back("written " + std::string(key) + "=" + std::string(value) + " other sees " + stored);
    });
    prefs->setInt("PuzzleNumber", 4);
    prefs->setString("MusicIs", "OFF");
    EXPECT_TRUE(seen.empty()) << "reported before the frame ended";
    prefs->flush();
    EXPECT_EQ(seen, (std::vector<std::string>{"written PuzzleNumber=4 other sees 4",
                                              "written MusicIs=OFF other sees OFF"}));
}

TEST_F(PreferencesTest, WhatAFrameSetsIsOneTransactionReportedAfterTheFrame) {
    auto prefs = Preferences::open(folder, log);
    std::vector<std::string> seen;
    prefs->setWriteObserver([&](std::string_view key, std::string_view value) {
        seen.push_back(std::string(key) + "=" + std::string(value));
    });
    const fs::path wal = store.string() + "-wal";
    // Settles whatever opening the store wrote, so that the differences taken from this count
    // belong to the frames below.
    prefs->flush();
    const int before = walCommits(wal);

    // Set in this order, and one key twice: the last value is the one kept.
    prefs->setInt("PuzzleNumber3IsUnlocked", 1);
    prefs->setInt("PuzzleNumber2IsCompleted", 1);
    prefs->setInt("PuzzleNumber", 2);
    prefs->setString("SoundIs", "OFF");
    prefs->setInt("PuzzleNumber", 3);
    prefs->endFrame();
    prefs->flush();
    EXPECT_EQ(walCommits(wal) - before, 1);
    // PuzzleNumber was set to 2 before SoundIs and to 3 after it. It is reported once, with 3, in
    // the place of its last setting, and the 2 is not heard of.
    EXPECT_EQ(seen, (std::vector<std::string>{"PuzzleNumber3IsUnlocked=1", "PuzzleNumber2IsCompleted=1",
                                              "SoundIs=OFF", "PuzzleNumber=3"}));

    // A frame that sets nothing commits nothing.
    prefs->endFrame();
    prefs->flush();
    EXPECT_EQ(walCommits(wal) - before, 1);
    for (int frame = 0; frame < 3; ++frame) {
        prefs->setInt("HintKey", frame);
        prefs->flush();
    }
    // One commit from the first frame and one from each of the three flushes: flush ends a frame
    // by itself, and setting the same key again in a later frame is a new transaction.
    EXPECT_EQ(walCommits(wal) - before, 4);
    EXPECT_EQ(prefs->saveStatusVersion(), 0u) << "nothing was ever unsaved";
}

// Closing waits for what is still on its way and for what was never handed over, and tells the
// observer, whose listener may be gone by then, nothing.
TEST_F(PreferencesTest, ClosingWaitsForEveryValueSet) {
    {
        auto prefs = Preferences::open(folder, log);
        auto heard = std::make_unique<int>(0);
        // Holds the pointer by reference, so a call after heard.reset() would dereference null.
        // That turns any report made during closing into a crash of the test.
        prefs->setWriteObserver([&heard](std::string_view, std::string_view) { ++*heard; });
        for (int frame = 0; frame < 20; ++frame) {
            prefs->setInt("Frame" + std::to_string(frame), frame);
            prefs->endFrame();
        }
        // No endFrame or flush follows, so closing the store is the one thing left that can write
        // this value.
        prefs->setString("Last", "never handed over");
        heard.reset();
    }
    auto reopened = Preferences::open(folder, log);
    for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(reopened->getInt("Frame" + std::to_string(frame), -1), frame);
    EXPECT_EQ(reopened->getString("Last", ""), "never handed over");
    EXPECT_TRUE(log.lines().empty());
}

// Killed at any moment while it sets a value every frame, the game must have lost none of the
// values it was told are on disk, hold none it never set, and the store must open cleanly.
TEST_F(PreferencesTest, KilledWriterLosesNothingItReported) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        RecordingLog childLog;
        auto prefs = Preferences::open(folder, childLog);
        if (!prefs->savesToDisk()) ::_exit(1);
        // Written straight to the pipe with no buffer of the process's own in between, so a line
        // that was said outlives the kill and can still be read afterwards.
        const auto say = [&](const std::string& line) {
            if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(1);
        };
        prefs->setWriteObserver([&](std::string_view, std::string_view value) { say("written " + std::string(value) + "\n"); });
        for (std::int32_t i = 1;; ++i) {
            // Said before the value is set, while "written" is said by the observer afterwards.
            // The two therefore bound what may be on disk: if the last reports are "set 31" and
            // "written 28", the store must hold a number from 28 to 31.
            say("set " + std::to_string(i) + "\n");
            prefs->setInt("Counter", i);
            prefs->endFrame();
        }
    }
    ::close(fds[1]);
    FILE* reports = ::fdopen(fds[0], "r");
    ASSERT_NE(reports, nullptr);
    int reported = 0, set = 0;
    const auto readReport = [&] {
        // The width 15 in the format leaves room for the terminating zero.
        char what[16];
        int value = 0;
        if (std::fscanf(reports, "%15s %d", what, &value) != 2) return false;
        (std::string(what) == "set" ? set : reported) = value;
        return true;
    };
    // Ends after 25 reported writes, or sooner if the child stops and the pipe runs dry, which the
    // checks further down then catch.
    while (reported < 25 && readReport()) {
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child ran on between the last line read and the kill. What it still said is in the pipe
    // and has to be taken in, or a stored value could look larger than the last one set.
    while (readReport()) {
    }
    std::fclose(reports);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
    ASSERT_GE(reported, 25);

    auto reopened = Preferences::open(folder, log);
    const int stored = reopened->getInt("Counter", 0);
    // Ahead of the reports is fine: values reach the disk before the frame that reports them.
    EXPECT_GE(stored, reported) << "lost a value reported written";
    EXPECT_LE(stored, set) << "holds a value never set";
    EXPECT_TRUE(log.lines().empty());
}

// One way to spoil a store. damage gets the path at which the store is expected, in a folder that
// is still empty, and movedAside tells whether opening must set the result aside or can use it as
// it is.
struct DamagedStore {
    const char* name;
    std::function<void(const fs::path& store)> damage;
    bool movedAside;
};

TEST_F(PreferencesTest, DamagedStoreIsMovedAsideAndReplacedByAnEmptyOne) {
    const auto filledStore = [](const fs::path& file) {
        RecordingLog quiet;
        auto prefs = Preferences::open(file.parent_path(), quiet);
        // The store closes when this lambda returns, so all 200 values are in the file before a
        // case damages it.
        for (int i = 0; i < 200; ++i) prefs->setString("Key" + std::to_string(i), std::string(100, 'x'));
    };
    const std::vector<DamagedStore> cases = {
        {"truncated store",
         [&](const fs::path& file) {
             filledStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         true},
        {"random bytes",
         [](const fs::path& file) {
             // A fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             writeFile(file, bytes);
         },
         true},
        // SQLite drops a companion it cannot use when it closes a file, but here it never opens one.
        {"folder in place of the file, with a leftover -wal",
         [](const fs::path& file) {
             fs::create_directory(file);
             writeFile(file / "inside.txt", "kept");
             writeFile(file.string() + "-wal", "stale");
         },
         true},
        {"another program's database",
         [](const fs::path& file) { runSql(file, "CREATE TABLE scores (name TEXT, points INTEGER)"); }, true},
        {"our store with a table of the wrong shape",
         [&](const fs::path& file) {
             filledStore(file);
             // The table keeps its name but not its shape, so finding a table called prefs is not
             // enough to accept a file.
             runSql(file, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT, value TEXT)");
         },
         true},
        {"empty file", [](const fs::path& file) { writeFile(file, ""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder caseTemp;
        const fs::path file = caseTemp.path() / kStoreName;
        c.damage(file);
        // Recorded before the store is opened, since opening may move or replace all of it.
        const bool wasFolder = fs::is_directory(file);
        const bool hadWal = fs::exists(file.string() + "-wal");
        const std::string walBefore = hadWal ? readFile(file.string() + "-wal") : "";
        const std::string before = wasFolder ? "" : readFile(file);

        RecordingLog caseLog;
        auto prefs = Preferences::open(caseTemp.path(), caseLog);
        EXPECT_TRUE(prefs->savesToDisk());
        EXPECT_EQ(prefs->getString("Key1", "absent"), "absent");
        prefs->setInt("PuzzleNumber", 9);

        const auto moved = movedAsideNames(caseTemp.path());
        if (!c.movedAside) {
            EXPECT_TRUE(caseLog.lines().empty());
            EXPECT_TRUE(moved.empty());
            continue;
        }
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_TRUE(caseLog.contains(file.string()));
        // The damaged -wal must go along with its store: left behind, it would lie beside the new,
        // empty one under the name SQLite looks for.
        ASSERT_EQ(moved.size(), hadWal ? 2u : 1u);
        EXPECT_TRUE(caseLog.contains(moved.front()));
        const fs::path aside = caseTemp.path() / moved.front();
        // Compared as a flag: a failure would print kilobytes of binary.
        EXPECT_TRUE(wasFolder ? readFile(aside / "inside.txt") == "kept" : readFile(aside) == before)
            << "the moved file is not what was there";
        if (hadWal) {
            EXPECT_EQ(moved.back(), moved.front() + "-wal");
            EXPECT_EQ(readFile(caseTemp.path() / moved.back()), walBefore);
        }

        // Closed first, so that the new store is shown to keep values across a reopening and to
        // need no second replacement.
        prefs.reset();
        RecordingLog reopenLog;
        EXPECT_EQ(Preferences::open(caseTemp.path(), reopenLog)->getInt("PuzzleNumber", 1), 9);
        EXPECT_TRUE(reopenLog.lines().empty());
    }
}

TEST(MoveAside, NamesCarryTheLocalTimeAndNeverOverwriteEarlierOnes) {
    test::ScratchFolder temp;
    const fs::path file = temp.path() / kStoreName;
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 11 is December; this gives the
    // 20261223-140501 expected below. The -1 for tm_isdst leaves it to mktime to find out whether
    // summer time applies.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 23;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 1;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));

    const std::vector<std::string> expected = {"prefs.sqlite3.corrupt-20261223-140501",
                                               "prefs.sqlite3.corrupt-20261223-140501-2"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        writeFile(file, "store " + std::to_string(i));
        writeFile(file.string() + "-shm", "shm " + std::to_string(i));
        // The same moment is passed both times, so the second move finds its name taken and gets
        // "-2". Companions take the new name of their store, as in "...-140501-2-shm".
        const MovedAside moved = moveAsideAsCorrupt(file, when);
        ASSERT_TRUE(moved.ok) << moved.error;
        EXPECT_EQ(moved.to, temp.path() / expected[i]);
        EXPECT_EQ(readFile(moved.to), "store " + std::to_string(i));
        EXPECT_EQ(readFile(moved.to.string() + "-shm"), "shm " + std::to_string(i));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(file.string() + "-shm"));
    }
}

namespace {

// Checks the fallback in `folder`, where no store can be made: one log line, values kept in
// memory for this run only. Returns what was wrong, if anything.
std::string expectMemoryFallback(const fs::path& folder) {
    RecordingLog log;
    auto prefs = Preferences::open(folder, log);
    if (prefs->savesToDisk()) return "claims to save to disk";
    const auto lines = log.lines();
    if (lines.size() != 1) return "expected one log line, got " + std::to_string(lines.size());
    if (lines[0].find((folder / kStoreName).string()) == std::string::npos ||
        lines[0].find("not be saved") == std::string::npos)
        return "log line does not name the file and the consequence: " + lines[0];
    prefs->setInt("PuzzleNumber", 5);
    prefs->setString("SoundIs", "OFF");
    if (prefs->getInt("PuzzleNumber", 1) != 5 || prefs->getString("SoundIs", "ON") != "OFF")
        return "lost a value";
    if (log.lines().size() != 1) return "writes to memory were logged";
    return "";
}

}  // namespace

TEST_F(PreferencesTest, FolderUnderAFileFallsBackToMemory) {
    // A plain file stands where a parent folder would have to be, so the data folder cannot be
    // made, not even by root, whom permissions would not stop.
    writeFile(folder / "plain-file", "");
    EXPECT_EQ(expectMemoryFallback(folder / "plain-file" / "data"), "");
}

// A store that can be read but not written is the player's progress all the same: it shows, the
// player is told why nothing new is saved, and the file is neither moved nor changed.
TEST_F(PreferencesTest, AStoreThatCannotBeWrittenIsReadAndLeftAlone) {
    struct Case {
        const char* name;
        fs::perms folderMode, storeMode;
        const char* reason;  // what the player is told
    };
    // Enough to enter the folder and read its files, but not to create one, such as a -wal.
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec;
    const std::vector<Case> cases = {
        {"read-only data folder", rx, fs::perms::owner_read | fs::perms::owner_write, "the data folder may not be written"},
        {"read-only store", fs::perms::owner_all, fs::perms::owner_read, "the save file is read-only"},
    };
    // Root ignores permissions, so as root the check runs as an unprivileged user instead.
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder caseTemp;
        const fs::path data = caseTemp.path() / "data";
        fs::create_directory(data);
        {
            RecordingLog setup;
            auto prefs = Preferences::open(data, setup);
            prefs->setInt("PuzzleNumber", 7);
        }
        const std::string before = readFile(data / kStoreName);
        if (root) {
            // The unprivileged user must be able to pass through the scratch folder to reach the
            // data folder inside it. Both the data folder and the store are then given to that
            // user, because the modes under test are those of the owner.
            fs::permissions(caseTemp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            for (const auto& path : {data, data / kStoreName}) ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        }
        fs::permissions(data / kStoreName, c.storeMode);
        fs::permissions(data, c.folderMode);

        const std::string said = inChildProcess([&]() -> std::string {
            // The group goes first: once the user is no longer root, the process may not change
            // its group.
            if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return "cannot drop privileges";
            RecordingLog childLog;
            auto prefs = Preferences::open(data, childLog);
            if (prefs->getInt("PuzzleNumber", 1) != 7) return "the saved progress does not show";
            if (prefs->saveProblem() != c.reason)
                return "the reason shown is \"" + prefs->saveProblem() + "\"";
            if (childLog.lines().size() != 1 || !childLog.contains((data / kStoreName).string()) ||
                !childLog.contains("can be read but not written"))
                return "wanted one line naming the store, got " + std::to_string(childLog.lines().size());
            prefs->setInt("PuzzleNumber", 8);
            if (prefs->getInt("PuzzleNumber", 1) != 8) return "a value set this run is not read back";
            if (prefs->unsavedKeys() != std::vector<std::string>{"PuzzleNumber"}) return "the unsaved value is not listed";
            return "";
        });
        // Without write permission on the folder, the files in it could not be removed afterwards
        // by an ordinary user.
        fs::permissions(data, fs::perms::owner_all);
        EXPECT_EQ(said, "");
        EXPECT_TRUE(readFile(data / kStoreName) == before) << "the store changed";
        EXPECT_TRUE(movedAsideNames(data).empty());
    }
}

// Space that comes back takes what the full disk refused, at the next write that succeeds and at
// the latest when the store closes.
TEST_F(PreferencesTest, WritesRefusedByAFullDiskAreSavedOnceThereIsRoom) {
    const std::string said = inChildProcess([&]() -> std::string {
        RecordingLog childLog;
        auto prefs = Preferences::open(folder, childLog);
        // By default, growing a file past the limit ends the process with this signal. Ignored, it
        // lets the write fail with an error, which the store can handle like a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // Just the soft limit is lowered, to 256 KiB, a quarter of the value written below. The
        // hard one stays unlimited, so the process may raise the soft one again without being
        // root.
        rlimit limit{256 * 1024, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit file sizes";
        std::vector<std::string> observed;
        prefs->setWriteObserver([&](std::string_view key, std::string_view) { observed.emplace_back(key); });
        const std::string big(1024 * 1024, 'b');
        const std::uint64_t version = prefs->saveStatusVersion();
        prefs->setString("Big", big);
        prefs->endFrame();
        // The writer's thread refuses it; only the frame that takes in its report may say so.
        if (!prefs->unsavedKeys().empty() || prefs->saveStatusVersion() != version) return "unsaved before the writer said";
        prefs->flush();
        if (prefs->unsavedKeys() != std::vector<std::string>{"Big"}) return "the refused value is not listed";
        if (prefs->saveProblem().empty()) return "no reason is given";
        if (prefs->saveStatusVersion() == version) return "the status did not change";
        if (!observed.empty()) return "the observer heard of a refused value";
        limit.rlim_cur = RLIM_INFINITY;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot lift the limit";
        prefs->setInt("Small", 1);
        prefs->flush();
        if (!prefs->unsavedKeys().empty() || !prefs->saveProblem().empty()) return "not retried at the next write";
        // The refused value keeps its place ahead of the one set later, and both are reported once
        // they are written.
        if (observed != std::vector<std::string>{"Big", "Small"}) return "the retried value was not reported in order";
        // Refused again, and left for the store's closing to save.
        limit.rlim_cur = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        prefs->setString("Bigger", big + big);
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        prefs.reset();
        return "";
    });
    EXPECT_EQ(said, "");
    auto reopened = Preferences::open(folder, log);
    EXPECT_EQ(reopened->getString("Big", "lost").size(), 1024u * 1024u);
    EXPECT_EQ(reopened->getInt("Small", 0), 1);
    EXPECT_EQ(reopened->getString("Bigger", "lost").size(), 2u * 1024u * 1024u);
}

// A file size limit makes the disk refuse a large value while small ones still fit.
TEST_F(PreferencesTest, FailedWriteIsLoggedOnceAndStillReadBackThisRun) {
    const std::string said = inChildProcess([&]() -> std::string {
        RecordingLog childLog;
        auto prefs = Preferences::open(folder, childLog);
        std::vector<std::string> observed;
        prefs->setWriteObserver([&](std::string_view key, std::string_view) { observed.emplace_back(key); });
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit file sizes";

        const std::string big(1024 * 1024, 'b');
        // Two values too large for the limit and a small one go into the same frame: the refusals
        // must not cost the small one its place on disk, and two of them must still make a single
        // log line, naming the first.
        prefs->setString("Big", big);
        prefs->setString("Bigger", big + big);
        prefs->setInt("Small", 1);
        prefs->flush();
        if (childLog.lines().size() != 1)
            return "expected one log line, got " + std::to_string(childLog.lines().size());
        if (!childLog.contains("\"Big\"")) return "log line does not name the key: " + childLog.lines()[0];
        if (prefs->getString("Big", "") != big || prefs->getString("Bigger", "") != big + big)
            return "unsaved values are not read back";
        // A value held in memory keeps its kind as a stored one does.
        if (prefs->getInt("Big", -1) != -1) return "unsaved string reads as an integer";
        if (observed != std::vector<std::string>{"Small"}) return "observer saw a write that failed";
        return "";
    });
    EXPECT_EQ(said, "");
    auto reopened = Preferences::open(folder, log);
    EXPECT_EQ(reopened->getInt("Small", 0), 1);
    // The child never lifts its limit, so its closing store could not save the large values
    // either. The limit belongs to the child alone and does not touch the store opened here.
    EXPECT_EQ(reopened->getString("Big", "lost"), "lost");
    EXPECT_TRUE(log.lines().empty());
}
