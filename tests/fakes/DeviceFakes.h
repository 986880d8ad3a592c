// Recording fakes of the device services, for tests and the headless runner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Device.h"

namespace ml {

class FixedClock : public LocalClock {
public:
    TimeOfDay now() const override { return time; }
    // Hour and minute come from `time`, so both readings agree; the rest from `date`.
    LocalDateTime dateTime() const override {
        LocalDateTime d = date;
        d.hour = time.hour;
        d.minute = time.minute;
        return d;
    }
    TimeOfDay time{12, 0};
    LocalDateTime date;
};

class RecordingHaptics : public Haptics {
public:
    void vibrate() override { events.push_back("vibrate"); }
    void play(HapticPattern p) override { events.push_back(hapticName(p)); }
    std::vector<std::string> events;
};

class RecordingUrlOpener : public UrlOpener {
public:
    void open(std::string_view url) override { opened.emplace_back(url); }
    std::vector<std::string> opened;
};

}  // namespace ml
