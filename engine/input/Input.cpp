/*
 * Collects raw finger, key and wheel events and turns them into one frame's view at each
 * beginFrame(). A finger's flags record what happened since the last frame; beginFrame() picks one
 * phase from them and drops fingers that ended or were canceled.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace ml {

void Input::fingerDown(std::int64_t id, Vec2 pixel) {
    // A finger that lands and lifts between two frames still shows as Began, then Ended.
    fingers_.push_back({id, pixel, true, false, false, false});
}

void Input::fingerMove(std::int64_t id, Vec2 pixel) {
    // A lifted finger may still wait here for its Ended frame, so a new finger that reuses the id
    // must not move it.
    for (auto& f : fingers_)
        if (f.id == id && !f.lifted && !f.canceled) {
            if (!(f.position == pixel)) f.moved = true;
            f.position = pixel;
        }
}

void Input::fingerUp(std::int64_t id, Vec2 pixel) {
    for (auto& f : fingers_)
        if (f.id == id && !f.lifted && !f.canceled) {
            if (!(f.position == pixel)) f.moved = true;
            f.position = pixel;
            f.lifted = true;
        }
}

void Input::fingerCancel(std::int64_t id) {
    for (auto& f : fingers_)
        if (f.id == id && !f.lifted) f.canceled = true;
}

void Input::beginFrame() {
    touches_.clear();
    std::vector<Finger> keep;
    for (auto& f : fingers_) {
        Touch t{f.id, f.position, TouchPhase::Stationary};
        if (f.landed) {
            t.phase = TouchPhase::Began;
            f.landed = false;
            // A finger that also lifted before this frame ends on the next one.
            keep.push_back(f);
            // Began already carries the latest position, so the move must not be reported again.
            keep.back().moved = false;
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
        } else if (f.lifted) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
            f.moved = false;
            keep.push_back(f);
        }
        touches_.push_back(t);
    }
    fingers_ = std::move(keep);
    if (!touches_.empty()) pointer_ = touches_.front().position;
    else if (hover_) pointer_ = *hover_;
    hover_.reset();
    typedFrame_ = std::move(typed_);
    // A moved-from vector has no promised contents, so it is cleared before new text comes in.
    typed_.clear();
    keysFrame_ = std::move(keys_);
    keys_.clear();
    wheelFrame_ = wheel_;
    wheel_ = 0;
}

}  // namespace ml
