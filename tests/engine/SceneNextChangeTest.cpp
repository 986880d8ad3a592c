// When a scene says its picture next changes by itself: what a window that draws only on change
// sleeps until. Each kind of pending work, and work of a dead owner, which must not wake anyone.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

using namespace ml;

namespace {

// The body of each test starts from a scene that has already run one frame with its owner in it,
// so the times asked about afterwards belong to work the test itself adds.
struct NextChange : ::testing::Test {
    Services services;
    Scene scene{services};
    GameObject& owner = scene.createObject("Owner");

    NextChange() { scene.step(kFixedStep); }
};

Routine waitSeconds(double s) { co_await ml::seconds(s); }
// Never finishes by itself, so only the end of its owner or its scene can stop it waiting for the
// next frame.
Routine waitFrames() {
    for (;;) co_await ml::endOfFrame();
}

// nextChange() gives a time on the scene's clock, while the cases say how far off it is from now.
// Work that moves with the frames is due at once: even the tween with a delay of 3 expects 0, not
// 3.
TEST_F(NextChange, EachKindOfPendingWorkSaysWhenItIsDue) {
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject&)> pend;
        double dueIn;  // from now
    };
    const Case cases[] = {
        {"nothing", [](Scene&, GameObject&) {}, Scene::kNever},
        {"a scheduled call", [](Scene& s, GameObject& o) { s.schedule(o, 2.5, [] {}); }, 2.5},
        {"the earliest of two calls",
         [](Scene& s, GameObject& o) {
             // The later call goes in first, so an answer taken from the first call queued would
             // be 3 instead of 1.
             s.schedule(o, 3, [] {});
             s.schedule(o, 1, [] {});
         },
         1},
        {"a routine waiting seconds", [](Scene& s, GameObject& o) { s.startRoutine(o, waitSeconds(0.75)); }, 0.75},
        {"a routine waiting for frames", [](Scene& s, GameObject& o) { s.startRoutine(o, waitFrames()); }, 0},
        {"a tween", [](Scene& s, GameObject& o) { s.tweens().scale(o, {2, 2, 1}, 4); }, 0},
        {"a delayed tween", [](Scene& s, GameObject& o) { s.tweens().scale(o, {2, 2, 1}, 1).setDelay(3); }, 0},
        {"a frame asked for later", [](Scene& s, GameObject&) { s.requestFrameAt(s.time() + 0.4); }, 0.4},
        {"a frame asked for", [](Scene& s, GameObject&) { s.requestFrame(); }, 0},
    };
    for (const Case& c : cases) {
        // A scene for each case keeps the work of one from being the earliest change of the next.
        Services services;
        Scene s{services};
        GameObject& o = s.createObject("O");
        s.step(kFixedStep);
        c.pend(s, o);
        // kNever is a marker and is compared exactly; the other times go through an addition and a
        // subtraction, which may round.
        if (c.dueIn == Scene::kNever) EXPECT_EQ(s.nextChange(), Scene::kNever) << c.what;
        else EXPECT_NEAR(s.nextChange() - s.time(), c.dueIn, 1e-9) << c.what;
    }
}

TEST_F(NextChange, WorkOfADestroyedOwnerWakesNoOneOnceItIsGone) {
    GameObject& doomed = scene.createObject("Doomed");
    scene.schedule(doomed, 1, [] {});
    scene.startRoutine(doomed, waitFrames());
    scene.tweens().scale(doomed, {2, 2, 1}, 1);
    scene.destroy(doomed);
    // The question is put only after a step, by which time the owner and its three kinds of work
    // must be gone. The routine would otherwise ask for frames for ever.
    scene.step(kFixedStep);
    EXPECT_EQ(scene.nextChange(), Scene::kNever);
}

TEST_F(NextChange, AFrameAskedForLastsUntilTheNextFrame) {
    scene.requestFrameAt(scene.time() + 5);
    scene.requestFrame();
    EXPECT_EQ(scene.nextChange(), scene.time());
    // One step uses up both requests, the one 5 seconds off as well, so nothing is left to wake
    // for.
    scene.step(kFixedStep);
    EXPECT_EQ(scene.nextChange(), Scene::kNever);
}

TEST_F(NextChange, DoneWorkLeavesTheSceneAtRest) {
    bool ran = false;
    scene.schedule(owner, 0.5, [&] { ran = true; });
    scene.startRoutine(owner, waitSeconds(0.25));
    scene.tweens().scale(owner, {2, 2, 1}, 0.5);
    // The whole pause at once, as a window that slept steps it: every piece of work comes due.
    scene.step(0.6);
    // A further frame passes before the scene is asked, so what ended in the long step no longer
    // counts as a change.
    scene.step(kFixedStep);
    EXPECT_TRUE(ran);
    EXPECT_EQ(scene.nextChange(), Scene::kNever);
}

}  // namespace

namespace {

// A window runs one more frame after each, in case that one set something going; it draws it
// only if the scene says something happened in it. Each case does its thing between frames,
// then two frames run: the first sees it, the second is quiet again.
TEST(SceneChanges, CountFramesInWhichSomethingHappened) {
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject&)> act;
        bool changes;
    };
    const Case cases[] = {
        {"nothing", [](Scene&, GameObject&) {}, false},
        {"a transform set", [](Scene&, GameObject& o) { o.transform.localScale = {2, 2, 1}; }, false},
        {"a call that comes due", [](Scene& s, GameObject& o) { s.schedule(o, 0, [] {}); }, true},
        {"a call not due yet", [](Scene& s, GameObject& o) { s.schedule(o, 5, [] {}); }, false},
        {"a component added, started in the next frame", [](Scene&, GameObject& o) { o.addComponent<Component>(); }, true},
        {"an object made", [](Scene& s, GameObject&) { s.createObject("New").addComponent<Component>(); }, true},
        {"an object hidden", [](Scene&, GameObject& o) { o.setActive(false); }, true},
        {"an object destroyed", [](Scene& s, GameObject& o) { s.destroy(o); }, true},
    };
    for (const Case& c : cases) {
        Services services;
        Scene s{services};
        GameObject& o = s.createObject("O");
        o.addComponent<Component>();
        s.step(kFixedStep);
        const auto before = s.changes();
        c.act(s, o);
        s.step(kFixedStep);
        EXPECT_EQ(s.changes() != before, c.changes) << c.what;
        const auto after = s.changes();
        s.step(kFixedStep);
        EXPECT_EQ(s.changes(), after) << c.what << ": the frame after is quiet";
    }
}

}  // namespace
