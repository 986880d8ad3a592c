// The touches of this frame and the pointer position, in pixels of the render target.
//
// Sources feed raw events (the mouse as one finger, SDL touch fingers, scripts); beginFrame()
// turns what happened since the last frame into this frame's touch list with phases:
// Began on the frame a finger lands, Moved in a frame it moved, Stationary otherwise, Ended on
// the frame it lifts (then it is gone), Canceled when the system takes it away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ml {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Raw events, in the order they happened. A finger id is any number unique among fingers down.
    void fingerDown(std::int64_t id, Vec2 pixel);
    void fingerMove(std::int64_t id, Vec2 pixel);
    void fingerUp(std::int64_t id, Vec2 pixel);
    void fingerCancel(std::int64_t id);
    // The pointer moved with no finger down: a mouse hovering. It makes no touch; it only says
    // where the pointer is, which is where the wheel scrolls.
    void pointerMoved(Vec2 pixel) { hover_ = pixel; }
    // Keyboard text and keys for the focused input field.
    void textTyped(std::string utf8) { typed_.push_back(std::move(utf8)); }
    enum class Key { Return, BackSpace, Escape, F11 };
    void keyPressed(Key k) { keys_.push_back(k); }
    // The mouse wheel, in notches (positive: content moves down/away from the user).
    void wheel(float notches) { wheel_ += notches; }

    // Called once at the start of each frame.
    void beginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    // Follows the first finger, else the hovering mouse; stays where it was last seen.
    Vec2 pointerPosition() const { return pointer_; }
    const std::vector<std::string>& typedThisFrame() const { return typedFrame_; }
    const std::vector<Key>& keysThisFrame() const { return keysFrame_; }
    float wheelThisFrame() const { return wheelFrame_; }

private:
    struct Finger {
        std::int64_t id;
        Vec2 position;
        bool landed = false;   // down since the last frame
        bool moved = false;    // moved since the last frame
        bool lifted = false;   // up since the last frame
        bool canceled = false;
    };
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Vec2 pointer_{-1, -1};
    std::optional<Vec2> hover_;  // where the mouse hovered to since the last frame
    std::vector<std::string> typed_, typedFrame_;
    std::vector<Key> keys_, keysFrame_;
    float wheel_ = 0, wheelFrame_ = 0;
};

}  // namespace ml
