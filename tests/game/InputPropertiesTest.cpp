// Object properties: what Initialization snapshots, the collider it cycles, the snap distance set
// by OffsetSetter, and every field reachable from data by its name.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "input/OffsetSetter.h"
#include "input/Properties.h"
#include "input/Registration.h"

using namespace mindlark;

namespace {

// Counts how often it is switched on and off, since an off-and-on cycle leaves no trace in the
// final enabled state.
struct CountingCollider : ml::BoxCollider2D {
    int enables = 0, disables = 0;
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

// Gives a test its own scene and a log it can read back. OT_Offset is static and outlives the
// scene, so it is set to zero both before and after a test to keep one test's distance out of the
// next.
struct PropertiesFixture : ::testing::Test {
    ml::RecordingLog log;
    ml::Services services;
    ml::Scene scene{services};
    PropertiesFixture() {
        services.log = &log;
        Properties::OT_Offset = 0;
    }
    ~PropertiesFixture() override { Properties::OT_Offset = 0; }
    // Places an object at a position local to its parent, or to the scene when no parent is given.
    // Names may repeat, because the tests hold on to the returned reference.
    ml::GameObject& at(std::string name, ml::Vec3 local, ml::GameObject* parent = nullptr) {
        ml::GameObject& o = scene.createObject(std::move(name), parent);
        o.addRect();
        o.transform.localPosition = local;
        return o;
    }
};

}  // namespace

TEST_F(PropertiesFixture, InitializationSnapshotsWorldPositionsOnce) {
    ml::GameObject& group = at("Group", {100, 200, 0});
    ml::GameObject& piece = at("Piece", {10, 20, 0}, &group);
    ml::GameObject& target = at("Target", {300, 400, 0});
    auto& props = piece.addComponent<Properties>();
    props.HasTargetPosition = true;
    props.Target = &target;
    scene.step(0.01);

    props.Initialization();
    // The snapshot is in world space: the piece at (10, 20) inside a group at (100, 200) gives
    // (110, 220).
    EXPECT_EQ(props.OriginalPosition, (ml::Vec3{110, 220, 0}));
    EXPECT_EQ(props.TargetPosition, (ml::Vec3{300, 400, 0}));

    // Later moves of either are not followed.
    piece.transform.localPosition = {0, 0, 0};
    // Moving both objects after the call tells a stored copy from a value looked up again.
    target.transform.localPosition = {0, 0, 0};
    EXPECT_EQ(props.OriginalPosition, (ml::Vec3{110, 220, 0}));
    EXPECT_EQ(props.TargetPosition, (ml::Vec3{300, 400, 0}));
}

TEST_F(PropertiesFixture, WithoutATargetFlagTheTargetIsNeverRead) {
    auto& props = at("Piece", {5, 6, 0}).addComponent<Properties>();
    // A recognisable value, so that a reset to zero would show as clearly as a read of some
    // target.
    props.TargetPosition = {7, 8, 9};
    props.Initialization();
    EXPECT_EQ(props.TargetPosition, (ml::Vec3{7, 8, 9}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PropertiesFixture, ATargetFlagWithoutATargetIsReportedNotFollowed) {
    auto& props = at("Piece", {5, 6, 0}).addComponent<Properties>();
    props.HasTargetPosition = true;
    props.Initialization();
    // Without a Target the position stays at its starting zero and the problem goes to the log.
    // The original position is still taken, so the missing target does not stop the rest of the
    // snapshot.
    EXPECT_EQ(props.TargetPosition, (ml::Vec3{}));
    EXPECT_EQ(props.OriginalPosition, (ml::Vec3{5, 6, 0}));
    EXPECT_TRUE(log.contains("\"Piece\" has a target position but no Target"));
}

TEST_F(PropertiesFixture, InitializationCyclesTheColliderAndLeavesItOn) {
    ml::GameObject& piece = at("Piece", {});
    auto& collider = piece.addComponent<CountingCollider>();
    auto& props = piece.addComponent<Properties>();
    scene.step(0.01);
    // The collider may already have been enabled during the step above, so only the increase
    // counts. The final check matters as well: a collider left off could no longer be touched.
    const int enablesBefore = collider.enables;
    props.Initialization();
    EXPECT_EQ(collider.disables, 1);
    EXPECT_EQ(collider.enables, enablesBefore + 1);
    EXPECT_TRUE(collider.enabled());
}

// The cases share one scene, so setters from earlier rounds are still there when a later one runs,
// and the newest distance must stand.
TEST_F(PropertiesFixture, OffsetSetterMeasuresInThreeDimensionsAndTheLastOneWins) {
    struct Case {
        ml::Vec3 a, b;
        float offset;
    };
    // The second case proves that z counts: the root of 9 + 16 + 144 is 13, while x and y alone
    // would give 5. The third allows two markers on the same spot, with distance 0.
    for (Case c : {Case{{700, 205, 0}, {700, 280, 0}, 75}, Case{{0, 0, 0}, {3, 4, 12}, 13},
                   Case{{50, 50, 0}, {50, 50, 0}, 0}}) {
        ml::GameObject& holder = scene.createObject("Setter");
        auto& setter = holder.addComponent<OffsetSetter>();
        setter.Point1 = &at("P1", c.a);
        setter.Point2 = &at("P2", c.b);
        scene.step(0.01);
        EXPECT_FLOAT_EQ(Properties::OT_Offset, c.offset);
    }
}

TEST_F(PropertiesFixture, OffsetSetterWithAMissingMarkerKeepsTheDistance) {
    // A value no marker could have produced here, so keeping it is told apart from a reset to
    // zero. Only Point1 is set, and the setter reports the missing one instead of measuring.
    Properties::OT_Offset = 42;
    auto& setter = scene.createObject("Setter").addComponent<OffsetSetter>();
    setter.Point1 = &at("P1", {});
    scene.step(0.01);
    EXPECT_FLOAT_EQ(Properties::OT_Offset, 42);
    EXPECT_TRUE(log.contains("needs both Point1 and Point2"));
}

TEST_F(PropertiesFixture, EveryFieldIsReachableFromDataByItsName) {
    ml::Registry registry;
    // The types must be registered before parsing, since the data names its components by type.
    // The text is parsed from memory, so the assets folder need not exist.
    registerInputTypes(registry);
    ml::Assets assets("/nonexistent", registry, &log);
    std::string error;
    auto tmpl = assets.parse(R"J({ "name": "Root", "components": [{"type": "Properties",
        "Draggable": true, "Zoomable": true, "Tapable": true, "OriginalPosition": [1, 2, 3],
        "HasTargetPosition": true, "Target": "T", "HasReachedTarget": true, "TargetPosition": [4, 5, 6],
        "OriginalZoom": 1.5, "TargetZoom": 2.5, "ZoomSpeed": 3.5, "RequiredNumberOfTaps": 7,
        "NeedsToBeSelected": true, "IntegerValue": -12, "StringValue": "TEA", "TrueColor": [0, 1, 0, 0.5],
        "Objects": ["T"], "Reference": "T"}],
      "children": [{"name": "T", "components": [{"type": "OffsetSetter", "Point1": "", "Point2": ""}]}] })J",
                             "props.json", error);
    ASSERT_TRUE(tmpl) << error;
    // Parsing builds only a template; the objects exist, and the names in Target, Objects and
    // Reference become pointers, once it is instantiated.
    ml::GameObject* made = assets.instantiate(*tmpl, scene.root(), error);
    ASSERT_TRUE(made) << error;
    const auto& p = *made->getComponent<Properties>();
    ml::GameObject* t = made->find("T");
    EXPECT_TRUE(p.Draggable && p.Zoomable && p.Tapable && p.HasTargetPosition && p.HasReachedTarget && p.NeedsToBeSelected);
    EXPECT_EQ(p.OriginalPosition, (ml::Vec3{1, 2, 3}));
    EXPECT_EQ(p.TargetPosition, (ml::Vec3{4, 5, 6}));
    EXPECT_TRUE(p.Target == t && p.Reference == t);
    // Stops the test here if the list has the wrong size, before the next line reads its first
    // element.
    ASSERT_EQ(p.Objects.size(), 1u);
    EXPECT_TRUE(p.Objects[0] == t);
    EXPECT_FLOAT_EQ(p.OriginalZoom, 1.5f);
    EXPECT_FLOAT_EQ(p.TargetZoom, 2.5f);
    EXPECT_FLOAT_EQ(p.ZoomSpeed, 3.5f);
    EXPECT_EQ(p.RequiredNumberOfTaps, 7);
    EXPECT_EQ(p.IntegerValue, -12);
    EXPECT_EQ(p.StringValue, "TEA");
    EXPECT_EQ(p.TrueColor, (ml::Color{0, 1, 0, 0.5f}));
    // The child's marker leads back up to the root object, so a reference is not limited to
    // objects below the one that holds it.
    EXPECT_TRUE(t->getComponent<OffsetSetter>()->Point1 == made);
}

TEST_F(PropertiesFixture, UnsetFieldsStartAtZero) {
    // Made without a scene or an object, so these are the bare defaults. The colour's alpha is 0
    // too: a colour left out of the data is fully transparent, not black.
    const Properties p;
    EXPECT_FALSE(p.Draggable || p.HasTargetPosition || p.HasReachedTarget || p.NeedsToBeSelected);
    EXPECT_EQ(p.IntegerValue, 0);
    EXPECT_TRUE(p.StringValue.empty());
    EXPECT_EQ(p.TrueColor, (ml::Color{0, 0, 0, 0}));
}
