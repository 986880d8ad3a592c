// 2D box colliders, the main camera, and the ray cast that finds the object under a point.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ml {

// A box in the object's own units, centred on the object's rectangle centre plus `offset`.
// It follows the object's world transform (scale, rotation). Switched off with setEnabled.
class BoxCollider2D : public Component {
public:
    Vec2 size{100, 100};
    Vec2 offset{0, 0};
    bool contains(Vec2 worldPoint) const;
};

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// An orthographic camera looking straight along +z. World units are logical screen units; the
// camera maps them to the pixels of the render target (scale and letter-box offset).
class Camera : public Component {
public:
    bool isMain = true;
    // Logical units → target pixels; set by whoever owns the render target.
    Affine viewToPixels;
    Vec3 screenToWorld(Vec3 screen) const;
    Vec3 worldToScreen(Vec3 world) const;
    Ray screenPointToRay(Vec2 screen) const;
};

struct RaycastHit {
    BoxCollider2D* collider = nullptr;
    GameObject* object() const;
};

class Scene;
// The enabled collider on an active object under the ray's x, y; the topmost in draw order when
// several overlap. With a direction that has no x or y part this is the collider containing the
// point.
std::optional<RaycastHit> raycast2D(Scene& scene, Vec2 origin, Vec2 direction);
Camera* mainCamera(Scene& scene);

// Picking, for everything that turns a touch into the scene: screen points are pixels of the
// render target, and without a camera they are taken as world units.
// The world point `camera` (the main camera when null) sees under a screen point.
Vec3 screenToWorld(Scene& scene, Vec2 screen, const Camera* camera = nullptr);
// The object under a screen point: a ray from the main camera through it, cast along its x and y.
GameObject* objectUnder(Scene& scene, Vec2 screen);

}  // namespace ml
