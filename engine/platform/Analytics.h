// The analytics client: named usage events, with or without one named integer parameter. Names
// go out as given, spaces and all; tests use RecordingAnalytics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ml {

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

}  // namespace ml
