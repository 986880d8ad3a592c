#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ml {
namespace {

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
    std::error_code ec;
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder " + folder.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // Made 0700 from the start, so there is no moment in which others could look inside.
    const bool created = ::mkdir(folder.c_str(), 0700) == 0;
    if (!created && errno != EEXIST) {
        error = describe("cannot create the data folder", folder, errno);
        return false;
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
    // An existing folder only loses group and other access: one its owner made read-only stays so.
    const mode_t wanted = created ? 0700 : (info.st_mode & 0700);
    if ((info.st_mode & 07777) != wanted && ::chmod(folder.c_str(), wanted) != 0) {
        error = describe("cannot make the data folder private", folder, errno);
        return false;
    }
    return true;
}

bool writeFilePrivately(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                        std::string& error) {
    // The temporary file sits beside the target so that the rename stays within one file system.
    std::string temporary = file.string() + ".tmp-XXXXXX";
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

std::FILE* openPrivatelyToAppend(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, "a");
    if (!stream) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return stream;
}

}  // namespace ml
