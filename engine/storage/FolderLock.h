// One program per data folder: a second one would write over the first one's progress, or take
// its half-made store for a damaged one. The lock goes with the process, however it ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ml {

class FolderLock {
public:
    enum class Outcome { Taken, Unlockable, InUse, Failed };

    // Takes the lock on `folder` without waiting. InUse when another process holds it; Failed
    // (with `error`) when the folder cannot be opened; Unlockable (with `error`) when its file
    // system keeps no locks, so the game can run but would not notice a second copy.
    static Outcome take(const std::filesystem::path& folder, std::optional<FolderLock>& lock, std::string& error);

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace ml
