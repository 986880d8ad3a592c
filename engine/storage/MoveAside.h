// Moving a damaged store out of the way without losing it: the file and its companions get one
// time-stamped name, so they can still be looked at or recovered by hand.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace ml {

struct MovedAside {
    bool ok = false;
    std::filesystem::path to;  // the new name of the main file
    std::string error;         // why it could not be moved, when not ok
};

// Renames `file` to "<file>.corrupt-YYYYMMDD-HHMMSS" (local time of `now`; "-2", "-3" … added when
// that name is taken) and each of its "-wal", "-shm" and "-journal" companions to that name plus
// the same suffix, so SQLite still pairs them up when the moved copy is opened.
MovedAside moveAsideAsCorrupt(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

}  // namespace ml
