/*
 * Turns single-finger touches into picking up, carrying and releasing one object. A touch that
 * begins sets SnappedElement, later frames move that object, and the end of the touch passes it to
 * the virtual release before clearing it. Derived puzzles override release and use glide to send
 * the object on its way.
 */
#include "puzzles/DragLoop.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiInput.h"

namespace mindlark {

namespace {
constexpr float kGlideSeconds = 0.2f;
}  // namespace

void DragFrame::update() {
    const ml::Input* input = scene().services().input;
    if (!input || input->touchCount() != 1) return;
    const ml::Touch& touch = input->touch(0);
    switch (touch.phase) {
        case ml::TouchPhase::Ended:
        // A touch cancelled by the system is treated like a lifted finger, so the object still
        // reaches its release rule.
        case ml::TouchPhase::Canceled:
            if (ml::GameObject* held = SnappedElement.get())
                if (auto* props = held->getComponent<Properties>()) release(*held, *props, touch.position);
            SnappedElement.reset();
            return;
        case ml::TouchPhase::Began:
            pickUp(touch.position);
            return;
        case ml::TouchPhase::Moved:
        case ml::TouchPhase::Stationary:
            break;
    }
    ml::GameObject* held = SnappedElement.get();
    const Properties* props = held ? held->getComponent<Properties>() : nullptr;
    // An object that is not Draggable is still picked up and released; it just does not follow the
    // finger.
    if (!props || !props->Draggable) return;
    // With the object at pixel (100, 200) and the touch at (110, 205), offset is (10, 5); a finger
    // at (150, 205) then puts the object at (140, 200).
    const ml::Vec2 point = drag_.grabOffset ? touch.position - offset : touch.position;
    held->setWorldPosition(canvasPointUnder(point));
}

void DragFrame::release(ml::GameObject&, Properties&, ml::Vec2) {}

void DragFrame::pickUp(ml::Vec2 pixel) {
    if (drag_.grabOffset) offset = {};
    ml::GameObject* hit = ml::objectUnder(scene(), pixel);
    if (!hit || !hit->getComponent<Properties>()) {
        SnappedElement.reset();
        return;
    }
    if (drag_.grabOffset) {
        const ml::Vec3 at = hit->worldPosition();
        const ml::Camera* camera = ml::mainCamera(scene());
        // Without a main camera the world position is taken as pixels.
        offset = pixel - (camera ? camera->worldToScreen(at) : at).xy();
    }
    SnappedElement = hit;
    play(drag_.pickUp);
    // Nothing in this class switches the collider back on; that is left to the release override.
    if (drag_.colliderOffWhileHeld)
        if (auto* collider = hit->getComponent<ml::BoxCollider2D>()) collider->setEnabled(false);
}

ml::Vec3 DragFrame::canvasPointUnder(ml::Vec2 pixel) {
    const ml::Canvas* plane = canvas.get();
    const ml::Camera* camera = plane && plane->camera ? plane->camera->getComponent<ml::Camera>() : nullptr;
    const ml::Vec3 seen = ml::screenToWorld(scene(), pixel, camera);
    if (!plane) {
        // This runs on every frame of a drag, so the flag limits the complaint to once per puzzle.
        if (!toldNoCanvas_) complain("has no canvas to drag in; held objects move in the plane z = 0");
        toldNoCanvas_ = true;
        return {seen.x, seen.y, 0};
    }
    // The view looks straight along z, so the canvas plane lies right under the point, at the
    // canvas's own depth.
    return {seen.x, seen.y, plane->gameObject().worldPosition().z};
}

// The tween is returned so that callers can attach work to its completion.
ml::Tween DragFrame::glide(ml::GameObject& object, ml::Vec3 to) { return scene().tweens().move(object, to, kGlideSeconds); }

}  // namespace mindlark
