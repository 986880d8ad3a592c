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

void Driver::wait(double seconds) { step(std::llround(seconds / ml::kFixedStep)); }

void Driver::tap(ml::Vec2 at) {
    const std::int64_t finger = newFinger();
    ml::Input& input = app_.input();
    input.fingerDown(finger, app_.logicalToPixels(at));
    step();
    input.fingerUp(finger, app_.logicalToPixels(at));
    step();
}

void Driver::drag(ml::Vec2 from, ml::Vec2 to, double seconds) {
    const long long frames = std::max<long long>(kMinDragFrames, std::llround(seconds / ml::kFixedStep));
    const std::int64_t finger = newFinger();
    ml::Input& input = app_.input();
    input.fingerDown(finger, app_.logicalToPixels(from));
    step();
    for (long long i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        input.fingerMove(finger, app_.logicalToPixels({std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)}));
        step();
    }
    input.fingerUp(finger, app_.logicalToPixels(to));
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
