// The app's data folder: where it is, making it private, and writing files into it safely.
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

// Creates the folder and its parents. A folder made here gets mode 0700; an existing one loses
// group and other access. On failure, `error` names the folder and the reason.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string& error);

// Replaces `file` with `bytes` atomically: readers see the old file or the new one, never a
// part, and the new one is on disk when this returns. The file gets mode 0600.
bool writeFilePrivately(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                        std::string& error);

// Opens `file` to append to, made with mode 0600 whatever the umask; one that exists loses any
// access beyond its owner's. Null (errno set) when it cannot be opened.
std::FILE* openPrivatelyToAppend(const std::filesystem::path& file);

}  // namespace ml
