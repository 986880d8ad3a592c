// The desktop analytics client: one JSON line per event in a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/Analytics.h"

namespace ml {

class Log;

// Appends {"time":…,"name":…,"parameter":{…} or null} lines to a file, flushed per event so a
// killed program keeps what it sent. The time is what `clock` says: the game's own clock in
// seconds. A file that cannot be opened or written is said once in the log; events are then lost.
class FileAnalytics : public Analytics {
public:
    FileAnalytics(std::string path, Log* log);
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    const std::string& path() const { return path_; }

    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view parameterName, std::int32_t value) override;

    // One event as the line written for it, without the line break.
    static std::string line(double time, const AnalyticsEvent& event);

private:
    void append(const AnalyticsEvent& event);
    void fail(const std::string& what);

    std::string path_;
    Log* log_;
    std::function<double()> clock_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace ml
