#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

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
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(resolveDataFolder(c.flag, "mindlark"), fs::path(c.expected));
    }
}

TEST(DataFolder, EnsurePrivateFolderCreatesParentsAndTakesAwayOthersAccess) {
    struct Case {
        const char* name;
        std::optional<fs::perms> existing;  // none: the folder does not exist yet
        unsigned expected;
    };
    using fs::perms;
    const std::vector<Case> cases = {
        {"new folder", std::nullopt, 0700},
        {"existing open folder",
         perms::owner_all | perms::group_all | perms::others_read | perms::others_exec, 0700},
        {"existing read-only folder stays read-only",
         perms::owner_read | perms::owner_exec | perms::group_read, 0500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder temp;
        const fs::path folder = temp.path() / "a" / "b" / "mindlark";
        if (c.existing) {
            fs::create_directories(folder);
            fs::permissions(folder, *c.existing);
        }
        std::string error;
        ASSERT_TRUE(ensurePrivateFolder(folder, error)) << error;
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(modeOf(folder), c.expected);
        ASSERT_TRUE(ensurePrivateFolder(folder, error)) << "a second call must succeed too: " << error;
        EXPECT_EQ(modeOf(folder), c.expected);
    }
}

TEST(DataFolder, EnsurePrivateFolderNamesWhatIsInTheWay) {
    test::ScratchFolder temp;
    std::ofstream(temp.path() / "file") << "x";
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
    ASSERT_TRUE(writeFilePrivately(file, bytesOf(std::string("long first version\0with a nul", 29)), error))
        << error;
    EXPECT_EQ(readFile(file), std::string("long first version\0with a nul", 29));
    fs::permissions(file, fs::perms::all);

    ASSERT_TRUE(writeFilePrivately(file, bytesOf("short"), error)) << error;
    EXPECT_EQ(readFile(file), "short");
    EXPECT_EQ(modeOf(file), 0600u);
    ASSERT_TRUE(writeFilePrivately(temp.path() / "empty.png", {}, error)) << error;
    EXPECT_EQ(readFile(temp.path() / "empty.png"), "");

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
