/*
 * Puts the desktop behind the engine's clock, vibration and web address interfaces. Vibration
 * calls and haptic patterns both go through one rumble routine, which finds a controller when
 * needed and falls back to a log note when none responds. Addresses are logged before any attempt
 * to open them, so the log has them in either mode.
 */
#include "devices/DesktopDevices.h"

#include <SDL2/SDL.h>

#include <ctime>
#include <string>

namespace mindlark {

ml::TimeOfDay DesktopClock::now() const {
    if (fixed_) return *fixed_;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min};
}

ml::LocalDateTime DesktopClock::dateTime() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The C library counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

DesktopHaptics::~DesktopHaptics() {
    if (controller_) SDL_GameControllerClose(controller_);
}

SDL_GameController* DesktopHaptics::controller() {
    if (!useControllers_) return nullptr;
    // The open controller is kept while it is attached. Once unplugged it is closed and the first
    // one found takes its place, so controllers can come and go during play.
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    return controller_;
}

void DesktopHaptics::rumble(const char* what, float low, float high, int milliseconds) {
    if (SDL_GameController* c = controller()) {
        // Strengths must lie in 0 to 1, as they are scaled to 16 bits: 0.35 becomes 22937.
        const auto strength = [](float s) { return static_cast<Uint16>(s * 0xFFFF); };
        // SDL returns 0 on success; a controller that cannot rumble falls through to the log note.
        if (SDL_GameControllerRumble(c, strength(low), strength(high), static_cast<Uint32>(milliseconds)) == 0)
            return;
    }
    log_.note(std::string("Haptics: ") + what);
}

void DesktopHaptics::vibrate() { rumble("vibrate", 1.0f, 1.0f, 400); }

void DesktopHaptics::play(ml::HapticPattern pattern) {
    struct Feel {
        float low, high;
        int milliseconds;
    };
    // The feel for patterns not listed below: light and short.
    Feel feel{0.3f, 0.3f, 30};
    switch (pattern) {
        case ml::HapticPattern::Selection: feel = {0.0f, 0.35f, 25}; break;
        case ml::HapticPattern::Success: feel = {0.4f, 0.8f, 120}; break;
        case ml::HapticPattern::Failure: feel = {0.9f, 0.5f, 200}; break;
        case ml::HapticPattern::MediumImpact: feel = {0.6f, 0.6f, 60}; break;
    }
    rumble(ml::hapticName(pattern), feel.low, feel.high, feel.milliseconds);
}

void DesktopUrlOpener::open(std::string_view url) {
    const std::string address(url);
    log_.line("Open URL: " + address);
    if (reallyOpen_ && SDL_OpenURL(address.c_str()) != 0)
        log_.line("Open URL failed: " + std::string(SDL_GetError()));
}

}  // namespace mindlark
