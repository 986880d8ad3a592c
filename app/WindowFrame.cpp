#include "app/WindowFrame.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/GameApp.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/render/RenderTarget.h"
#include "engine/time/Clock.h"

namespace mindlark {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Whether an event changes what shows. The pointer hovering with no button down does not: it
// only says where the wheel scrolls, which the next frame reads.
bool shows(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION: return e.motion.state != 0;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_TEXTINPUT:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: return true;
                default: return false;
            }
        default: return false;
    }
}

}  // namespace

WindowFrame::WindowFrame(GameApp& app) : app_(app), events_(app), last_(-kNever), changeAt_(kNever) {}

double WindowFrame::clockNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool WindowFrame::handle(const SDL_Event& e) {
    if (!events_.handle(e)) return false;
    if (shows(e)) eventPending_ = true;
    return true;
}

double WindowFrame::framePeriod() const {
    const int rate = app_.services().frameRate.target();
    return rate > 0 ? 1.0 / rate : 0;
}

double WindowFrame::nextDue() const {
    const bool wanted = eventPending_ || settling_ || everyFrame_;
    const double earliest = last_ + framePeriod();
    return wanted ? earliest : std::max(changeAt_, earliest);
}

bool WindowFrame::visible() const {
    SDL_Window* window = app_.target().sdlWindow();
    return !window || (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

bool WindowFrame::run(double now) {
    // A wait rounds to whole milliseconds: a frame less than one early is on time.
    constexpr double kEarly = 0.001;
    if (now + kEarly < nextDue()) return false;
    const bool onlySettling = settling_ && !eventPending_ && !everyFrame_ && changeAt_ > now;
    const double elapsed = std::isfinite(last_) ? now - last_ : ml::kFixedStep;
    // At rest nothing moves, so the whole pause is stepped at once: a call due after it comes due.
    double seconds = moving_ ? std::min(elapsed, kLongestFrame) : std::max(elapsed, 0.0);
    // Woken for a change, the frame reaches it even when the wake came a little early.
    if (now + kEarly >= changeAt_) seconds = std::max(seconds, changeScene_ - app_.scene().time());
    const std::uint64_t changesBefore = app_.scene().changes();
    app_.step(seconds);
    last_ = now;
    eventPending_ = false;
    ++framesRun_;
    const bool shown = visible();
    // A frame run only in case the last one set something going is drawn only if it did.
    if (shown && (!onlySettling || app_.scene().changes() != changesBefore)) {
        app_.render();
        app_.present();
        ++framesDrawn_;
    }
    const double sceneNow = app_.scene().time();
    // A held finger may move at any moment; an unseen caret blinks for no one.
    const double next = app_.input().touchCount() > 0 ? sceneNow
                        : shown                       ? app_.nextChange()
                                                      : app_.scene().nextChange();
    moving_ = next <= sceneNow;
    changeAt_ = now + std::max(0.0, next - sceneNow);
    changeScene_ = next;
    settling_ = !(onlySettling && !moving_);
    return true;
}

}  // namespace mindlark
