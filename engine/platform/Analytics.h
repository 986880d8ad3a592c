// The analytics client: named usage events, with or without one named integer parameter. Names
// go out as given, spaces and all. The desktop client appends each event as one JSON line to a
// file; tests use RecordingAnalytics.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ml {

class Log;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(std::string_view name) = 0;
    virtual void logEvent(std::string_view name, std::string_view parameterName, std::int32_t value) = 0;
};

struct AnalyticsEvent {
    std::string name;
    std::optional<std::pair<std::string, std::int32_t>> parameter;
    bool operator==(const AnalyticsEvent&) const = default;
};

class RecordingAnalytics : public Analytics {
public:
    void logEvent(std::string_view name) override { events.push_back({std::string(name), std::nullopt}); }
    void logEvent(std::string_view name, std::string_view parameterName, std::int32_t value) override {
        events.push_back({std::string(name), std::pair{std::string(parameterName), value}});
    }
    std::vector<AnalyticsEvent> events;
};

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
