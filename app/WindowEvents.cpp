/*
 * Translates SDL events into calls on the game's Input. handle converts positions to pixels,
 * treats the left mouse button as a finger, and returns false once the user wants to quit. A press
 * is accepted only on the picture and is then remembered in mouseDown_ or fingers_; moves and
 * releases are matched against that memory, so each finger the Input sees going down is one it was
 * told about here.
 */
#include "app/WindowEvents.h"

#include <SDL2/SDL.h>

#include <limits>

#include "app/GameApp.h"
#include "engine/input/Input.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderTarget.h"

namespace mindlark {
namespace {

// The mouse is one more finger; no touch device hands out this id.
constexpr std::int64_t kMouseFinger = std::numeric_limits<std::int64_t>::min();

void toggleFullscreen(SDL_Window* window) {
    if (!window) return;
    // SDL's desktop fullscreen flag includes the plain fullscreen bit, so this is true in either
    // mode and the toggle then goes back to a window.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

bool isQuit(const SDL_Event& e) {
    return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

WindowEvents::WindowEvents(GameApp& app) : app_(app), input_(app.input()) {}

bool WindowEvents::handle(const SDL_Event& e) {
    if (isQuit(e)) return false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event, marked with SDL_TOUCH_MOUSEID. Those
            // are dropped, since the finger events below already carry the touch and it would
            // press twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !mouseDown_ &&
                onPicture(fromPoints(e.button.x, e.button.y))) {
                mouseDown_ = true;
                input_.fingerDown(kMouseFinger, fromPoints(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // With the button up, or after a press that was refused on the bars, the motion is
            // passed on as mere pointer movement.
            if (mouseDown_) input_.fingerMove(kMouseFinger, fromPoints(e.motion.x, e.motion.y));
            else input_.pointerMoved(fromPoints(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // Not tested against the picture: a drag that began on it must end even when the
            // button is released over the bars.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                mouseDown_ = false;
                input_.fingerUp(kMouseFinger, fromPoints(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            // The reverse filter: touches SDL makes up from the mouse are ignored, as the mouse is
            // handled above.
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && onPicture(fromTouch(e.tfinger.x, e.tfinger.y))) {
                fingers_.insert(e.tfinger.fingerId);
                input_.fingerDown(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingers_.contains(e.tfinger.fingerId))
                input_.fingerMove(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            // erase tells whether the finger was held and forgets it in one step, so the release
            // of a refused touch goes nowhere.
            if (fingers_.erase(e.tfinger.fingerId))
                input_.fingerUp(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_MOUSEWHEEL: {
            // Uses the fractional amount when there is one and whole notches otherwise. Flipped
            // devices report the opposite sign, so a y of 1 is passed on as -1.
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

void WindowEvents::key(const SDL_KeyboardEvent& k) {
    switch (k.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Holding the key down makes SDL send repeats, which are ignored here and for Escape
            // and F11. BackSpace lets them through, so holding it keeps on deleting.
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

// Cancels instead of lifting, so no release is reported at a made-up position. Clearing the
// records makes any late motion or release of these fingers fall flat.
void WindowEvents::cancelAll() {
    if (mouseDown_) input_.fingerCancel(kMouseFinger);
    mouseDown_ = false;
    for (std::int64_t f : fingers_) input_.fingerCancel(f);
    fingers_.clear();
}

// The bars beside or above the letter-boxed picture are no part of the game screen: what rests
// off its edges (the gallery and the menu waiting at the left) must not be pressed through them.
bool WindowEvents::onPicture(ml::Vec2 pixel) const {
    const ml::Vec2 logical = app_.pixelsToLogical(pixel);
    // The left and top edges belong to the picture and the right and bottom ones do not: x equal
    // to the logical width is already outside.
    return logical.x >= 0 && logical.y >= 0 && logical.x < ml::kLogicalScreen.x && logical.y < ml::kLogicalScreen.y;
}

ml::Vec2 WindowEvents::fromPoints(int x, int y) const {
    // SDL gives mouse positions in window points, which are larger than pixels on high-density
    // screens. At 2 pixels a point, 100,50 becomes 200,100.
    const ml::Vec2 perPoint = app_.target().pixelsPerPoint();
    return {static_cast<float>(x) * perPoint.x, static_cast<float>(y) * perPoint.y};
}

ml::Vec2 WindowEvents::fromTouch(float x, float y) const {
    // SDL gives touch positions as fractions of the window, so 0.5 across a target 800 pixels wide
    // is 400.
    const ml::PixelSize px = app_.target().pixelSize();
    return {x * static_cast<float>(px.width), y * static_cast<float>(px.height)};
}

}  // namespace mindlark
