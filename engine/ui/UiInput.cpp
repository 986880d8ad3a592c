/*
 * Turns a frame's touches, wheel and keystrokes into calls on buttons, text fields, event triggers
 * and scroll views. process first drops a focus or press whose object has gone away, then follows
 * the driving finger, then the wheel, then the keyboard. A press runs through pressBegan,
 * pressMoved and pressEnded, which share pressed_, scroll_ and scrolling_; releasePress is the way
 * out without a click. Handlers may destroy objects, so what is kept between frames is held in
 * Refs.
 */
#include "engine/ui/UiInput.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

// Handlers may edit the list they were called from; they run from a copy.
void invokeAll(const Bindings& bindings) {
    if (bindings.empty()) return;
    const Bindings copy = bindings;
    for (const Binding& b : copy) b.invoke();
}

bool hasScrollView(const GameObject& o) { return enabledComponent<ScrollView>(o) != nullptr; }

bool isAncestorOf(const GameObject& ancestor, const GameObject* o) {
    for (; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// The walk stops before an object without a parent, so a scroll view on the scene's root is not
// found.
ScrollView* nearestScrollView(GameObject* o) {
    for (; o && o->parent(); o = o->parent())
        if (auto* view = enabledComponent<ScrollView>(*o)) return view;
    return nullptr;
}

// The scroll view a press at `point` belongs to: the nearest one around what it hit. A press
// that hit nothing, or only a graphic behind the view (the panel it sits on, seen through the
// gaps between its rows), belongs to the topmost view under the point.
ScrollView* scrollViewFor(Scene& scene, GameObject* hit, Vec2 point) {
    if (ScrollView* view = nearestScrollView(hit)) return view;
    GameObject* under = topmostAt(scene, point, hasScrollView);
    // A hit that does not contain the view covers it from another branch, such as a dialog over a
    // list, and the list must not scroll through it.
    if (!under || (hit && !isAncestorOf(*hit, under))) return nullptr;
    return enabledComponent<ScrollView>(*under);
}

GameObject* controlAt(Scene& scene, Vec2 point) { return controlFor(touchTargetAt(scene, point)); }

}  // namespace

UiInput& UiInput::of(Scene& scene) {
    if (auto* existing = scene.root().getComponent<UiInput>()) return *existing;
    return scene.root().addComponent<UiInput>();
}

void runInputPhase(Scene& scene) {
    Input* input = scene.services().input;
    if (!input) return;
    input->beginFrame();
    UiInput::of(scene).process(*input);
}

GameObject* currentSelection(Scene& scene) { return UiInput::of(scene).selection(); }
void setCurrentSelection(Scene& scene, GameObject* object) { UiInput::of(scene).setSelection(object); }
InputField* focusedInputField(Scene& scene) { return UiInput::of(scene).focused(); }

void UiInput::focus(InputField* field) {
    // onEndEdit may destroy the field about to get the focus, so it is held in a Ref and read
    // again afterwards. The old field is unfocused before its handlers run, so they already see no
    // focused field.
    Ref<InputField> next(field);
    if (InputField* old = focused_.get(); old && old != field) {
        old->focused_ = false;
        focused_.reset();
        invokeAll(old->onEndEdit);
    }
    if (InputField* f = next.get()) {
        focused_ = f;
        f->focused_ = true;
    }
}

Vec2 UiInput::toLogical(Vec2 pixel) {
    const Camera* camera = mainCamera(scene());
    return camera ? camera->screenToWorld({pixel.x, pixel.y, 0}).xy() : pixel;
}

void UiInput::process(Input& input) {
    // A field that was hidden or switched off loses the focus silently: onEndEdit does not run
    // here, unlike in focus().
    if (InputField* f = focused_.get(); f && (!f->isActiveAndEnabled() || !f->interactable)) {
        f->focused_ = false;
        focused_.reset();
    }

    // A control that went away while pressed lets go; it is not clicked even if it returns.
    if (GameObject* p = pressed_.get(); p && !p->activeInHierarchy()) releasePress();

    const auto& touches = input.touches();
    if (driving_) {
        const Touch* mine = nullptr;
        for (const Touch& t : touches)
            if (t.fingerId == finger_) mine = &t;
        // A finger missing from the list counts as cancelled, or driving_ would stay set and block
        // later presses.
        if (!mine || mine->phase == TouchPhase::Canceled) {
            releasePress();
            driving_ = false;
        } else if (mine->phase == TouchPhase::Ended) {
            pressEnded(toLogical(mine->position));
        } else if (mine->phase == TouchPhase::Moved) {
            pressMoved(toLogical(mine->position));
        }
    }
    // A press may begin in the frame the last one ended: with finger 1 Ended and finger 2 Began,
    // finger 2 takes over. With finger 2 Stationary the loop breaks and the UI waits for a new
    // landing.
    if (!driving_)
        for (const Touch& t : touches) {
            // A finger that landed while another was down stays out of the UI.
            if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) break;
            if (t.phase == TouchPhase::Began) {
                pressBegan(t.fingerId, toLogical(t.position));
                break;
            }
        }

    if (input.wheelThisFrame() != 0) wheel(toLogical(input.pointerPosition()), input.wheelThisFrame());
    keyboard(input);
}

void UiInput::pressBegan(std::int64_t finger, Vec2 point) {
    driving_ = true;
    finger_ = finger;
    pressPoint_ = lastPoint_ = point;
    scrolling_ = false;
    GameObject* hit = touchTargetAt(scene(), point);
    GameObject* control = controlFor(hit);
    pressed_ = control;
    scroll_ = scrollViewFor(scene(), hit, point);
    selection_ = control;

    InputField* field = control ? enabledComponent<InputField>(*control) : nullptr;
    // A press on anything but a usable field takes the focus away, and the onEndEdit handlers this
    // runs may destroy the control. That is why pressed_, not the raw pointer, is tested next.
    focus(field && field->interactable ? field : nullptr);

    if (!pressed_) return;
    if (auto* b = enabledComponent<Button>(*control); b && b->interactable) b->pressed_ = true;
    if (auto* trigger = enabledComponent<EventTrigger>(*control)) {
        invokeAll(trigger->pointerEnter);
        if (pressed_) invokeAll(trigger->pointerDown);
    }
}

void UiInput::pressMoved(Vec2 point) {
    ScrollView* view = scroll_.get();
    // Exactly 12 units from the press point is still a tap: from (100, 100) to (100, 112) nothing
    // scrolls, while at (100, 113) an unscaled view moves by 13.
    const bool startsScrolling = view && !scrolling_ && distance({point.x, point.y, 0}, {pressPoint_.x, pressPoint_.y, 0}) > kDragThreshold;
    if (startsScrolling) {
        scrolling_ = true;
        releasePress();
    }
    if (scrolling_ && view) {
        // From the press point on the first step, so the content stays under the finger.
        const Vec2 moved = point - (startsScrolling ? pressPoint_ : lastPoint_);
        // The finger's travel is in logical units and scrollBy gets the view's own, so in a view
        // scaled by 2 a move of 10 scrolls by 5. A view scaled to zero has no inverse and is
        // skipped.
        const Affine world = view->gameObject().worldMatrix();
        if (world.determinant() != 0) view->scrollBy(world.inverse().applyVector(moved).y);
    } else if (GameObject* control = pressed_.get()) {
        if (auto* b = control->getComponent<Button>())
            b->pressed_ = b->interactable && b->enabled() && controlAt(scene(), point) == control;
    }
    lastPoint_ = point;
}

void UiInput::pressEnded(Vec2 point) {
    driving_ = false;
    scroll_.reset();
    if (scrolling_) {
        scrolling_ = false;
        return;
    }
    GameObject* control = pressed_.get();
    pressed_.reset();
    if (!control) return;
    Button* button = control->getComponent<Button>();
    if (button) button->pressed_ = false;
    // Tested before pointerUp runs, as its handlers may move or hide what is under the finger.
    const bool over = controlAt(scene(), point) == control;
    Ref<EventTrigger> trigger = enabledComponent<EventTrigger>(*control);
    if (trigger) invokeAll(trigger->pointerUp);
    // The button's state is read after pointerUp, so a handler that disables it there prevents the
    // click.
    if (over && button && button->isActiveAndEnabled() && button->interactable) {
        selection_ = control;
        invokeAll(button->onClick);
        if (!button->listeners.empty()) {
            const auto listeners = button->listeners;
            for (const auto& listener : listeners)
                if (listener) listener();
        }
    }
    if (trigger) invokeAll(trigger->pointerExit);
}

void UiInput::releasePress() {
    GameObject* control = pressed_.get();
    // Cleared before the handlers run, so a nested call finds no press and does not send pointerUp
    // twice.
    pressed_.reset();
    if (!control) return;
    if (auto* b = control->getComponent<Button>()) b->pressed_ = false;
    if (Ref<EventTrigger> trigger = enabledComponent<EventTrigger>(*control)) {
        invokeAll(trigger->pointerUp);
        if (trigger) invokeAll(trigger->pointerExit);
    }
}

void UiInput::wheel(Vec2 point, float notches) {
    if (ScrollView* view = scrollViewFor(scene(), touchTargetAt(scene(), point), point))
        view->scrollBy(notches * view->wheelStep);
}

void UiInput::keyboard(const Input& input) {
    if (!focused_) return;
    // Text goes in before keys are handled, so characters typed in the same frame as Return are
    // part of what is submitted.
    for (const std::string& text : input.typedThisFrame())
        if (InputField* f = focused_.get()) f->insert(text);
    for (Input::Key key : input.keysThisFrame()) {
        InputField* f = focused_.get();
        // Escape or a submit handler can take the focus away, which drops the rest of the frame's
        // keys.
        if (!f) return;
        switch (key) {
            case Input::Key::BackSpace: f->backspace(); break;
            case Input::Key::Return: {
                Ref<InputField> field(f);
                invokeAll(f->onSubmit);
                if (field) {
                    const auto listeners = field->submitListeners;
                    for (const auto& listener : listeners)
                        if (listener) listener();
                }
                // As in a desktop form, the field keeps the keyboard: after a wrong answer the next
                // try is typed straight in. A field that the submit put away loses it next frame.
                break;
            }
            case Input::Key::Escape: focus(nullptr); break;
            case Input::Key::F11: break;
        }
    }
}

}  // namespace ml
