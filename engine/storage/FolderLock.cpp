/*
 * Holds an flock on the folder's own descriptor for as long as the FolderLock lives; the kernel
 * drops it when the descriptor is closed or the process ends.
 */
#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ml {

// The folder itself is locked, so no lock file can be swapped for a link or left behind.
FolderLock::Outcome FolderLock::take(const std::filesystem::path& folder, std::optional<FolderLock>& lock,
                                     std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder.string() + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, which decides the outcome below.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Outcome::InUse;
        error = "the data folder " + folder.string() + " cannot be locked (" + std::strerror(err) +
                "); a second copy of the game on it would not be noticed";
        return Outcome::Unlockable;
    }
    // The move leaves -1 in the temporary, so its destructor doesn't close the descriptor and drop
    // the lock.
    lock.emplace(FolderLock(fd));
    return Outcome::Taken;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace ml
