// The device services of the desktop program: the local clock (real, or fixed by a script),
// vibration (a game controller's rumble, else a log line), and opening web addresses.
#pragma once

#include <optional>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"

struct _SDL_GameController;

namespace mindlark {

// The computer's local time until a script fixes it; components may keep the pointer, so the
// one object serves both.
class DesktopClock : public ml::LocalClock {
public:
    ml::TimeOfDay now() const override;
    // The computer's date and time; a fixed time of day does not reach it.
    ml::LocalDateTime dateTime() const override;
    void fix(ml::TimeOfDay time) { fixed_ = time; }

private:
    std::optional<ml::TimeOfDay> fixed_;
};

// Rumbles the first connected game controller; without one (or headless, where controllers are
// never opened) each event is one note in the log, so scripts can check for it.
class DesktopHaptics : public ml::Haptics {
public:
    DesktopHaptics(ml::Log& log, bool useControllers) : log_(log), useControllers_(useControllers) {}
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void vibrate() override;
    void play(ml::HapticPattern pattern) override;

private:
    void rumble(const char* what, float low, float high, int milliseconds);
    _SDL_GameController* controller();

    ml::Log& log_;
    bool useControllers_;
    _SDL_GameController* controller_ = nullptr;
};

// In a window the system's browser opens the address; headless only the log hears of it.
class DesktopUrlOpener : public ml::UrlOpener {
public:
    DesktopUrlOpener(ml::Log& log, bool reallyOpen) : log_(log), reallyOpen_(reallyOpen) {}
    void open(std::string_view url) override;

private:
    ml::Log& log_;
    bool reallyOpen_;
};

}  // namespace mindlark
