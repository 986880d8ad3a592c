/*
 * Turns gestures, typing and keys into input events, each followed by at least one frame, so the
 * game has answered one before the next arrives. Every frame goes through step(), which advances
 * the game, counts the frame and then calls the hook. Positions are converted to pixels at each
 * event, so a gesture follows the camera mapping of that moment.
 */
#include "app/Driver.h"

#include <algorithm>
#include <cmath>

#include "app/GameApp.h"
#include "engine/time/Clock.h"

namespace mindlark {

void Driver::step(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        app_.step(ml::kFixedStep);
        ++frames_;
        if (afterFrame_) afterFrame_();
    }
}

// 0.6 s makes 72 frames; less than half a frame rounds to none.
void Driver::wait(double seconds) { step(std::llround(seconds / ml::kFixedStep)); }

void Driver::tap(ml::Vec2 at) {
    const std::int64_t finger = newFinger();
    ml::Input& input = app_.input();
    input.fingerDown(finger, app_.logicalToPixels(at));
    // Without a frame here the press and the release would reach the game together.
    step();
    input.fingerUp(finger, app_.logicalToPixels(at));
    step();
}

void Driver::drag(ml::Vec2 from, ml::Vec2 to, double seconds) {
    // 0.25 s makes 30 moves, while 0.05 s would make 6 and is raised to 12. Landing and lifting
    // add a frame each.
    const long long frames = std::max<long long>(kMinDragFrames, std::llround(seconds / ml::kFixedStep));
    const std::int64_t finger = newFinger();
    ml::Input& input = app_.input();
    input.fingerDown(finger, app_.logicalToPixels(from));
    step();
    for (long long i = 1; i <= frames; ++i) {
        // Counting from 1 brings t to exactly 1, so the last move reaches the end before the
        // finger lifts there.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        input.fingerMove(finger, app_.logicalToPixels({std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)}));
        step();
    }
    input.fingerUp(finger, app_.logicalToPixels(to));
    step();
}

void Driver::twoFingerDrag(ml::Vec2 fromA, ml::Vec2 toA, ml::Vec2 fromB, ml::Vec2 toB, double seconds) {
    const long long frames = std::max<long long>(kMinDragFrames, std::llround(seconds / ml::kFixedStep));
    const std::int64_t a = newFinger(), b = newFinger();
    ml::Input& input = app_.input();
    input.fingerDown(a, app_.logicalToPixels(fromA));
    input.fingerDown(b, app_.logicalToPixels(fromB));
    step();
    const auto along = [](ml::Vec2 from, ml::Vec2 to, float t) {
        return ml::Vec2{std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
    };
    for (long long i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        input.fingerMove(a, app_.logicalToPixels(along(fromA, toA, t)));
        input.fingerMove(b, app_.logicalToPixels(along(fromB, toB, t)));
        step();
    }
    input.fingerUp(a, app_.logicalToPixels(toA));
    input.fingerUp(b, app_.logicalToPixels(toB));
    step();
}

void Driver::wheel(float notches) {
    app_.input().wheel(notches);
    step();
}

void Driver::type(std::string text) {
    app_.input().textTyped(std::move(text));
    step();
}

void Driver::key(ml::Input::Key key) {
    app_.input().keyPressed(key);
    step();
}

}  // namespace mindlark
