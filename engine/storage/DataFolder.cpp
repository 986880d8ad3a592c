#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ml {
namespace {

// What marks a file being written: mkostemp fills in six characters after it.
constexpr const char* kTemporaryMark = ".tmp-";

std::string describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

std::optional<std::string> nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// HOME can be missing under service managers and cron; the account database still knows.
std::filesystem::path homeFolder() {
    if (auto home = nonEmptyEnv("HOME")) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0')
        return found->pw_dir;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a rename itself survive power loss. Some file systems refuse to sync a folder; the file
// is already in place then, so that is no reason to report failure.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path resolveDataFolder(const std::optional<std::string>& flag, std::string_view appFolder) {
    if (flag && !flag->empty()) return *flag;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (auto xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / appFolder;
    return homeFolder() / ".local" / "share" / appFolder;
}

bool ensurePrivateFolder(const std::filesystem::path& folder, std::string& error) {
    // Missing parents first, outermost first; each made 0700 so that a loose umask opens nothing.
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    for (auto p = folder; !p.empty() && !std::filesystem::exists(std::filesystem::symlink_status(p, ec));
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    bool created = false;
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;  // made by someone else meanwhile
            error = describe(*it == folder ? "cannot create the data folder" : "cannot create the folder", *it, errno);
            return false;
        }
        ::chmod(it->c_str(), 0700);
        created = *it == folder;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        error = describe("cannot inspect the data folder", folder, errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "the data folder " + folder.string() + " exists but is not a folder";
        return false;
    }
    if (created) return true;
    // Someone else's folder, or one others can write to, could be made to swap our files for links.
    if (info.st_uid != ::geteuid()) {
        error = "the data folder " + folder.string() + " belongs to another user; choose a folder of your own";
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        error = "the data folder " + folder.string() + " can be written by other users (mode " + mode +
                "); choose a folder only you can write to";
        return false;
    }
    return true;
}

bool writeFilePrivately(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                        std::string& error) {
    struct stat existing {};
    if (::lstat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error = "will not write " + file.string() + ": " +
                (S_ISLNK(existing.st_mode) ? "it is a symbolic link" : "it is not a regular file");
        return false;
    }
    // The temporary file sits beside the target so that the rename stays within one file system.
    std::string temporary = file.string() + kTemporaryMark + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = describe("cannot write", file, errno);
        return false;
    }
    const auto fail = [&](const char* what) {
        const int err = errno;
        ::unlink(temporary.c_str());
        error = describe(what, file, err);
        return false;
    };
    if (::fchmod(fd, 0600) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return fail("cannot write");
    }
    if (::close(fd) != 0) return fail("cannot write");
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("cannot put in place");
    syncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    return true;
}

std::FILE* openPrivatelyToAppend(const std::filesystem::path& file, std::string& error) {
    // Non-blocking for the open only: a pipe in the file's place must not hang the game.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    const bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = ::open(file.c_str(), kFlags);
    if (fd < 0) {
        error = errno == ELOOP ? "will not write " + file.string() + ": it is a symbolic link"
                               : describe("cannot open", file, errno);
        return nullptr;
    }
    struct stat info {};
    const auto fail = [&](const std::string& why) -> std::FILE* {
        ::close(fd);
        error = why;
        return nullptr;
    };
    if (::fstat(fd, &info) != 0) return fail(describe("cannot inspect", file, errno));
    if (!S_ISREG(info.st_mode)) return fail("will not write " + file.string() + ": it is not a regular file");
    // The umask may have taken more than group and other access away; this file is ours.
    if (created) ::fchmod(fd, 0600);
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    std::FILE* stream = ::fdopen(fd, "a");
    if (!stream) return fail(describe("cannot open", file, errno));
    return stream;
}

int removeLeftoverTemporaryFiles(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto mark = name.rfind(kTemporaryMark);
        std::error_code kind;
        if (mark == std::string::npos || name.size() - mark != std::strlen(kTemporaryMark) + 6 ||
            !it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace ml
