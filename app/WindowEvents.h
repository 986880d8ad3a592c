// SDL events of the window turned into ml::Input events in target pixels: the left mouse button
// is one finger, touch fingers are fingers, the mouse moving with no button down is the hovering
// pointer (where the wheel scrolls), and text, keys and the wheel pass through. A press in the
// letter-box bars is no touch. F11 also toggles
// fullscreen. SDL makes mouse events of touch fingers and touches of mouse clicks; those copies
// are dropped, or everything would be pressed twice.
#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <set>

#include "engine/core/Math.h"

namespace ml {
class Input;
}

namespace mindlark {

class GameApp;

class WindowEvents {
public:
    explicit WindowEvents(GameApp& app);

    // False once the window is to close.
    bool handle(const SDL_Event& e);

private:
    void key(const SDL_KeyboardEvent& k);
    void cancelAll();
    // Whether a point in target pixels falls on the game's picture, not on a letter-box bar.
    bool onPicture(ml::Vec2 pixel) const;
    ml::Vec2 fromPoints(int x, int y) const;
    ml::Vec2 fromTouch(float x, float y) const;

    GameApp& app_;
    ml::Input& input_;
    bool mouseDown_ = false;
    std::set<std::int64_t> fingers_;
};

// Whether the event asks the window to close.
bool isQuit(const SDL_Event& e);

}  // namespace mindlark
