/*
 * Checks colliders, ray casts and cameras against world positions worked out by hand. A test
 * builds a scene in World, places boxes and asks either one box or the whole scene, where a cast
 * with a zero direction picks what lies at a point and a non-zero one follows a ray. The camera
 * tests join the two: a pixel becomes a world point or ray, whose x and y go into the same kind of
 * pick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/render/Letterbox.h"

using namespace ml;

namespace {

struct World {
    // The scene is constructed from the services, so they must be declared before it.
    Services services;
    Scene scene{services};

    BoxCollider2D& collider(const char* name, Vec2 position, Vec2 size = {100, 100}, GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        o.transform.localPosition = {position.x, position.y, 0};
        auto& c = o.addComponent<BoxCollider2D>();
        c.size = size;
        return c;
    }
    // A miss reads as "-", so hits and misses compare as plain strings.
    std::string pick(Vec2 point, Vec2 direction = {0, 0}) {
        auto hit = raycast2D(scene, point, direction);
        return hit ? hit->object()->name : "-";
    }
};

TEST(PhysicsColliderTest, ContainsFollowsTheObjectsWorldPlacement) {
    struct Case {
        const char* what;
        std::function<void(GameObject&, BoxCollider2D&)> place;
        Vec2 point;
        bool inside;
    };
    // The object sits at (200, 200) with a 100 × 20 box unless the case says otherwise.
    const Case cases[] = {
        {"plain, inside", [](GameObject&, BoxCollider2D&) {}, {245, 205}, true},
        {"plain, past the short side", [](GameObject&, BoxCollider2D&) {}, {200, 215}, false},
        {"turned upright, along the long side", [](GameObject& o, BoxCollider2D&) { o.transform.localEuler.z = 90; }, {205, 245}, true},
        {"turned upright, where it lay before", [](GameObject& o, BoxCollider2D&) { o.transform.localEuler.z = 90; }, {245, 200}, false},
        {"stretched twice as wide", [](GameObject& o, BoxCollider2D&) { o.transform.localScale = {2, 1, 1}; }, {295, 200}, true},
        {"mirrored, the offset flips side", [](GameObject& o, BoxCollider2D& c) {
             // The offset of 30 becomes -30, so the box is centred on x 170 and spans 120..220.
             // Unmirrored it would span 180..280 and miss 130.
             o.transform.localScale = {-1, 1, 1};
             c.offset = {30, 0};
         }, {130, 200}, true},
        {"mirrored, nothing on the unmirrored side", [](GameObject& o, BoxCollider2D& c) {
             o.transform.localScale = {-1, 1, 1};
             c.offset = {30, 0};
         }, {270, 200}, false},
        {"centred on a rectangle whose pivot is its corner", [](GameObject& o, BoxCollider2D&) {
             // The rectangle reaches from (200, 200) to (300, 300), so the box is centred on (250,
             // 250) and covers y 240..260. Centred on the object's own position it would miss
             // (290, 255).
             o.addRect() = {{100, 100}, {0, 0}, {0.5f, 0.5f}};
         }, {290, 255}, true},
        {"through a turned parent", [](GameObject& o, BoxCollider2D&) {
             GameObject& parent = o.scene().createObject("Parent");
             parent.transform.localPosition = {200, 200, 0};
             parent.transform.localEuler.z = 90;
             // The position is set after the parent because it is measured from it: 100 along the
             // parent's turned x axis is 100 further in world y. The box turns too and spans x
             // 190..210, y 250..350.
             o.setParent(&parent, false);
             o.transform.localPosition = {100, 0, 0};  // lands at (200, 300)
         }, {205, 340}, true},
        {"squeezed flat, it holds nothing", [](GameObject& o, BoxCollider2D&) { o.transform.localScale = {0, 1, 1}; }, {200, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case keeps one case's parent or scale from reaching the next.
        World w;
        BoxCollider2D& box = w.collider("Box", {200, 200}, {100, 20});
        c.place(box.gameObject(), box);
        EXPECT_EQ(box.contains(c.point), c.inside);
    }
}

TEST(PhysicsRaycastTest, PointPicksTheTopmostUsableCollider) {
    World w;
    BoxCollider2D& back = w.collider("Back", {200, 200}, {300, 300});
    BoxCollider2D& front = w.collider("Front", {200, 200});
    // The child sits at its parent's origin, so all three boxes cover (200, 200), while only Back
    // reaches down to y 330.
    w.collider("Child", {0, 0}, {50, 50}, &back.gameObject());
    EXPECT_EQ(w.pick({200, 200}), "Front") << "a later sibling is over an earlier one and its children";
    EXPECT_EQ(w.pick({200, 330}), "Back");
    EXPECT_EQ(w.pick({600, 600}), "-");

    front.setEnabled(false);
    EXPECT_EQ(w.pick({200, 200}), "Child") << "a child is over its parent";
    back.gameObject().find("Child")->setActive(false);
    EXPECT_EQ(w.pick({200, 200}), "Back");
    // Front is still disabled, so with Back's whole object inactive nothing usable is left at the
    // point.
    back.gameObject().setActive(false);
    EXPECT_EQ(w.pick({200, 200}), "-");
}

TEST(PhysicsRaycastTest, RayFindsTheFirstColliderAlongIt) {
    World w;
    w.collider("Near", {150, 100}, {20, 20});
    w.collider("Far", {300, 100}, {20, 20});  // drawn over Near, but farther along the ray
    w.collider("Turned", {100, 300}, {200, 10}).gameObject().transform.localEuler.z = 90;
    EXPECT_EQ(w.pick({0, 100}, {1, 0}), "Near");
    // The direction need not have length 1. Going left from x 400, Far's edge at 310 comes before
    // Near's at 160.
    EXPECT_EQ(w.pick({400, 100}, {-3, 0}), "Far");
    EXPECT_EQ(w.pick({0, 100}, {-1, 0}), "-") << "nothing behind the origin";
    EXPECT_EQ(w.pick({0, 0}, {1, 1}), "-") << "passes between them";
    EXPECT_EQ(w.pick({0, 210}, {1, 0}), "Turned") << "the turned box reaches y 200..400";
    EXPECT_EQ(w.pick({155, 100}, {1, 0}), "Near") << "an origin inside a box hits it first";
}

TEST(PhysicsCameraTest, ScreenAndWorldRoundTripThroughTheLetterbox) {
    World w;
    GameObject& eye = w.scene.createObject("Camera");
    eye.transform.localPosition.z = -10;
    Camera& camera = eye.addComponent<Camera>();
    // A landscape window: the portrait screen is centred with bars left and right.
    camera.viewToPixels = Letterbox::fit(1920, 1080).logicalToPixels();
    const float scale = 1080.0f / 1280;
    // The scale is 0.84375, so the picture is 607.5 px wide and leaves 656.25 on each side; the
    // bar is rounded down to 656 whole pixels.
    const float left = std::floor((1920 - 720 * scale) / 2);

    // Depth comes through as the world z of 5, not as the distance of 15 from the camera at -10.
    const Vec3 origin = camera.worldToScreen({0, 0, 5});
    EXPECT_FLOAT_EQ(origin.x, left);
    EXPECT_FLOAT_EQ(origin.y, 0);
    EXPECT_FLOAT_EQ(origin.z, 5);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{720, 1280, 0}, Vec3{123.5f, 987.25f, 3}}) {
        const Vec3 back = camera.screenToWorld(camera.worldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_EQ(back.z, p.z);
    }

    // The object under a pixel: a ray from the camera through it, cast along the ray's x and y.
    w.collider("Target", {360, 640});
    // The ray runs straight along z, so its x and y are zero and the pick below is a point test at
    // (380, 660), inside the target's 310..410 by 590..690.
    const Ray ray = camera.screenPointToRay(camera.worldToScreen({380, 660, 0}).xy());
    EXPECT_NEAR(ray.origin.x, 380, 1e-3);
    EXPECT_NEAR(ray.origin.y, 660, 1e-3);
    EXPECT_EQ(ray.origin.z, -10);
    EXPECT_EQ(ray.direction, (Vec3{0, 0, 1}));
    EXPECT_EQ(w.pick(ray.origin.xy(), ray.direction.xy()), "Target");
}

TEST(PhysicsPickingTest, ScreenPointsGoThroughTheMainCameraWhenThereIsOne) {
    World w;
    w.collider("Target", {100, 100}, {40, 40});
    // Without a camera a pixel is a world unit.
    EXPECT_EQ(objectUnder(w.scene, {100, 100})->name, "Target");
    EXPECT_EQ(screenToWorld(w.scene, {7, 9}), (Vec3{7, 9, 0}));

    Camera& camera = w.scene.createObject("Camera").addComponent<Camera>();
    // A pixel is 2 × world + (50, 0), so pixel (250, 200) shows world (100, 100), the target's
    // centre.
    camera.viewToPixels = Affine{2, 0, 0, 2, 50, 0};  // twice the size, 50 px of bar on the left
    EXPECT_EQ(objectUnder(w.scene, {100, 100}), nullptr) << "the pixel now shows world (25, 50)";
    EXPECT_EQ(objectUnder(w.scene, {250, 200})->name, "Target");
    EXPECT_EQ(screenToWorld(w.scene, {250, 200}), (Vec3{100, 100, 0}));

    // No mapping is set on this camera, so it returns pixels unchanged, which tells its answer
    // from the main camera's (100, 100).
    Camera& other = w.scene.createObject("Other").addComponent<Camera>();
    other.isMain = false;
    EXPECT_EQ(screenToWorld(w.scene, {250, 200}, &other), (Vec3{250, 200, 0})) << "a camera given is used";
}

TEST(PhysicsCameraTest, MainCameraIsTheFirstActiveOneMarkedMain) {
    World w;
    EXPECT_EQ(mainCamera(w.scene), nullptr);
    Camera& side = w.scene.createObject("Side").addComponent<Camera>();
    side.isMain = false;
    // A camera counts as main unless told otherwise. Hidden is created before Main, so it wins
    // whenever it is usable; an inactive object and a disabled component each take it out of the
    // running.
    Camera& hidden = w.scene.createObject("Hidden").addComponent<Camera>();
    Camera& main = w.scene.createObject("Main").addComponent<Camera>();
    hidden.gameObject().setActive(false);
    EXPECT_EQ(mainCamera(w.scene), &main);
    hidden.gameObject().setActive(true);
    EXPECT_EQ(mainCamera(w.scene), &hidden);
    hidden.setEnabled(false);
    EXPECT_EQ(mainCamera(w.scene), &main);
}

}  // namespace
