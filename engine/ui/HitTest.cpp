/*
 * Finds the object under a point by walking the tree depth first, composing world matrices on the
 * way down and testing the point in each object's own box. When the predicate refuses a covered
 * object, the search goes on to what lies beneath. A second step climbs from the object found to
 * the nearest control.
 */
#include "engine/ui/HitTest.h"

#include "engine/core/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

GameObject* search(GameObject& o, const Affine& parentWorld, Vec2 point, bool (*accept)(const GameObject&)) {
    if (!o.activeSelf() || !o.alive()) return nullptr;
    const Affine world = parentWorld * o.localMatrix();
    const bool inside = o.rect() && rectContains(o, world, point);
    // Only an enabled scroll view cuts off its children; elsewhere a child that sticks out of its
    // parent is still found.
    if (inside || !enabledComponent<ScrollView>(o)) {
        const auto& kids = o.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (GameObject* hit = search(**it, world, point, accept)) return hit;
    }
    return inside && accept(o) ? &o : nullptr;
}

bool isControl(const GameObject& o) {
    return enabledComponent<Button>(o) || enabledComponent<InputField>(o) || enabledComponent<EventTrigger>(o);
}

}  // namespace

bool rectContains(const GameObject& object, const Affine& world, Vec2 point) {
    if (world.determinant() == 0) return false;
    const Vec2 p = world.inverse().apply(point);
    const GameObject::Box b = object.localBox();
    // The far edges are excluded, so where two boxes meet the shared edge belongs to one of them.
    return p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h;
}

GameObject* topmostAt(Scene& scene, Vec2 point, bool (*accept)(const GameObject&)) {
    return search(scene.root(), {}, point, accept);
}

bool catchesTouches(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->raycast) return true;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycast) return true;
        if (dynamic_cast<const InputField*>(c.get()) || dynamic_cast<const EventTrigger*>(c.get())) return true;
    }
    return false;
}

GameObject* touchTargetAt(Scene& scene, Vec2 point) { return topmostAt(scene, point, catchesTouches); }

GameObject* controlFor(GameObject* hit) {
    // The climb ends before the root, which has no parent and is never returned.
    for (GameObject* o = hit; o && o->parent(); o = o->parent())
        if (isControl(*o)) return o;
    return nullptr;
}

}  // namespace ml
