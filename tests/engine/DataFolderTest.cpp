/*
 * Checks where the data folder is resolved and how folders and files in it are created, replaced,
 * refused and tidied up. Most tests work on real files in a ScratchFolder and read contents and
 * permission bits back from the file system, so the result on disk is checked as well as the
 * return value. Refusals must also name the path concerned in the error text. Environment
 * variables and the umask belong to the whole process, so tests that change them put the earlier
 * values back.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "tests/engine/ScratchFolder.h"

using namespace ml;
namespace fs = std::filesystem;

namespace {

// Keeps the set-id and sticky bits as well as the nine permission bits, so a mode such as 01777
// can be compared whole. stat() follows links, and a path that cannot be read gives 0.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A file that cannot be opened also reads as an empty string, so an empty result does not prove
// that the file exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string before the change, because the pointer from
        // getenv() may become invalid once the variable is set again. No value at all means the
        // variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    // A copy would restore the variable a second time when it is destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Looks the home folder up in the account database, independently of HOME, which is unset in the
// case that uses it. The entry belongs to the C library, so the path is returned as a copy.
std::string accountHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_dir : "";
}

}  // namespace

TEST(DataFolder, ResolvesFlagThenXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> flag, xdg, home;
        std::string expected;
    };
    // A flag is used exactly as given, without the application name, while the other sources have
    // it appended. An empty value counts as missing, and a relative XDG path is skipped in favour
    // of HOME.
    const std::vector<Case> cases = {
        {"flag wins over everything", "/srv/ml", "/xdg", "/home/a", "/srv/ml"},
        {"relative flag is taken as given", "save", "/xdg", "/home/a", "save"},
        {"empty flag counts as none", "", "/xdg", "/home/a", "/xdg/mindlark"},
        {"XDG data home", std::nullopt, "/xdg", "/home/a", "/xdg/mindlark"},
        {"empty XDG data home", std::nullopt, "", "/home/a", "/home/a/.local/share/mindlark"},
        {"relative XDG data home is invalid", std::nullopt, "rel", "/home/a",
         "/home/a/.local/share/mindlark"},
        {"neither set", std::nullopt, std::nullopt, "/home/a", "/home/a/.local/share/mindlark"},
        {"no HOME falls back to the account's", std::nullopt, std::nullopt, std::nullopt,
         accountHome() + "/.local/share/mindlark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables go back at the end of each round, so every case starts from the process's
        // own environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(resolveDataFolder(c.flag, "mindlark"), fs::path(c.expected));
    }
}

TEST(DataFolder, EnsurePrivateFolderMakesParentsPrivateAndLeavesAnExistingFolderAsItIs) {
    struct Case {
        const char* name;
        std::optional<unsigned> existing;  // none: the folder and its parents do not exist yet
        unsigned expected;
    };
    const std::vector<Case> cases = {
        {"new folder, under a umask that takes nothing away", std::nullopt, 0700},
        {"existing folder others may read", 0755, 0755},
        {"existing read-only folder stays read-only", 0540, 0540},
    };
    // With a umask of 0 the system removes no bits from a requested mode, so a result of 0700 has
    // to come from ensurePrivateFolder itself. A folder requested with the usual 0777 would show
    // up as 0777.
    const mode_t saved = ::umask(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder temp;
        const fs::path folder = temp.path() / "a" / "b" / "mindlark";
        if (c.existing) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms(*c.existing));
        }
        std::string error;
        ASSERT_TRUE(ensurePrivateFolder(folder, error)) << error;
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(modeOf(folder), c.expected);
        // Parents are checked only when ensurePrivateFolder made them. In the other cases
        // create_directories made them, with whatever the umask of 0 allows.
        if (!c.existing) {
            for (const fs::path& parent : {temp.path() / "a", temp.path() / "a" / "b"}) EXPECT_EQ(modeOf(parent), 0700u);
        }
        // The folder now exists, so this call takes the path for an existing folder and must leave
        // its mode as it is.
        ASSERT_TRUE(ensurePrivateFolder(folder, error)) << "a second call must succeed too: " << error;
        EXPECT_EQ(modeOf(folder), c.expected);
    }
    ::umask(saved);
}

// Anyone who may write into the folder could put a link where the store or the log goes.
TEST(DataFolder, EnsurePrivateFolderRefusesAFolderOthersMayWriteToAndLeavesItsMode) {
    // Write permission for group (0020) or others (0002) is enough for a refusal: 0770 has the
    // first, 0702 the second and 01777 both, and its sticky bit does not excuse it. The trace
    // prints these modes in decimal, as 1023, 504 and 450.
    for (const unsigned mode : {01777u, 0770u, 0702u}) {
        SCOPED_TRACE(mode);
        test::ScratchFolder temp;
        const fs::path folder = temp.path() / "shared";
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(mode));
        std::string error;
        EXPECT_FALSE(ensurePrivateFolder(folder, error));
        EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
        EXPECT_NE(error.find("can be written by other users"), std::string::npos) << error;
        EXPECT_EQ(modeOf(folder), mode);
    }
}

TEST(DataFolder, EnsurePrivateFolderNamesWhatIsInTheWay) {
    test::ScratchFolder temp;
    std::ofstream(temp.path() / "file") << "x";
    // The plain file blocks the way once as the folder itself and once as its parent; both
    // messages must contain the file's path.
    for (const fs::path& folder : {temp.path() / "file", temp.path() / "file" / "below"}) {
        SCOPED_TRACE(folder.string());
        std::string error;
        EXPECT_FALSE(ensurePrivateFolder(folder, error));
        EXPECT_NE(error.find((temp.path() / "file").string()), std::string::npos) << error;
    }
}

TEST(DataFolder, WriteFilePrivatelyReplacesTheWholeFileWithMode0600) {
    test::ScratchFolder temp;
    const fs::path file = temp.path() / "screenshot.png";
    std::string error;
    // The length is explicit because the text contains a nul: 18 characters, the nul and 10 more
    // make 29. Without it the string would end after "version".
    ASSERT_TRUE(writeFilePrivately(file, bytesOf(std::string("long first version\0with a nul", 29)), error))
        << error;
    EXPECT_EQ(readFile(file), std::string("long first version\0with a nul", 29));
    // The file is opened up to everyone first, so the 0600 found after the second write cannot be
    // left over from the first. The new text is shorter, which would also reveal a remaining tail
    // of the old one.
    fs::permissions(file, fs::perms::all);

    ASSERT_TRUE(writeFilePrivately(file, bytesOf("short"), error)) << error;
    EXPECT_EQ(readFile(file), "short");
    EXPECT_EQ(modeOf(file), 0600u);
    ASSERT_TRUE(writeFilePrivately(temp.path() / "empty.png", {}, error)) << error;
    EXPECT_EQ(readFile(temp.path() / "empty.png"), "");

    // Directory order is unspecified, hence the sort. The list also proves that empty.png exists,
    // which reading it as an empty string does not.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty.png", "screenshot.png"}))
        << "a temporary file was left behind";
}

TEST(DataFolder, WriteFilePrivatelyFailsCleanlyAndSaysWhere) {
    test::ScratchFolder temp;
    fs::create_directory(temp.path() / "taken.png");
    // One target is an existing directory, the other lies in a folder that does not exist. The
    // final count of 1 shows that neither a temporary file nor the missing folder was created.
    const std::vector<fs::path> targets = {temp.path() / "taken.png", temp.path() / "missing" / "shot.png"};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(writeFilePrivately(target, bytesOf("png"), error));
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_empty(temp.path() / "taken.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
}

// A link planted where a file of ours goes must not pass our bytes, or our mode, to its target.
TEST(DataFolder, LinksAndOddFilesInPlaceAreRefusedByNameAndTheirTargetsLeftAlone) {
    test::ScratchFolder temp;
    const fs::path target = temp.path() / "elsewhere.txt";
    writeFile(target, "theirs");
    fs::permissions(target, fs::perms(0644));
    ::mkfifo((temp.path() / "pipe").c_str(), 0600);
    fs::create_symlink(target, temp.path() / "link");
    // Opening a pipe for writing normally waits for a reader, and there is none here, so the
    // refusal must come without such a wait.
    for (const char* name : {"link", "pipe"}) {
        SCOPED_TRACE(name);
        const fs::path file = temp.path() / name;
        std::string error;
        EXPECT_FALSE(writeFilePrivately(file, bytesOf("ours"), error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        // Cleared so that the checks after the second call cannot pass on the message from the
        // first.
        error.clear();
        std::FILE* stream = openPrivatelyToAppend(file, error);
        EXPECT_EQ(stream, nullptr);
        if (stream) std::fclose(stream);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        // Reads as an implication: only the link has to be described as a symbolic link, while the
        // pipe passes on its path alone.
        EXPECT_TRUE(name != std::string("link") || error.find("symbolic link") != std::string::npos) << error;
    }
    EXPECT_EQ(readFile(target), "theirs");
    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_TRUE(fs::is_symlink(temp.path() / "link"));
}

TEST(DataFolder, LeftoverTemporaryFilesGoAndNothingElseDoes) {
    test::ScratchFolder temp;
    // A leftover ends in ".tmp-" and exactly six characters. Among the names to keep,
    // "notes.tmp-1" has one and "x.tmp-abcdefg" has seven.
    const std::vector<std::string> leftovers = {"screenshot.png.tmp-a1B2c3", "01-02-2026_10:11:12_screenshot.png.tmp-XXXXXX"};
    const std::vector<std::string> kept = {"screenshot.png", "notes.tmp-1", "prefs.sqlite3", "x.tmp-abcdefg"};
    for (const auto& name : leftovers) writeFile(temp.path() / name, "part");
    for (const auto& name : kept) writeFile(temp.path() / name, "whole");
    // The name fits the pattern, but this is a directory and must stay; it is not part of the
    // returned count of 2.
    fs::create_directory(temp.path() / "folder.tmp-abcdef");
    EXPECT_EQ(removeLeftoverTemporaryFiles(temp.path()), 2);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back("folder.tmp-abcdef");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}
