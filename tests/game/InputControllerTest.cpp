// The touch summary, driven by fingers through ml::Input one frame at a time. The camera shows
// the world at twice its size, so world points are half the pixel positions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "input/InputController.h"

using namespace mindlark;
using ml::Vec2;
using ml::Vec3;

namespace {

// Stands in all three coordinates of FingerMeanPosition while no finger is down.
constexpr float kInf = InputController::kNowhere;

// A small scene with three boxes, a camera and the controller under test. Tests queue finger
// events on input and then call step(), so what is queued between two steps reaches the controller
// as one frame.
struct InputFixture : ::testing::Test {
    ml::Input input;
    ml::Services services;
    ml::Scene scene{services};
    InputController* ic = nullptr;
    ml::GameObject* left = nullptr;   // world box 0..100 × 0..100
    ml::GameObject* right = nullptr;  // world box 200..300 × 0..100
    ml::GameObject* middle = nullptr; // world box 100..200 × 100..200

    InputFixture() {
        // The input service and the frame hook are in place before the controller is created and
        // the first step runs, so its first frame already has input to read.
        services.input = &input;
        scene.setInputHook([this] { input.beginFrame(); });
        // Scales by 2 with no offset: a finger at pixel (500, 100) is at world (250, 50).
        scene.createObject("Camera").addComponent<ml::Camera>().viewToPixels = {2, 0, 0, 2, 0, 0};
        left = &box("Left", {50, 50});
        right = &box("Right", {250, 50});
        middle = &box("Middle", {150, 150});
        ic = &scene.createObject("Input").addComponent<InputController>();
        step();
    }
    // The collider has the size of the rectangle around the same centre, so centre (50, 50) with
    // size 100 covers 0 to 100 on both axes.
    ml::GameObject& box(std::string name, Vec2 centre) {
        ml::GameObject& o = scene.createObject(std::move(name));
        o.addRect().size = {100, 100};
        o.transform.localPosition = {centre.x, centre.y, 0};
        o.addComponent<ml::BoxCollider2D>().size = {100, 100};
        return o;
    }
    void step() { scene.step(1.0 / 120); }
    // Puts two fingers down on the given pixels, in one frame.
    void twoDown(Vec2 a, Vec2 b) {
        // Both fingers go down before the one step, so the controller does not see a frame with a
        // single finger and no drag begins.
        input.fingerDown(1, a);
        input.fingerDown(2, b);
        step();
    }
};

}  // namespace

TEST_F(InputFixture, StartingAsksFor120FramesAndBecomesTheInstance) {
    EXPECT_EQ(services.frameRate.target(), 120);
    EXPECT_EQ(InputController::instance, ic);
}

TEST_F(InputFixture, AStartingSummaryHasNoFingerAndNoPosition) {
    EXPECT_EQ(ic->currentStatus, CurrentStatus::NoFinger);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{kInf, kInf, kInf}));
}

TEST_F(InputFixture, OneFingerGoesThroughStartDragEndAndNoFinger) {
    input.fingerDown(1, {100, 100});  // world (50, 50): on Left
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::DraggingStart);
    EXPECT_TRUE(ic->underLyingObject == left);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{50, 50, 0}));

    step();  // resting counts as dragging
    EXPECT_EQ(ic->currentStatus, CurrentStatus::Dragging);

    // World (250, 50) lies on Right, yet the object held stays Left.
    input.fingerMove(1, {500, 100});
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::Dragging);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{250, 50, 0}));
    EXPECT_TRUE(ic->underLyingObject == left);  // found when the finger landed, not followed

    // The release frame still reports a position, that of the lift itself: 520 / 2 = 260. Only the
    // frame after it clears the object and the position.
    input.fingerUp(1, {520, 100});
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::DraggingEnd);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{260, 50, 0}));

    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::NoFinger);
    EXPECT_FALSE(ic->underLyingObject);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{kInf, kInf, kInf}));
}

TEST_F(InputFixture, AFingerOnEmptySpaceHoldsNoObject) {
    input.fingerDown(1, {1000, 1000});
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::DraggingStart);
    EXPECT_FALSE(ic->underLyingObject);
}

// Unlike a lift, a cancel brings no DraggingEnd in its frame. Status and position keep the values
// of the last move, 140 / 2 = 70.
TEST_F(InputFixture, ACanceledTouchLeavesTheSummaryAsItWas) {
    input.fingerDown(1, {100, 100});
    step();
    input.fingerMove(1, {140, 100});
    step();
    input.fingerCancel(1);
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::Dragging);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{70, 50, 0}));
}

TEST_F(InputFixture, ASecondFingerEndsTheDragOfAnObjectAndPicksUnderTheMidpoint) {
    input.fingerDown(1, {100, 100});  // on Left
    step();
    input.fingerDown(2, {500, 500});  // midpoint (300, 300) pixels = world (150, 150): Middle
    step();
    // The status tells of the end of the drag while the object is already the new one, so whoever
    // reads both in this frame gets Middle, not the Left that was being dragged.
    EXPECT_EQ(ic->currentStatus, CurrentStatus::DraggingEnd);
    EXPECT_TRUE(ic->underLyingObject == middle);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{150, 150, 0}));
    EXPECT_EQ(ic->ZoomingFactor, 0.0f);
    EXPECT_EQ(ic->PanningFactor, (Vec3{}));
}

// With no drag under way there is nothing to end, so the status stays NoFinger, but the object
// under the midpoint is still picked.
TEST_F(InputFixture, TwoFingersLandingTogetherKeepTheStatus) {
    twoDown({100, 100}, {500, 500});
    EXPECT_EQ(ic->currentStatus, CurrentStatus::NoFinger);
    EXPECT_TRUE(ic->underLyingObject == middle);
}

// Touch 1 rests at (600, 600) pixels; touch 0 starts at (200, 200) and moves by `move` pixels.
TEST_F(InputFixture, TheDirectionOfOneMovingFingerDecidesBetweenZoomAndPan) {
    // The expected result of one move. A pan is half the finger's world movement: (20, 40) pixels
    // are (10, 20) in the world, which gives (5, 10).
    struct Case {
        const char* what;
        Vec2 move;
        bool zoom;
        Vec3 pan;  // world units
    };
    // A move to smaller x, or straight to smaller y, zooms. A pan needs growth on both axes;
    // growth along one axis alone gives neither.
    const Case cases[] = {
        {"towards smaller x", {-20, 0}, true, {}},
        {"towards smaller x and larger y", {-20, 30}, true, {}},
        {"straight towards smaller y", {0, -20}, true, {}},
        {"towards larger x and y", {20, 40}, false, {5, 10, 0}},
        {"straight towards larger x", {20, 0}, false, {}},
        {"straight towards larger y", {0, 20}, false, {}},
    };
    for (const Case& c : cases) {
        twoDown({200, 200}, {600, 600});
        input.fingerMove(1, Vec2{200, 200} + c.move);
        step();
        EXPECT_EQ(ic->currentStatus == CurrentStatus::Zooming, c.zoom) << c.what;
        EXPECT_EQ(ic->PanningFactor, c.pan) << c.what;
        if (c.zoom) {
            // The fingers start 400 pixels apart on both axes, 200 in the world. For the move
            // (-20, 0) the moved finger is at world (90, 100), so the distance grows from about
            // 282.8 to hypot(210, 200) = 290 and the factor is about 7.2.
            const float before = std::hypot(200.0f, 200.0f);
            const Vec2 p0 = (Vec2{200, 200} + c.move) * 0.5f;
            EXPECT_FLOAT_EQ(ic->ZoomingFactor, std::hypot(300.0f - p0.x, 300.0f - p0.y) - before) << c.what;
        } else {
            EXPECT_EQ(ic->ZoomingFactor, 0.0f) << c.what;
        }
        input.fingerUp(1, Vec2{200, 200} + c.move);
        input.fingerUp(2, {600, 600});
        // One frame for the lift and one with no finger at all, so the next case does not start
        // from this one's status or factors.
        step();
        step();
    }
}

TEST_F(InputFixture, WhenOnlyTheSecondFingerMovesTheMoveIsAPanOfHalfOfIt) {
    twoDown({200, 200}, {600, 600});
    input.fingerMove(2, {640, 680});
    step();
    // The finger moved (40, 80) pixels, (20, 40) in the world, and half of that is the pan.
    EXPECT_EQ(ic->PanningFactor, (Vec3{10, 20, 0}));
    EXPECT_EQ(ic->currentStatus, CurrentStatus::NoFinger);  // a pan leaves the status alone
}

TEST_F(InputFixture, ZoomAndPanArePerFrameAndZeroedWhenAFingerLifts) {
    input.fingerDown(1, {100, 100});  // on Left
    step();
    input.fingerDown(2, {500, 500});  // Middle under the midpoint
    step();
    input.fingerMove(1, {60, 100});
    input.fingerMove(2, {540, 500});  // apart on x: a zoom
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::Zooming);
    const float first = ic->ZoomingFactor;
    EXPECT_GT(first, 0.0f);

    // A frame without movement does not clear the factors: they keep the last change, about 29.6
    // here, until a finger moves or lifts.
    step();  // resting: the last values stay
    EXPECT_EQ(ic->ZoomingFactor, first);

    input.fingerMove(1, {50, 100});
    input.fingerMove(2, {550, 500});
    step();
    // The fingers are now 500 pixels apart on x, 250 in the world, after 480, or 240. The factor
    // is the growth between these two frames, about 7.8, not the growth since the fingers landed.
    EXPECT_FLOAT_EQ(ic->ZoomingFactor, std::hypot(250.0f, 200.0f) - std::hypot(240.0f, 200.0f));  // since the previous frame only

    input.fingerUp(2, {550, 500});
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::Zooming);
    EXPECT_EQ(ic->ZoomingFactor, 0.0f);
    EXPECT_EQ(ic->PanningFactor, (Vec3{}));

    // The remaining finger goes on as Dragging, without a new DraggingStart, and holds the object
    // found under the midpoint, not Left where it first landed.
    step();  // one finger is left
    EXPECT_EQ(ic->currentStatus, CurrentStatus::Dragging);
    EXPECT_TRUE(ic->underLyingObject == middle);
}

TEST_F(InputFixture, ThreeFingersFreezeEverything) {
    input.fingerDown(1, {100, 100});
    step();
    input.fingerMove(1, {120, 100});
    input.fingerDown(2, {500, 500});
    input.fingerDown(3, {300, 300});
    // The first finger's move comes in the same frame as the extra fingers and is ignored too: the
    // position stays at 50 instead of going to 60.
    step();
    EXPECT_EQ(ic->currentStatus, CurrentStatus::DraggingStart);
    EXPECT_EQ(ic->FingerMeanPosition, (Vec3{50, 50, 0}));
    EXPECT_TRUE(ic->underLyingObject == left);
}

TEST_F(InputFixture, EventKeepsItsSubscribersUntilTheyLeave) {
    // Event belongs to the class and not to one controller, so the test compares with the count it
    // found rather than with zero.
    const auto before = InputController::Event.size();
    const auto id = InputController::Event.subscribe([] {});
    EXPECT_EQ(InputController::Event.size(), before + 1);
    InputController::Event.unsubscribe(id);
    EXPECT_EQ(InputController::Event.size(), before);
}
