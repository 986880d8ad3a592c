/*
 * Turns each analytics event into a line of JSON and appends it to a file that is opened at the
 * first event. The first failure to open or write closes the file, logs one message and makes
 * later events return at once.
 */
#include "devices/FileAnalytics.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/storage/DataFolder.h"

namespace ml {

FileAnalytics::FileAnalytics(std::string path, Log* log) : path_(std::move(path)), log_(log) {}

FileAnalytics::~FileAnalytics() {
    if (file_) std::fclose(file_);
}

void FileAnalytics::logEvent(std::string_view name) { append({std::string(name), std::nullopt}); }

void FileAnalytics::logEvent(std::string_view name, std::string_view parameterName, std::int32_t value) {
    append({std::string(name), std::pair{std::string(parameterName), value}});
}

std::string FileAnalytics::line(double time, const AnalyticsEvent& event) {
    // The ordered kind keeps keys as inserted: time, name, parameter. A time of 1.23456 is written
    // as 1.235, and one that is not finite as 0, since JSON has no number for it.
    nlohmann::ordered_json j;
    // Milliseconds are as fine as a frame needs; fewer digits keep the file readable.
    j["time"] = std::isfinite(time) ? std::round(time * 1000) / 1000 : 0.0;
    j["name"] = event.name;
    if (event.parameter) j["parameter"] = {{event.parameter->first, event.parameter->second}};
    else j["parameter"] = nullptr;
    // Names come from code and data; bytes that are not UTF-8 must not end the game.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void FileAnalytics::append(const AnalyticsEvent& event) {
    if (failed_) return;
    if (!file_) {
        std::string error;
        file_ = openPrivatelyToAppend(path_, error);
        if (!file_) return fail(error);
    }
    const std::string text = line(clock_ ? clock_() : 0.0, event) + "\n";
    // The flush is checked too, because buffered text may fail to reach the file only then.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        fail("cannot write " + path_ + ": " + std::strerror(errno));
}

void FileAnalytics::fail(const std::string& what) {
    failed_ = true;
    if (file_) std::fclose(file_);
    // Cleared so the destructor does not close the file a second time.
    file_ = nullptr;
    if (log_) log_->line("analytics: " + what + "; events are not kept");
}

}  // namespace ml
