#include "puzzles/DragLoop.h"

#include <algorithm>

#include "engine/core/Contrast.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiInput.h"

namespace mindlark {

namespace {
constexpr float kGlideSeconds = 0.2f;
}  // namespace

void tintOptionText(ml::GameObject& option, ml::Color colour) {
    // A tint too light to read on the cream ground (the pure green of a chosen option) gets an
    // ink outline; the outline also tells chosen from unchosen to eyes that mix red and green.
    constexpr ml::Color kCream{1, 0.973f, 0.906f, 1}, kInk{0.149f, 0.196f, 0.22f, 1};
    constexpr float kLargeTextContrast = 3, kOutlineShareOfSize = 0.045f, kThinnestOutline = 2;
    ml::Text* text = option.getComponent<ml::Text>();
    if (!text) text = option.getComponentInChildren<ml::Text>(true);
    if (!text) return;
    text->color = colour;
    const bool outlined = ml::contrastRatio(colour, kCream) < kLargeTextContrast;
    text->outlineColor = outlined ? kInk : ml::Color{0, 0, 0, 0};
    text->outlineWidth = outlined ? std::max(kThinnestOutline, text->fontSize * kOutlineShareOfSize) : 0;
}

void DragFrame::judgePressedOption(const std::optional<ml::Color>& rightTextColour) {
    ml::GameObject* option = ml::currentSelection(scene());
    if (!option) {
        complain("an option was pressed but the UI holds no selection");
        return;
    }
    const Properties* props = option->getComponent<Properties>();
    if (!props) {
        complain("the option \"" + option->name + "\" has no Properties to say whether it is right");
        return;
    }
    if (props->NeedsToBeSelected) {
        if (rightTextColour) tintOptionText(*option, *rightTextColour);
        rightAnswer(option);
    } else {
        wrongAnswer(option);
    }
}

void DragFrame::update() {
    if (!drag_.runs) return;
    const ml::Input* input = scene().services().input;
    if (!input || input->touchCount() != 1) return;
    const ml::Touch& touch = input->touch(0);
    switch (touch.phase) {
        case ml::TouchPhase::Ended:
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
    if (!props || !props->Draggable) return;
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
        offset = pixel - (camera ? camera->worldToScreen(at) : at).xy();
    }
    SnappedElement = hit;
    play(drag_.pickUp);
    if (drag_.colliderOffWhileHeld)
        if (auto* collider = hit->getComponent<ml::BoxCollider2D>()) collider->setEnabled(false);
}

ml::Vec3 DragFrame::canvasPointUnder(ml::Vec2 pixel) {
    const ml::Canvas* plane = canvas.get();
    const ml::Camera* camera = plane && plane->camera ? plane->camera->getComponent<ml::Camera>() : nullptr;
    const ml::Vec3 seen = ml::screenToWorld(scene(), pixel, camera);
    if (!plane) {
        if (!toldNoCanvas_) complain("has no canvas to drag in; held objects move in the plane z = 0");
        toldNoCanvas_ = true;
        return {seen.x, seen.y, 0};
    }
    // The view looks straight along z, so the canvas plane lies right under the point, at the
    // canvas's own depth.
    return {seen.x, seen.y, plane->gameObject().worldPosition().z};
}

ml::Tween DragFrame::glide(ml::GameObject& object, ml::Vec3 to) { return scene().tweens().move(object, to, kGlideSeconds); }

}  // namespace mindlark
