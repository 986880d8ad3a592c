/*
 * Finds the collider under a point or along a ray, and converts between screen pixels and world
 * units through a camera. visit() walks the active tree, carrying the world matrix down, and
 * brings the query into the collider's own units, so a turned or scaled box is tested as an
 * upright one. objectUnder() joins the two halves: the camera's ray points along z, so its 2D
 * direction is zero and the cast becomes a point query.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"

namespace ml {

namespace {

struct LocalBox {
    Vec2 centre, half;
};

// The object's rectangle gives only the centre; the extent is the collider's own size, a negative
// one counted as positive. A rectangle with x -50 and w 100, with offset 10, puts the centre at
// 10.
LocalBox boxOf(const BoxCollider2D& c) {
    const GameObject::Box b = c.gameObject().localBox();
    return {{b.x + b.w / 2 + c.offset.x, b.y + b.h / 2 + c.offset.y}, {std::fabs(c.size.x) / 2, std::fabs(c.size.y) / 2}};
}

bool usable(const BoxCollider2D& c) { return c.alive() && c.enabled(); }

// Where the ray (in the collider's own units) enters the box: the smallest t ≥ 0, or none.
// Affine maps keep a line's parameter, so t is the same in world units.
std::optional<float> entry(const LocalBox& box, Vec2 origin, Vec2 direction) {
    // t0 starts at 0, so an origin inside the box gives 0 and a box behind the ray gives none.
    // With half 5, origin -20 and direction 2 on an axis, near is 7.5 and far is 12.5.
    float t0 = 0, t1 = std::numeric_limits<float>::infinity();
    const float o[2] = {origin.x - box.centre.x, origin.y - box.centre.y};
    const float d[2] = {direction.x, direction.y};
    const float h[2] = {box.half.x, box.half.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A zero component cannot be divided by: the ray keeps its place on this axis, so it
        // either stays within the box's band or misses.
        if (d[axis] == 0) {
            if (std::fabs(o[axis]) > h[axis]) return std::nullopt;
            continue;
        }
        float near = (-h[axis] - o[axis]) / d[axis], far = (h[axis] - o[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return std::nullopt;
    }
    return t0;
}

struct Cast {
    Vec2 origin, direction;
    bool alongRay;
    BoxCollider2D* best = nullptr;
    float bestT = std::numeric_limits<float>::infinity();
};

// Visits in reverse draw order, so among equal hits the topmost is found first.
bool visit(GameObject& o, const Affine& parentWorld, Cast& cast) {
    if (!o.activeSelf() || !o.alive()) return false;
    const Affine world = parentWorld * o.localMatrix();
    const auto& kids = o.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (visit(**it, world, cast)) return true;
    // inverse() of a flattened matrix is all zeros and would send every point to the local origin,
    // a false hit for a box around it.
    if (world.determinant() == 0) return false;
    const auto& parts = o.components();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        auto* collider = dynamic_cast<BoxCollider2D*>(it->get());
        if (!collider || !usable(*collider)) continue;
        const Affine toLocal = world.inverse();
        const LocalBox box = boxOf(*collider);
        const auto t = entry(box, toLocal.apply(cast.origin), toLocal.applyVector(cast.direction));
        if (!t || !(*t < cast.bestT)) continue;
        cast.best = collider;
        cast.bestT = *t;
        if (!cast.alongRay) return true;  // a point query: the topmost one is the answer
    }
    // A hit along a ray does not stop the walk, since a collider visited later may be nearer;
    // cast.best holds the result.
    return false;
}

}  // namespace

bool BoxCollider2D::contains(Vec2 worldPoint) const {
    const Affine world = gameObject().worldMatrix();
    if (world.determinant() == 0) return false;
    const LocalBox box = boxOf(*this);
    const Vec2 p = world.inverse().apply(worldPoint);
    return std::fabs(p.x - box.centre.x) <= box.half.x && std::fabs(p.y - box.centre.y) <= box.half.y;
}

GameObject* RaycastHit::object() const { return collider ? &collider->gameObject() : nullptr; }

std::optional<RaycastHit> raycast2D(Scene& scene, Vec2 origin, Vec2 direction) {
    Cast cast{origin, direction, direction.x != 0 || direction.y != 0};
    visit(scene.root(), {}, cast);
    if (!cast.best) return std::nullopt;
    return RaycastHit{cast.best};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    const Vec2 p = viewToPixels.inverse().apply(screen.xy());
    return {p.x, p.y, screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    const Vec2 p = viewToPixels.apply(world.xy());
    return {p.x, p.y, world.z};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 w = screenToWorld({screen.x, screen.y, 0});
    return {{w.x, w.y, gameObject().worldPosition().z}, {0, 0, 1}};
}

namespace {
Camera* findMain(GameObject& o) {
    if (!o.activeSelf() || !o.alive()) return nullptr;
    // An object's own cameras come before its children's, so the first main camera in hierarchy
    // order wins.
    for (auto& c : o.components())
        if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->alive() && cam->enabled() && cam->isMain) return cam;
    for (auto& child : o.children())
        if (Camera* cam = findMain(*child)) return cam;
    return nullptr;
}
}  // namespace

Camera* mainCamera(Scene& scene) { return findMain(scene.root()); }

Vec3 screenToWorld(Scene& scene, Vec2 screen, const Camera* camera) {
    if (!camera) camera = mainCamera(scene);
    // Without a camera, pixels are taken as world units one to one.
    return camera ? camera->screenToWorld({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
}

GameObject* objectUnder(Scene& scene, Vec2 screen) {
    const Camera* camera = mainCamera(scene);
    const Ray ray = camera ? camera->screenPointToRay(screen) : Ray{{screen.x, screen.y, 0}, {0, 0, 1}};
    const auto hit = raycast2D(scene, ray.origin.xy(), ray.direction.xy());
    return hit ? hit->object() : nullptr;
}

}  // namespace ml
