// The app's data folder: where it is, making it private, and writing files into it safely.
// Files in it are never opened through a symbolic link, and modes are set only on what is made here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ml {

// The --data-dir value when given, else $XDG_DATA_HOME/<appFolder>, else
// ~/.local/share/<appFolder>.
std::filesystem::path resolveDataFolder(const std::optional<std::string>& flag, std::string_view appFolder);

// Creates the folder and any missing parents, each with mode 0700 whatever the umask. An existing
// folder keeps its mode, but one that belongs to another user or that others may write to is
// refused. On failure, `error` names the folder and the reason.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string& error);

// Replaces `file` with `bytes` atomically: readers see the old file or the new one, never a
// part, and the new one is on disk when this returns. The file gets mode 0600. Anything but a
// regular file in its place (a link, a device, a folder) is refused and left as it is.
bool writeFilePrivately(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                        std::string& error);

// Opens `file` to append to; one made here gets mode 0600, one that exists keeps its mode. A link
// or anything else but a regular file in its place is refused. Null, with `error` naming the file
// and the reason, when it cannot be opened.
std::FILE* openPrivatelyToAppend(const std::filesystem::path& file, std::string& error);

// Deletes what writeFilePrivately leaves behind when the process dies mid-write. Only safe while
// no other process writes into the folder (see FolderLock.h). Returns how many went.
int removeLeftoverTemporaryFiles(const std::filesystem::path& folder);

}  // namespace ml
