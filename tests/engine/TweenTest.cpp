/*
 * Checks the easing curves directly, then tweens through a real scene: a test starts them with
 * scene.tweens(), steps the scene frame by frame, and reads the object's transform or what the
 * callbacks captured. Each fixture test gets a fresh scene and object, so nothing carries over.
 * Callbacks run while the scene steps and hold references to test locals, so those locals have to
 * outlive the stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

using namespace ml;

namespace {
struct TweenFixture : ::testing::Test {
    // The order of these members matters: the scene is built from the services and obj from the
    // scene.
    Services services;
    Scene scene{services};
    GameObject& obj = scene.createObject("O");
    void run(double seconds) {
        // Rounds to the nearest frame. A bare cast would lose a frame whenever the division lands
        // just below a whole number, such as 11.9999.
        const auto frames = static_cast<int>(seconds / kFixedStep + 0.5);
        for (int i = 0; i < frames; ++i) scene.step(kFixedStep);
    }
};
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyOnOne) {
    for (Ease e : {Ease::Linear, Ease::OutExpo, Ease::OutBack, Ease::OutBounce}) {
        EXPECT_EQ(applyEase(e, 0), 0);
        // Compared exactly on purpose: the bare OutExpo formula, 1 - 2^(-10t), gives about 0.999
        // at t = 1.
        EXPECT_EQ(applyEase(e, 1), 1);
    }
    EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_NEAR(applyEase(Ease::OutExpo, 0.5f), 1 - std::exp2(-5.0f), 1e-6);
    EXPECT_NEAR(applyEase(Ease::OutBounce, 0.5f), 0.765625f, 1e-5);
}

TEST_F(TweenFixture, ScaleEndsExactlyOnTargetAndCompletesOnTime) {
    // Stays negative if the callback never runs, which fails the timing check below.
    double completedAt = -1;
    scene.step(kFixedStep);
    const double began = scene.time();
    scene.tweens().scale(obj, {0.3f, 0.7f, 1}, 0.2f).onComplete([&] { completedAt = scene.time(); });
    run(0.5);
    EXPECT_EQ(obj.transform.localScale, (Vec3{0.3f, 0.7f, 1}));
    EXPECT_NEAR(completedAt - began, 0.2, 1e-6);
}

TEST_F(TweenFixture, DelayHoldsTheStartValueUntilItsTime) {
    obj.transform.localScale = {0, 0, 0};
    scene.tweens().scale(obj, {1, 1, 1}, 0.2f).setDelay(0.4f);
    run(0.39);
    EXPECT_EQ(obj.transform.localScale, (Vec3{0, 0, 0}));
    run(0.1);
    // At 0.49 seconds the tween has had about 0.09 of its 0.2, or 45%. Linear easing would stand
    // at 0.45, so this also needs a default ease that runs ahead of linear.
    EXPECT_GT(obj.transform.localScale.x, 0.5f);
}

TEST_F(TweenFixture, NewScaleOrMoveReplacesTheRunningOneButValuesRunSideBySide) {
    bool firstDone = false;
    scene.tweens().scale(obj, {5, 5, 5}, 1).onComplete([&] { firstDone = true; });
    run(0.1);
    scene.tweens().scale(obj, {0, 0, 0}, 0.2f);
    scene.tweens().move(obj, {100, 0, 0}, 1);
    scene.tweens().move(obj, {0, 200, 0}, 0.2f);
    float a = -1, b = -1;
    scene.tweens().value(obj, 0, 1, 0.3f).onUpdate([&](float v) { a = v; });
    scene.tweens().value(obj, 10, 0, 0.3f).onUpdate([&](float v) { b = v; });
    run(1.5);
    // 1.6 seconds have passed, more than the first scale's full second, so its callback was
    // dropped and is not just late.
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(obj.transform.localScale, (Vec3{0, 0, 0}));
    EXPECT_EQ(obj.worldPosition(), (Vec3{0, 200, 0}));
    EXPECT_EQ(a, 1.0f);  // the last update delivers exactly the end value
    EXPECT_EQ(b, 0.0f);
}

TEST_F(TweenFixture, MoveIsInWorldSpaceAndRotateInWorldAngles) {
    auto& parent = scene.createObject("P");
    parent.transform.localPosition = {100, 100, 0};
    parent.transform.localScale = {2, 2, 1};
    auto& child = parent.createChild("C");
    // With the parent at 100 and scaled by 2, the child has to end at local (100, 150). Taken as a
    // local position, the target would come out at (700, 900) in the world.
    scene.tweens().move(child, {300, 400, 0}, 0.5f);
    scene.tweens().rotate(child, {0, 0, 180}, 0.5f);
    run(1);
    EXPECT_NEAR(child.worldPosition().x, 300, 1e-3);
    EXPECT_NEAR(child.worldPosition().y, 400, 1e-3);
    EXPECT_FLOAT_EQ(child.worldEuler().z, 180);
}

TEST_F(TweenFixture, PingPongLoopsUntilReplaced) {
    // Linear makes the legs easy to work out: 1 to 2 in 0.5 seconds, back to 1 at 1.0, halfway up
    // again at 1.25.
    scene.tweens().scale(obj, {2, 2, 2}, 0.5f).setEase(Ease::Linear).setPingPong();
    run(0.5);
    EXPECT_NEAR(obj.transform.localScale.x, 2, 0.02);
    run(0.5);
    EXPECT_NEAR(obj.transform.localScale.x, 1, 0.02);
    run(0.25);
    EXPECT_NEAR(obj.transform.localScale.x, 1.5, 0.02);
    scene.tweens().scale(obj, {3, 3, 3}, 0.1f);
    run(2);
    EXPECT_EQ(obj.transform.localScale.x, 3);
    EXPECT_EQ(scene.tweens().running(), 0u);
}

TEST_F(TweenFixture, CompletionMayStartAnotherTweenOnTheSameObject) {
    scene.tweens().move(obj, {10, 0, 0}, 0.1f).onComplete([&] { scene.tweens().move(obj, {0, 0, 0}, 0.1f).setDelay(0.1f); });
    // The first move ends at 0.1 and the second waits until 0.2, so at 0.15 the object rests on
    // 10.
    run(0.15);
    EXPECT_EQ(obj.worldPosition(), (Vec3{10, 0, 0}));
    run(0.5);
    EXPECT_EQ(obj.worldPosition(), (Vec3{0, 0, 0}));
}

// A dead object's tweens stop without another call and never read it again, however it dies:
// between frames (its memory goes at the end of the next one), from a callback in the middle of
// a pass that still has its tweens to come, or tweened after its death. The sanitizer build
// reports any read of a freed object.
TEST_F(TweenFixture, ADestroyedObjectIsNeverTouchedAgain) {
    GameObject& between = scene.createObject("Between");
    GameObject& midPass = scene.createObject("MidPass");
    int betweenCalls = 0;
    bool midPassDead = false;
    scene.tweens().scale(between, {2, 2, 2}, 1).onUpdate([&](float) { ++betweenCalls; });
    scene.tweens().value(between, 0, 1, 1).onComplete([&] { ++betweenCalls; });
    // Started before midPass's move, so that midPass can die while its own tween is still waiting
    // for its turn in the same pass.
    scene.tweens().value(obj, 0, 1, 0.05f).onComplete([&] {
        scene.destroy(midPass);
        midPassDead = true;
    });
    scene.tweens().move(midPass, {5, 0, 0}, 1).onUpdate([&](float) { EXPECT_FALSE(midPassDead); });
    run(0.02);
    const int callsBefore = betweenCalls;
    scene.destroy(between);
    run(0.2);
    EXPECT_TRUE(midPassDead);
    EXPECT_EQ(betweenCalls, callsBefore);

    GameObject& late = scene.createObject("Late");
    scene.destroy(late);
    int lateCalls = 0;
    scene.tweens().scale(late, {3, 3, 3}, 0.1f).onUpdate([&](float) { ++lateCalls; }).onComplete([&] { ++lateCalls; });
    run(0.2);
    EXPECT_EQ(lateCalls, 0);
    // Only 0.42 seconds have run, so the one-second tweens on the dead objects cannot have
    // finished by themselves; they were removed.
    EXPECT_EQ(scene.tweens().running(), 0u);
}
