/*
 * Drives a Scene by hand, one fixed step at a time, and checks which callbacks ran, in what order
 * and how often. Components append text to a shared log, and the tests compare it with the
 * expected sequence; others count calls, read frame numbers or check positions. The scene reports
 * into that log even while it is torn down, so log and services must outlive it. The last test
 * goes furthest: a component changes the tree from inside its own disable or destroy callback
 * while that tree is being destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

using namespace ml;

namespace {

struct Recorder : Component {
    // Borrowed, not owned. Recorder writes through it until onDestroy, so the vector must live
    // longer than the scene holding the component.
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void awake() override { log->push_back(tag + ":awake"); }
    void onEnable() override { log->push_back(tag + ":enable"); }
    void onDisable() override { log->push_back(tag + ":disable"); }
    void start() override { log->push_back(tag + ":start"); }
    void update() override { log->push_back(tag + ":update"); }
    void onDestroy() override { log->push_back(tag + ":destroy"); }
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    // Members are destroyed in reverse order, so the scene goes before the services it was built
    // with.
    Services services;
    Scene scene{services};
    void run(double seconds) {
        // Adding up steps gathers rounding error; the slack of 1e-9 keeps a sum that lands just
        // below the target from causing one step too many. A time that is not a whole number of
        // steps is rounded up.
        for (double t = 0; t < seconds - 1e-9; t += kFixedStep) scene.step(kFixedStep);
    }
};

}  // namespace

TEST_F(SceneFixture, LifecycleRunsInOrderAndStartsOnceBeforeFirstUpdate) {
    auto& a = scene.createObject("A");
    a.addComponent<Recorder>(&log, "a");
    scene.step(kFixedStep);
    scene.step(kFixedStep);
    a.setActive(false);
    scene.step(kFixedStep);
    a.setActive(true);
    // There is no step between reactivation and destruction, so a:enable is followed directly by
    // a:disable. The log is compared without a further step as well, which means destroy() has to
    // deliver both ending callbacks before it returns.
    scene.destroy(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:update", "a:disable",
                                             "a:enable", "a:disable", "a:destroy"}));
    EXPECT_EQ(scene.find("A"), nullptr);
}

TEST_F(SceneFixture, InactiveParentKeepsChildAsleepUntilActivated) {
    auto& parent = scene.createObject("P");
    // Only the parent is switched off; the child's own flag is never touched. Its component must
    // still miss awake, and later get awake, enable, start and update in the usual order.
    parent.setActive(false);
    auto& child = parent.createChild("C");
    child.addComponent<Recorder>(&log, "c");
    scene.step(kFixedStep);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    scene.step(kFixedStep);
    EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update"}));
}

TEST_F(SceneFixture, FramePhasesRunInTheDocumentedOrder) {
    auto& o = scene.createObject("O");
    struct Phases : Component {
        std::vector<std::string>* log;
        explicit Phases(std::vector<std::string>* l) : log(l) {}
        // Everything is set up in the first frame with a delay of one step, so the scheduled call,
        // the tween and the routine all fall due together in the second frame. That is why the
        // test clears the log between its two steps: what remains is the order of the phases
        // within one frame.
        void start() override {
            scene().schedule(*this, kFixedStep, [this] { log->push_back("scheduled"); });
            scene().tweens().value(gameObject(), 0, 1, kFixedStep).onComplete([this] { log->push_back("tween"); });
            scene().startRoutine(*this, body());
        }
        Routine body() {
            co_await ml::seconds(kFixedStep);
            log->push_back("routine");
            // Awaited in the middle of a frame, this resumes at the end of the same frame, so its
            // entry comes last in the second step.
            co_await ml::endOfFrame();
            log->push_back("end of frame");
        }
        void update() override { log->push_back("update"); }
    };
    o.addComponent<Phases>(&log);
    scene.setInputHook([&] { log.push_back("input"); });
    scene.step(kFixedStep);
    log.clear();
    scene.step(kFixedStep);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "update", "routine", "scheduled", "tween", "end of frame"}));
}

TEST_F(SceneFixture, WorkBoundToADestroyedObjectIsDroppedUnrun) {
    int ran = 0;
    auto& o = scene.createObject("O");
    struct Holder : Component {};
    auto& h = o.addComponent<Holder>();
    scene.schedule(h, 0.1, [&] { ++ran; });
    // A coroutine lambda reaches its captures through the closure object, which is not copied into
    // the coroutine frame. The closure therefore needs a name and must stay alive as long as the
    // routine may resume; a temporary would leave the references dangling.
    auto body = [&]() -> Routine {
        co_await ml::seconds(0.1);
        ++ran;
    };
    scene.startRoutine(h, body());
    scene.tweens().value(o, 0, 1, 0.1f).onUpdate([&](float) { ++ran; });
    scene.step(kFixedStep);
    // The tween may already have reported progress in the first step, so the count is compared
    // with this snapshot and not with zero.
    const int before = ran;
    scene.destroy(o);
    run(0.5);
    EXPECT_EQ(ran, before);
    // An unchanged count only shows that nothing ran; these two checks show that the entries
    // themselves were removed.
    EXPECT_EQ(scene.routines().running(), 0u);
    EXPECT_EQ(scene.tweens().running(), 0u);
}

TEST_F(SceneFixture, RoutineWaitsSecondsAndEndOfFrameOncePerFrame) {
    auto& o = scene.createObject("O");
    std::vector<std::int64_t> frames;
    auto body = [&]() -> Routine {
        co_await ml::seconds(0.5);
        frames.push_back(scene.clock().frameCount());
        for (int i = 0; i < 3; ++i) {
            co_await ml::endOfFrame();
            frames.push_back(scene.clock().frameCount());
        }
    };
    scene.startRoutine(o, body());
    run(1.0);
    ASSERT_EQ(frames.size(), 4u);
    // Half a second takes 60 steps. The first end-of-frame wait finishes within frame 60, but the
    // next one begins at the end of a frame and so has to wait for the end of frame 61, then 62.
    EXPECT_EQ(frames[0], 60);
    EXPECT_EQ(frames[1], 60);  // the end of the same frame
    EXPECT_EQ(frames[2], 61);
    EXPECT_EQ(frames[3], 62);
}

TEST_F(SceneFixture, StoppedRoutineNeverResumes) {
    auto& o = scene.createObject("O");
    bool after = false;
    auto body = [&]() -> Routine {
        co_await ml::seconds(0.1);
        after = true;
    };
    auto handle = scene.startRoutine(o, body());
    EXPECT_TRUE(handle.running());
    handle.stop();
    // The wait would have ended after 0.1 s, so this run goes well past the moment the routine
    // would have resumed.
    run(0.5);
    EXPECT_FALSE(after);
    EXPECT_FALSE(handle.running());
}

TEST_F(SceneFixture, TransformsComposeRotationScaleAndMirroring) {
    auto& parent = scene.createObject("P");
    parent.transform.localPosition = {100, 100, 0};
    parent.transform.localEuler = {0, 0, 90};
    auto& child = parent.createChild("C");
    child.transform.localPosition = {10, 0, 0};
    // A quarter turn takes the child's offset (10, 0) to (0, 10); added to the parent's (100, 100)
    // that gives (100, 110).
    const Vec3 w = child.worldPosition();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 110, 1e-4);  // clockwise on screen, y down
    // Setting a world position has to undo the parent's turn: the offset (-50, -40) becomes the
    // local position (-40, 50). The mirrored parent below turns a local x of 10 into 100 - 10 =
    // 90.
    child.setWorldPosition({50, 60, 0});
    EXPECT_NEAR(child.worldPosition().x, 50, 1e-4);
    EXPECT_NEAR(child.worldPosition().y, 60, 1e-4);
    parent.transform.localEuler = {};
    parent.transform.localScale = {-1, 1, 1};
    child.transform.localPosition = {10, 0, 0};
    EXPECT_NEAR(child.worldPosition().x, 90, 1e-4);
}

TEST_F(SceneFixture, AnchoredPositionCountsFromTheParentAnchor) {
    auto& canvas = scene.createObject("Canvas");
    canvas.addRect().size = {720, 1280};
    auto& panel = canvas.createChild("Panel");
    auto& r = panel.addRect();
    r.size = {600, 1280};
    r.anchor = {0, 0.5f};
    r.pivot = {0, 0.5f};
    // Anchor x 0 is the canvas's left edge, 360 left of its centre, so an anchored x of -600
    // becomes a local x of -360 - 600 = -960. Reading the anchored position back must give the
    // original value.
    panel.setAnchoredPosition({-600, 0});
    EXPECT_FLOAT_EQ(panel.transform.localPosition.x, -960);
    EXPECT_EQ(panel.anchoredPosition(), (Vec2{-600, 0}));
}

TEST_F(SceneFixture, SiblingOrderAndPathLookup) {
    auto& p = scene.createObject("P");
    p.createChild("A");
    p.createChild("B").createChild("X");
    auto& c = p.createChild("C");
    c.setAsFirstSibling();
    EXPECT_EQ(p.child(0)->name, "C");
    EXPECT_EQ(c.siblingIndex(), 0);
    ASSERT_NE(scene.find("P/B/X"), nullptr);
    EXPECT_EQ(scene.find("P/B/X")->path(), "P/B/X");
    EXPECT_EQ(scene.find("P/Z"), nullptr);
}

namespace {

// Runs `act` from one of its callbacks, then records its own end like Recorder.
struct Saboteur : Recorder {
    std::function<void(GameObject&)> act;
    bool inDisable;
    Saboteur(std::vector<std::string>* l, std::string t, std::function<void(GameObject&)> a, bool disable)
        : Recorder(l, std::move(t)), act(std::move(a)), inDisable(disable) {}
    void onDisable() override {
        Recorder::onDisable();
        if (inDisable) act(gameObject());
    }
    void onDestroy() override {
        Recorder::onDestroy();
        if (!inDisable) act(gameObject());
    }
};

struct TamperCase {
    const char* what;
    bool inDisable;
    std::function<void(Scene&, GameObject& self)> act;
};

}  // namespace

// A callback run by a destruction may reshape the tree being destroyed; every component still
// hears its end exactly once and nothing is read after it is gone.
TEST(SceneDestruction, CallbacksThatReshapeTheDyingTreeAreSafe) {
    const std::vector<TamperCase> cases = {
        {"destroys a later sibling", false, [](Scene& s, GameObject&) { s.destroy(*s.find("P/B")); }},
        {"destroys a later sibling on disable", true, [](Scene& s, GameObject&) { s.destroy(*s.find("P/B")); }},
        {"destroys every sibling", false,
         [](Scene& s, GameObject& self) {
             // Lookups by path must still work while P is being destroyed, since the result is
             // dereferenced unchecked. The last call destroys the object whose callback is
             // running.
             for (const char* n : {"P/B", "P/C"}) s.destroy(*s.find(n));
             s.destroy(self);
         }},
        {"adds a sibling", false,
         [](Scene& s, GameObject& self) {
             (void)s;
             self.parent()->createChild("Late").addComponent<Recorder>(self.getComponent<Saboteur>()->log, "late");
         }},
        {"adds a component to its own object", false,
         [](Scene&, GameObject& self) { self.addComponent<Recorder>(self.getComponent<Saboteur>()->log, "late"); }},
        {"moves a later sibling away", false,
         [](Scene& s, GameObject&) { s.find("P/C")->setParent(s.find("Elsewhere"), false); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        std::vector<std::string> log;
        Services services;
        {
            Scene scene{services};
            scene.createObject("Elsewhere");
            auto& p = scene.createObject("P");
            // A is created before B and C, which makes them the later siblings that the cases
            // destroy or move.
            auto& a = p.createChild("A");
            a.addComponent<Saboteur>(&log, "a", [&scene, &tc](GameObject& self) { tc.act(scene, self); }, tc.inDisable);
            p.createChild("B").addComponent<Recorder>(&log, "b");
            p.createChild("C").addComponent<Recorder>(&log, "c");
            scene.step(kFixedStep);
            log.clear();
            scene.destroy(p);
            // One more frame gives anything still pointing into the destroyed tree a chance to
            // run.
            scene.step(kFixedStep);
        }
        // Counted after the scene's own scope has closed, so a C that was moved to Elsewhere and
        // only ended with the scene still counts once.
        for (const char* tag : {"a", "b", "c"})
            EXPECT_EQ(std::count(log.begin(), log.end(), std::string(tag) + ":destroy"), 1) << tag;
        // A component added during destruction may be ignored or brought up and ended again.
        // Either is accepted as long as the counts match, for example 0 and 0 or 1 and 1.
        const auto lateEnds = std::count(log.begin(), log.end(), "late:destroy");
        const auto lateStarts = std::count(log.begin(), log.end(), "late:awake");
        EXPECT_EQ(lateEnds, lateStarts);
    }
}
