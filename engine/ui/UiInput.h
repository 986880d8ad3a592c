// Routing of touches, typing and the wheel to the UI, in the scene's input phase:
//
//   scene.setInputHook([&scene] { ml::runInputPhase(scene); });
//
// Only the first finger drives the UI. It presses the topmost control under it (see HitTest.h)
// when it lands; lifting it over the same control clicks it. A press that starts in a scroll
// view and travels farther than a tap scrolls instead and clicks nothing. Touch positions are
// pixels of the render target; the main camera turns them into logical units (without a
// camera they are taken as logical units already).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace ml {

class Button;
class EventTrigger;
class InputField;
class Input;
class Scene;
class ScrollView;

// Starts the input frame (Input::beginFrame) and routes it to the UI.
void runInputPhase(Scene& scene);

// The control just pressed (set when it is pressed, before any of its handlers run); handlers
// shared by several controls read it. Null after a press on nothing.
GameObject* currentSelection(Scene& scene);
void setCurrentSelection(Scene& scene, GameObject* object);
// The input field that typing goes to, if any.
InputField* focusedInputField(Scene& scene);

// The UI's state for one scene. It lives on the scene's root object, so it goes with the scene.
class UiInput : public Component {
public:
    // Distance in logical units a finger may travel and still tap.
    static constexpr float kDragThreshold = 12;

    static UiInput& of(Scene& scene);

    // Routes this frame's input (Input::beginFrame has run) to the UI.
    void process(Input& input);

    GameObject* selection() const { return selection_.get(); }
    void setSelection(GameObject* object) { selection_ = object; }
    InputField* focused() const { return focused_.get(); }
    void focus(InputField* field);  // null: no field; the one losing focus ends its edit

private:
    void pressBegan(std::int64_t finger, Vec2 point);
    void pressMoved(Vec2 point);
    void pressEnded(Vec2 point);
    // Lets go of the pressed control without clicking it.
    void releasePress();
    void wheel(Vec2 point, float notches);
    void keyboard(const Input& input);
    Vec2 toLogical(Vec2 pixel);

    Ref<GameObject> selection_;
    Ref<InputField> focused_;

    bool driving_ = false;  // a finger is down and owns the UI
    std::int64_t finger_ = 0;
    Vec2 pressPoint_, lastPoint_;
    Ref<GameObject> pressed_;  // the control under the finger when it landed
    Ref<ScrollView> scroll_;   // the scroll view the press began in
    bool scrolling_ = false;
};

}  // namespace ml
