/*
 * Renames a file and its companions to one unused name, so that the set stays together. The new
 * name is chosen first, then the main file moves, then each companion that exists. result.ok is
 * set only after all of that, and otherwise error says which rename failed.
 */
#include "engine/storage/MoveAside.h"

#include <ctime>

namespace ml {
namespace {

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string timeStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// symlink_status doesn't follow links, so even a dangling link counts as taken. Companion names
// are checked too, since rename would replace a file there without notice.
bool nameTaken(const std::filesystem::path& base) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(base, ec))) return true;
    for (const char* suffix : kCompanionSuffixes)
        if (std::filesystem::exists(std::filesystem::symlink_status(base.string() + suffix, ec))) return true;
    return false;
}

std::filesystem::path freeName(const std::filesystem::path& file, const std::string& stamp) {
    const std::string base = file.string() + ".corrupt-" + stamp;
    std::filesystem::path candidate = base;
    // When base is taken the next tries are base-2, then base-3; a companion's suffix goes after
    // the number, as in base-2-wal.
    for (int n = 2; nameTaken(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

MovedAside moveAsideAsCorrupt(const std::filesystem::path& file, std::chrono::system_clock::time_point now) {
    MovedAside result;
    result.to = freeName(file, timeStamp(now));
    std::error_code ec;
    std::filesystem::rename(file, result.to, ec);
    if (ec) {
        result.error = "cannot rename " + file.string() + ": " + ec.message();
        return result;
    }
    // A companion left behind would be applied to the fresh store, so failing to move one fails all.
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = file.string() + suffix;
        // Not every companion need exist, so a missing one is skipped rather than reported.
        if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) continue;
        std::filesystem::rename(companion, result.to.string() + suffix, ec);
        if (ec) {
            result.error = "cannot rename " + companion.string() + ": " + ec.message();
            return result;
        }
    }
    result.ok = true;
    return result;
}

}  // namespace ml
