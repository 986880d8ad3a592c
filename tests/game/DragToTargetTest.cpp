// The drag-to-target puzzles, driven by fingers through ml::Input.
#include "tests/game/ChoiceAndDragHarness.h"

using namespace puzzletest;
using mindlark::Properties;
using ml::SoundId;

namespace {

// Positions must match where the drag_target template places the slot and the pieces, since a drag
// starts by touching these points. kFarAway lies about 304 units from kSlot, well beyond the snap
// distance of 75, so a release there is a miss.
constexpr Vec2 kSlot{410, 600};
constexpr Vec2 kDigit1{520, 600};
constexpr Vec2 kEq3{300, 600};
constexpr Vec2 kFarAway{360, 300};

Properties& props(Screen& s, const std::string& path) { return s.component<Properties>(path); }

}  // namespace

TEST(DragToTarget, TheOffsetSetterOfTheTemplateSetsTheSnapDistance) {
    Screen s;
    s.load("drag_target", 1);
    // OT_Offset belongs to the class, not to one piece, so loading a template that sets it changes
    // the distance for every piece at once.
    EXPECT_FLOAT_EQ(Properties::OT_Offset, 75);
}

TEST(DragToTarget, OnlyAReleaseStrictlyCloserThanTheSnapDistanceSnaps) {
    struct Case {
        float beside;  // how far right of the slot the piece is let go
        // Empty keeps the 75 that loading the template has just set.
        std::optional<float> snapDistance;
        bool snaps;
    } cases[] = {
        {0, {}, true},
        {74.5f, {}, true},
        {75, {}, false},
        {120, {}, false},
        {0, 0.0f, false},  // before any marker has set it, nothing snaps, even right on target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "released " << c.beside << " from the slot");
        Screen s;
        s.load("drag_target", 1);
        // This has to follow the load, which would otherwise overwrite the value with 75.
        if (c.snapDistance) Properties::OT_Offset = *c.snapDistance;
        // The touch lands on the piece's own position, so the piece is let go exactly c.beside
        // units from the slot: 74.5 is under 75 and snaps, while 75 is not strictly under it and
        // glides home.
        s.drag(kDigit1, kSlot + Vec2{c.beside, 0});
        s.wait(0.3);
        const Vec2 rest = c.snaps ? kSlot : kDigit1;
        expectNear(s.at("Digit1").worldPosition(), {rest.x, rest.y, 0});
        EXPECT_EQ(s.completions(), c.snaps ? 1 : 0);
        // The release clears the held piece whether it snapped or missed.
        EXPECT_FALSE(s.controller<mindlark::DragToTargetPuzzle>().SnappedElement);
    }
}

TEST(DragToTarget, ASnapGlidesForAFifthOfASecondBeforeTheCheckAndEverySnapChecksAgain) {
    for (int member : {1, 18, 54}) {
        SCOPED_TRACE(member);
        Screen s;
        s.load("drag_target", member);
        // About 36 units from the slot, near enough to snap but far enough to tell the start of
        // the glide from its end.
        const Vec2 near = kSlot + Vec2{30, 20};
        s.drag(kDigit1, near);
        expectNear(s.at("Digit1").worldPosition(), {near.x, near.y, 0}, 3);
        // The two waits bracket the glide of 0.2 s: at 0.18 s the check has not run yet, and at
        // 0.22 s it has run once.
        s.wait(0.18);
        EXPECT_EQ(s.completions(), 0);
        s.wait(0.04);
        EXPECT_EQ(s.completions(), 1);
        expectNear(s.at("Digit1").worldPosition(), {kSlot.x, kSlot.y, 0});
        // Nothing stops the player from solving it twice before the next puzzle comes.
        s.drag(kSlot, kSlot);
        // The piece was picked up and let go on the slot itself, so a snap over no distance still
        // glides and checks, and the count goes from 1 to 2.
        s.wait(0.3);
        EXPECT_EQ(s.completions(), 2);
    }
}

TEST(DragToTarget, EachMemberHasItsOwnPickUpMissAndNoTargetSounds) {
    struct Case {
        int member;
        const char* fixture;
        const char* piece;  // has a target
        const char* loose;  // has none
        // The cue counts cover both drags together, so a 1 does not say which of the two releases
        // gave it.
        int pickUps;        // snap cues felt for the two pick-ups
        int failures, deSelects;
    } cases[] = {
        {1, "drag_target", "Digit1", "Eq_3", 2, 0, 2},
        {18, "drag_target", "Digit1", "Eq_3", 2, 1, 0},
        {23, "drag_all_targets", "D1_a", "D3_a", 2, 1, 0},
        {28, "drag_all_targets", "D1_a", "D3_a", 0, 0, 0},
        {54, "drag_target", "Digit1", "Eq_3", 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Screen s(true);
        s.load(c.fixture, c.member);
        // Read before the first drag, because the last checks compare against the resting places
        // at load time.
        const Vec3 pieceRest = s.at(c.piece).worldPosition(), looseRest = s.at(c.loose).worldPosition();
        s.drag(pieceRest.xy(), kFarAway);
        // Lets the first piece finish its glide home before the second is picked up.
        s.wait(0.3);
        s.drag(looseRest.xy(), kFarAway);
        s.wait(0.3);
        EXPECT_EQ(s.snaps(), c.pickUps);
        EXPECT_EQ(s.failures(), c.failures);
        EXPECT_EQ(s.played(SoundId::DeSelect), c.deSelects);
        // Both glide back to where they rested when the puzzle was loaded.
        expectNear(s.at(c.piece).worldPosition(), pieceRest);
        expectNear(s.at(c.loose).worldPosition(), looseRest);
        EXPECT_EQ(s.completions(), 0);
    }
}

TEST(DragToTarget, WithAGrabOffsetTheTouchedPointStaysUnderTheFingerElseThePivotJumpsThere) {
    struct Case {
        int member;
        const char* fixture;
        const char* piece;
        bool keepsOffset;
    } cases[] = {
        {1, "drag_target", "Digit1", false},
        {18, "drag_target", "Digit1", true},
        {23, "drag_all_targets", "Plus_v", false},
        {28, "drag_all_targets", "Plus_v", false},
        {54, "drag_target", "Digit1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Screen s;
        s.load(c.fixture, c.member);
        const Vec2 rest = s.at(c.piece).worldPosition().xy();
        // Off the pivot on both axes, so a lost offset shows in x as well as in y.
        const Vec2 touched = rest + Vec2{10, -27};
        const Vec2 moved{-150, 200};
        s.down(touched);
        s.move(touched + moved);
        // For member 18, Digit1 rests at (520, 600) and is touched at (530, 573). The finger ends
        // at (380, 773), so with the offset kept the piece stands at (370, 800); without it, as
        // for member 1, the piece stands at (380, 773).
        const Vec2 expected = (c.keepsOffset ? rest : touched) + moved;
        expectNear(s.at(c.piece).worldPosition(), {expected.x, expected.y, 0});
    }
}

TEST(DragToTarget, AHeldPieceMovesInTheCanvasPlaneWhereverTheCanvasStands) {
    Screen s;
    s.load("drag_target", 1);
    // The rest position is read after this move, because the constants above hold for the canvas
    // where the template put it. The depth of 4 must survive the drag; a piece placed from the
    // finger's x and y alone would end at 0.
    s.canvas->gameObject().transform.localPosition = {390, 600, 4};
    const Vec3 rest = s.at("Eq_3").worldPosition();
    s.down(rest.xy());
    s.move({200, 1000});
    expectNear(s.at("Eq_3").worldPosition(), {200, 1000, 4});
}

TEST(DragToTarget, ASecondFingerFreezesTheHeldPieceUntilOneFingerIsLeft) {
    Screen s;
    s.load("drag_target", 18);
    s.down(kDigit1, 1);
    s.move(kDigit1 + Vec2{0, 100}, 1);
    s.down({600, 300}, 2);
    // With two touches down neither finger's movement reaches the piece, so it stays at y 700,
    // where the first finger left it.
    s.move(kDigit1 + Vec2{0, 200}, 1);
    s.move({600, 350}, 2);
    expectNear(s.at("Digit1").worldPosition(), {kDigit1.x, kDigit1.y + 100, 0});
    // The first finger lifts while the second stays: two touches, so no release either.
    s.up(kDigit1 + Vec2{0, 200}, 1);
    EXPECT_EQ(s.failures(), 0);
    // The remaining finger takes over the held piece. The piece was first touched on its pivot, so
    // its offset is zero and it jumps to exactly where this finger is.
    s.move({620, 350}, 2);
    expectNear(s.at("Digit1").worldPosition(), {620, 350, 0});
    s.up({620, 350}, 2);
    // The last finger lifts about 326 units from the slot, so this release is judged as a miss and
    // the piece goes home.
    EXPECT_EQ(s.failures(), 1);
    s.wait(0.3);
    expectNear(s.at("Digit1").worldPosition(), {kDigit1.x, kDigit1.y, 0});
}

TEST(DragToTarget, FingersThatLeaveTogetherNeverReleaseThePiece) {
    Screen s;
    s.load("drag_target", 1);
    s.down(kEq3, 1);
    s.move(kEq3 + Vec2{0, 150}, 1);
    s.down({600, 300}, 2);
    // Both lifts go straight to the input with no wait between them, so the touches go from two to
    // none without a moment when one finger alone is lifting.
    s.input.fingerUp(1, s.px(kEq3 + Vec2{0, 150}));
    s.input.fingerUp(2, s.px({600, 300}));
    s.wait(0.3);
    expectNear(s.at("Eq_3").worldPosition(), {kEq3.x, kEq3.y + 150, 0});
    EXPECT_EQ(s.felt(ml::HapticPattern::MediumImpact), 1);  // the pick-up; no de-select followed
    // With no release seen, the piece stays the held one although no finger touches it, and it
    // neither snaps nor glides home.
    EXPECT_TRUE(s.controller<mindlark::DragToTargetPuzzle>().SnappedElement == &s.at("Eq_3"));
    // The next touch-down replaces the held piece: here with nothing.
    s.down({650, 1000});
    s.move({650, 900});
    EXPECT_FALSE(s.controller<mindlark::DragToTargetPuzzle>().SnappedElement);
    expectNear(s.at("Eq_3").worldPosition(), {kEq3.x, kEq3.y + 150, 0});
}

TEST(DragToTarget, EveryPieceOfTheListMustHaveSnappedAndAnEarlierSnapStillCounts) {
    for (int member : {23, 28}) {
        SCOPED_TRACE(member);
        Screen s;
        s.load("drag_all_targets", member);
        // Each piece keeps its own HasReachedTarget, and the check after a snap completes the
        // puzzle once every listed piece has it. One snap of D1_a is therefore not enough.
        s.drag({110, 460}, {300, 920});
        s.wait(0.3);
        EXPECT_TRUE(props(s, "D1_a").HasReachedTarget);
        EXPECT_EQ(s.completions(), 0);
        // Dragged out of the box again: it glides back home, yet it has reached its target once.
        s.drag({300, 920}, kFarAway);
        s.wait(0.3);
        expectNear(s.at("D1_a").worldPosition(), {110, 460, 0});
        EXPECT_TRUE(props(s, "D1_a").HasReachedTarget);
        s.drag({235, 553}, {440, 920});
        EXPECT_TRUE(props(s, "Plus_v").HasReachedTarget);  // at once, before the glide ends
        s.wait(0.3);
        // D1_a is back at its starting place by now, so completion rests on the stored flags and
        // not on where the pieces stand.
        EXPECT_EQ(s.completions(), 1);
    }
}

TEST(DragToTarget, APieceThatCannotMoveIsStillHeldAndJudgedWhenTheFingerLifts) {
    Screen s;
    s.load("drag_target", 1);
    s.down({100, 900});
    s.move({400, 1000});
    EXPECT_EQ(s.at("Heavy").worldPosition(), (Vec3{100, 900, 0}));
    // The release is judged by where the piece stands, not by the finger. Heavy is 50 units from
    // its target at (150, 900) and snaps, though the finger is about 269 units away.
    s.up({400, 1000});
    s.wait(0.3);
    expectNear(s.at("Heavy").worldPosition(), {150, 900, 0});
    EXPECT_EQ(s.completions(), 1);
}

TEST(DragToTarget, NothingIsHeldOffAPieceAndALostPieceIsLetGoQuietly) {
    Screen s;
    s.load("drag_target", 1);
    for (Vec2 start : {Vec2{600, 900}, Vec2{650, 1050}}) {  // a collider without Properties; empty space
        // Ends on the slot, so a piece held by mistake would snap and be felt.
        s.drag(start, kSlot);
        s.wait(0.3);
    }
    EXPECT_EQ(s.at("Deco_Stone").worldPosition(), (Vec3{600, 900, 0}));
    EXPECT_EQ(s.felt(ml::HapticPattern::MediumImpact), 0);  // neither snap nor de-select

    s.down(kEq3);
    s.move(kEq3 + Vec2{40, 40});
    // The held object goes while the finger is still down, so the following move and release must
    // cope with a piece that no longer exists.
    s.scene->destroy(s.at("Eq_3"));
    s.move(kEq3 + Vec2{80, 80});
    s.up(kEq3 + Vec2{80, 80});
    s.wait(0.3);
    EXPECT_EQ(s.felt(ml::HapticPattern::MediumImpact), 1);  // its pick-up; the lost piece is not judged
    EXPECT_FALSE(s.controller<mindlark::DragToTargetPuzzle>().SnappedElement);
}

TEST(DragToTarget, APressedPieceGrowsAndShrinksBackWhenLetGo) {
    Screen s;
    s.load("drag_target", 1);
    s.down(kDigit1);
    s.wait(0.3);
    EXPECT_EQ(s.at("Digit1").transform.localScale, (Vec3{1.3f, 1.3f, 1}));
    // Released 110 units from the slot, beyond the snap distance, so the shrinking is seen on a
    // miss. The exact comparisons need both scale changes to have ended within 0.3 s.
    s.up(kDigit1);
    s.wait(0.3);
    EXPECT_EQ(s.at("Digit1").transform.localScale, (Vec3{1, 1, 1}));
}
