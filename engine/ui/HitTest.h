// Where a point of the logical screen lands in the UI. The search runs in reverse draw order
// (children over parents, later siblings over earlier), skips inactive objects, and does not
// look into a scroll view's content outside its viewport, so what is hidden cannot be pressed.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace ml {

class Scene;

// The object's first component of type C that is alive and enabled.
template <class C>
C* enabledComponent(const GameObject& object) {
    for (auto& c : object.components())
        if (auto* t = dynamic_cast<C*>(c.get()); t && c->alive() && c->enabled()) return t;
    return nullptr;
}

// Whether the object's rectangle, placed by `world` (its world matrix), covers `point`.
// A rectangle squeezed flat covers nothing.
bool rectContains(const GameObject& object, const Affine& world, Vec2 point);

// The topmost active object whose rectangle covers `point` and for which `accept` holds.
GameObject* topmostAt(Scene& scene, Vec2 point, bool (*accept)(const GameObject&));

// Objects that catch touches: enabled Buttons with raycast, InputFields, EventTriggers, and
// Graphics with raycast on.
bool catchesTouches(const GameObject& object);
// The topmost object that catches touches at `point`; what lies under it gets nothing.
GameObject* touchTargetAt(Scene& scene, Vec2 point);
// The control a press on `hit` goes to: the nearest of `hit` and its ancestors with an enabled
// Button, InputField or EventTrigger. Null when the press is swallowed by a plain graphic.
GameObject* controlFor(GameObject* hit);

}  // namespace ml
