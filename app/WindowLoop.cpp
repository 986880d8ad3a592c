#include "app/WindowLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <set>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/ScenarioRunner.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/render/RenderTarget.h"
#include "engine/time/Clock.h"

namespace mindlark {
namespace {

constexpr double kLongestFrame = 0.1;
// The mouse is one more finger; no touch device hands out this id.
constexpr std::int64_t kMouseFinger = std::numeric_limits<std::int64_t>::min();

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps away what is left of a frame that should last `frameSeconds`.
void sleepRest(double frameStart, double frameSeconds) {
    const double left = frameSeconds - (secondsNow() - frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

void toggleFullscreen(SDL_Window* window) {
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool isQuit(const SDL_Event& e) {
    return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

// Turns SDL events into ml::Input events in target pixels. SDL also makes mouse events of touch
// fingers and touches of mouse clicks; those copies are dropped, or everything would be pressed twice.
class EventsToInput {
public:
    explicit EventsToInput(GameApp& app) : app_(app), input_(app.input()) {}

    // False once the window is to close.
    bool handle(const SDL_Event& e) {
        if (isQuit(e)) return false;
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !mouseDown_) {
                    mouseDown_ = true;
                    input_.fingerDown(kMouseFinger, fromPoints(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    input_.fingerMove(kMouseFinger, fromPoints(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                    mouseDown_ = false;
                    input_.fingerUp(kMouseFinger, fromPoints(e.button.x, e.button.y));
                }
                break;
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                    fingers_.insert(e.tfinger.fingerId);
                    input_.fingerDown(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (fingers_.contains(e.tfinger.fingerId))
                    input_.fingerMove(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (fingers_.erase(e.tfinger.fingerId))
                    input_.fingerUp(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_MOUSEWHEEL: {
                const float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
                input_.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
                break;
            }
            case SDL_TEXTINPUT: input_.textTyped(e.text.text); break;
            case SDL_KEYDOWN: key(e.key); break;
            case SDL_WINDOWEVENT:
                // Fingers held when the window loses focus will never be seen lifting.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelAll();
                break;
            default: break;
        }
        return true;
    }

private:
    void key(const SDL_KeyboardEvent& k) {
        switch (k.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                if (!k.repeat) input_.keyPressed(ml::Input::Key::Return);
                break;
            case SDLK_BACKSPACE: input_.keyPressed(ml::Input::Key::BackSpace); break;
            case SDLK_ESCAPE:
                if (!k.repeat) input_.keyPressed(ml::Input::Key::Escape);
                break;
            case SDLK_F11:
                if (!k.repeat) {
                    toggleFullscreen(app_.target().sdlWindow());
                    input_.keyPressed(ml::Input::Key::F11);
                }
                break;
            default: break;
        }
    }

    void cancelAll() {
        if (mouseDown_) input_.fingerCancel(kMouseFinger);
        mouseDown_ = false;
        for (std::int64_t f : fingers_) input_.fingerCancel(f);
        fingers_.clear();
    }

    ml::Vec2 fromPoints(int x, int y) const {
        const ml::Vec2 perPoint = app_.target().pixelsPerPoint();
        return {static_cast<float>(x) * perPoint.x, static_cast<float>(y) * perPoint.y};
    }
    ml::Vec2 fromTouch(float x, float y) const {
        const ml::PixelSize px = app_.target().pixelSize();
        return {x * static_cast<float>(px.width), y * static_cast<float>(px.height)};
    }

    GameApp& app_;
    ml::Input& input_;
    bool mouseDown_ = false;
    std::set<std::int64_t> fingers_;
};

int finish(GameApp& app, const Options& options, int exitCode, std::ostream& err) {
    if (!options.screenshot) return exitCode;
    std::string error;
    if (app.saveScreenshot(*options.screenshot, error)) return exitCode;
    err << "mindlark: cannot save the screenshot: " << error << "\n";
    return exitCode == kExitDone ? kExitBadInput : exitCode;
}

}  // namespace

int runWindow(GameApp& app, const Options& options, std::ostream& err) {
    SDL_StartTextInput();
    EventsToInput events(app);
    double last = secondsNow() - ml::kFixedStep;
    long long frames = 0;
    bool open = true;
    while (open && !(options.frames && frames >= *options.frames)) {
        const double frameStart = secondsNow();
        for (SDL_Event e; open && SDL_PollEvent(&e);) open = events.handle(e);
        if (!open) break;
        app.step(std::min(frameStart - last, kLongestFrame));
        last = frameStart;
        ++frames;
        app.render();
        app.present();
        if (const int rate = app.services().frameRate.target(); rate > 0) sleepRest(frameStart, 1.0 / rate);
    }
    SDL_StopTextInput();
    return finish(app, options, kExitDone, err);
}

int playScenarioInWindow(GameApp& app, const Scenario& scenario, const Options& options, std::ostream& err) {
    Driver driver(app);
    bool shown = true;
    driver.setAfterFrame([&] {
        if (!shown) return;
        const double frameStart = secondsNow();
        for (SDL_Event e; shown && SDL_PollEvent(&e);) shown = !isQuit(e);
        if (!shown) return;
        app.render();
        app.present();
        // Scripted frames are 1/120 s of virtual time each; show them at that pace.
        sleepRest(frameStart, ml::kFixedStep);
    });
    RunResult result = runScenario(scenario, app, driver);
    if (result.exitCode != kExitDone) err << result.message << "\n";
    else driver.step(options.frames.value_or(0));
    return finish(app, options, result.exitCode, err);
}

}  // namespace mindlark
