/*
 * Reads the touches once per update and picks a handler by their number: none clears the summary,
 * one drives the drag statuses, two drive zoom and pan. The results stay in public fields, which
 * others can reach through the static instance. Zoom and pan compare the fingers with where the
 * previous two-finger frame left them.
 */
#include "input/InputController.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"

namespace mindlark {

InputController* InputController::instance = nullptr;
mindlark::Event<> InputController::Event;

void InputController::start() {
    scene().services().frameRate.setTarget(120);
    instance = this;
}

void InputController::onDestroy() {
    // A controller started later may have taken over instance already, and the end of an older one
    // must not clear it.
    if (instance == this) instance = nullptr;
}

void InputController::update() {
    const ml::Input* input = scene().services().input;
    // Without an input service the frame counts as having no touches.
    const int count = input ? input->touchCount() : 0;
    if (count == 0) noTouch();
    else if (count == 1) oneTouch(input->touch(0));
    else if (count == 2) twoTouches(input->touch(0), input->touch(1));
    // Three or more fingers freeze the summary until the count drops.
}

void InputController::noTouch() {
    currentStatus = CurrentStatus::NoFinger;
    underLyingObject.reset();
    FingerMeanPosition = {kNowhere, kNowhere, kNowhere};
}

void InputController::oneTouch(const ml::Touch& touch) {
    auto flattened = [this](ml::Vec2 screen) {
        ml::Vec3 p = ml::screenToWorld(scene(), screen);
        p.z = 0;
        return p;
    };
    switch (touch.phase) {
        case ml::TouchPhase::Began:
            currentStatus = CurrentStatus::DraggingStart;
            FingerMeanPosition = flattened(touch.position);
            // The object is picked only when the finger lands, so a drag keeps it while passing
            // over others.
            underLyingObject = ml::objectUnder(scene(), scene().services().input->pointerPosition());
            break;
        case ml::TouchPhase::Stationary:
        case ml::TouchPhase::Moved:
            FingerMeanPosition = flattened(touch.position);
            currentStatus = CurrentStatus::Dragging;
            break;
        case ml::TouchPhase::Ended:
            FingerMeanPosition = flattened(touch.position);
            currentStatus = CurrentStatus::DraggingEnd;
            break;
        case ml::TouchPhase::Canceled:
            break;
    }
}

void InputController::twoTouches(const ml::Touch& touch0, const ml::Touch& touch1) {
    const ml::Vec3 p0 = ml::screenToWorld(scene(), touch0.position);
    const ml::Vec3 p1 = ml::screenToWorld(scene(), touch1.position);
    auto either = [&](ml::TouchPhase phase) { return touch0.phase == phase || touch1.phase == phase; };

    if (touch1.phase == ml::TouchPhase::Began) {
        // A second finger ends a drag in progress before the object under the midpoint replaces
        // the dragged one.
        if (underLyingObject && currentStatus != CurrentStatus::NoFinger) currentStatus = CurrentStatus::DraggingEnd;
        ZoomingFactor = 0;
        PanningFactor = {};
        const ml::Vec2 middle = (touch0.position + touch1.position) * 0.5f;
        FingerMeanPosition = ml::screenToWorld(scene(), middle);
        underLyingObject = ml::objectUnder(scene(), middle);
    } else if (either(ml::TouchPhase::Moved)) {
        const ml::Vec3 last0 = LastFinger0Position, last1 = LastFinger1Position;
        // Single-precision ratios on purpose: a zero difference makes the ratio infinite (its sign
        // counts) or not a number (neither below nor at or above zero).
        const float rx = (p0.x - last0.x) / (p1.x - last1.x);
        // A negative ratio means the fingers moved in opposite directions on that axis; y is tried
        // only when x shows no zoom.
        bool zoom = rx < 0;
        float ry = 0;
        if (!zoom) {
            ry = (p0.y - last0.y) / (p1.y - last1.y);
            zoom = ry < 0;
        }
        if (zoom) {
            currentStatus = CurrentStatus::Zooming;
            // Spreading from 3 to 5 units apart gives 2; pinching back gives -2.
            ZoomingFactor = ml::distance(p0, p1) - ml::distance(last0, last1);
        } else if (rx >= 0 && ry >= 0) {
            // The pan is how far the midpoint between the fingers moved.
            PanningFactor = (p0 + p1) / 2 - (last0 + last1) / 2;
        }
    } else if (either(ml::TouchPhase::Ended)) {
        ZoomingFactor = 0;
        PanningFactor = {};
    }
    // Stored on the landing frame too, so the first move is measured from there and does not jump.
    LastFinger0Position = p0;
    LastFinger1Position = p1;
}

}  // namespace mindlark
