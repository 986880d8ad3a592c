// Mouse events as the desktop window receives them, in pixels, made from points on the game's
// logical screen.
#pragma once

#include <SDL2/SDL_events.h>

#include "app/GameApp.h"

namespace mindlark::test {

// A motion, or a left-button press or release, at `logical`.
inline SDL_Event mouseEvent(GameApp& app, Uint32 type, ml::Vec2 logical) {
    const ml::Vec2 p = app.logicalToPixels(logical);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(p.x);
        e.motion.y = static_cast<Sint32>(p.y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(p.y);
    }
    return e;
}

}  // namespace mindlark::test
