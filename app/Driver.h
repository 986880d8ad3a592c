// Plays the game as a player would, on the virtual clock: fixed frames of 1/120 s, one finger
// for taps and drags fed through ml::Input in target pixels, typing and keys. Scripts, and any
// other automatic player, go through this rather than calling handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace mindlark {

class GameApp;

class Driver {
public:
    // A drag lasts at least this many frames, so the game sees it move.
    static constexpr int kMinDragFrames = 12;

    explicit Driver(GameApp& app) : app_(app) {}

    // Called after every frame this driver steps (the window shows it there).
    void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

    void step(long long frames = 1);
    // As many frames as fit in `seconds`, rounded to the nearest frame.
    void wait(double seconds);
    // Positions in logical units, top-left origin.
    void tap(ml::Vec2 at);
    void drag(ml::Vec2 from, ml::Vec2 to, double seconds);
    // Two fingers land together, each moves straight to its end over `seconds`, both lift.
    void twoFingerDrag(ml::Vec2 fromA, ml::Vec2 toA, ml::Vec2 fromB, ml::Vec2 toB, double seconds);
    // Mouse wheel notches (positive: content moves away from the user).
    void wheel(float notches);
    void type(std::string text);
    void key(ml::Input::Key key);

    long long framesStepped() const { return frames_; }

private:
    std::int64_t newFinger() { return nextFinger_++; }

    GameApp& app_;
    std::function<void()> afterFrame_;
    std::int64_t nextFinger_ = 1;
    long long frames_ = 0;
};

}  // namespace mindlark
