// Device services behind small interfaces. Each has a desktop implementation and a recording
// fake for tests (DeviceFakes.h).
#pragma once

#include <string>
#include <string_view>

namespace ml {

// The local time of day. Scripts can fix it.
struct TimeOfDay {
    int hour = 0, minute = 0;  // 24-hour clock
};
// The local date and time to the second, for names of saved files.
struct LocalDateTime {
    int year = 2000, month = 1, day = 1;  // month and day from 1
    int hour = 0, minute = 0, second = 0;
};
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual TimeOfDay now() const = 0;
    virtual LocalDateTime dateTime() const = 0;
};

enum class HapticPattern { Selection, Success, Failure, MediumImpact };
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void vibrate() = 0;
    virtual void play(HapticPattern pattern) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(std::string_view url) = 0;
};

// Frame pacing asked for by the game; the window loop honours it.
class FrameRate {
public:
    void setTarget(int framesPerSecond) { target_ = framesPerSecond; }
    int target() const { return target_; }

private:
    int target_ = 60;
};

inline const char* hapticName(HapticPattern p) {
    switch (p) {
        case HapticPattern::Selection: return "selection";
        case HapticPattern::Success: return "success";
        case HapticPattern::Failure: return "failure";
        case HapticPattern::MediumImpact: return "medium impact";
    }
    return "?";
}

}  // namespace ml
