// The drag-and-choose puzzles, driven by taps and drags through ml::Input.
#include <vector>

#include "puzzles/DragChooseFamily.h"
#include "tests/game/ChoiceAndDragHarness.h"
#include "tests/game/IndicationChecks.h"

using namespace puzzletest;
using mindlark::DragChoosePuzzle;
using mindlark::Properties;
// No sound here makes a medium impact but the snap and the de-select, and none a selection
// pattern but the select and the small-work cues.
using ml::HapticPattern::MediumImpact;
using ml::HapticPattern::Selection;

namespace {

// The tests compare colours with EXPECT_EQ, so a text must carry exactly these components, alpha
// included.
constexpr ml::Color kGreen{0, 1, 0, 1};
constexpr ml::Color kRed{1, 0, 0, 1};

// Turns references into names so that a whole selection can be compared in order. A reference
// whose object no longer exists becomes "<gone>", which shows up as a readable mismatch instead of
// a null dereference.
std::vector<std::string> names(const std::vector<ml::Ref<GameObject>>& objects) {
    std::vector<std::string> out;
    for (auto& o : objects) out.push_back(o ? o->name : "<gone>");
    return out;
}

}  // namespace

// ---- Select, then check ----

TEST(DragChooseSelection, TheCheckCountsTheCommaPartsAndLooksForEachNameAnywhereInTheList) {
    // The list is what the check button is given, the taps are made in the order written, and the
    // last field is the expected verdict. The list "Hat,,Ball" has three parts against two
    // selected names, so it is wrong although both names are found in it.
    struct Case {
        int member;
        const char* list;
        std::vector<const char*> taps;
        bool right;
    } cases[] = {
        {10, "Hat,Ball", {"Hat", "Ball"}, true},
        {10, "Hat,Ball", {"Ball", "Hat"}, true},
        {10, "Hat,Ball", {}, false},
        {10, "", {}, false},  // an empty list still has one (empty) part
        {10, "Hat,Ball", {"Hat"}, false},
        {10, "Hat,Ball", {"Hat", "Ball", "Apple"}, false},
        {10, "Hat,Ball", {"Hat", "Hat", "Ball"}, true},  // selected twice, listed once
        {14, "Hat,Ball", {"Hat", "Hat", "Ball"}, false},  // the second press takes it back
        {14, "Hat,Ball", {"Ball", "Hat"}, true},
        {10, "HatBall,Cap", {"Hat", "Ball"}, true},  // both names hide inside one listed name
        {10, "Hat,,Ball", {"Hat", "Ball"}, false},  // the empty part counts
        {14, "Apple,Hat", {"Apple", "Hat"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " with \"" << c.list << "\" after " << c.taps.size() << " taps");
        // A new screen for each case keeps selections and verdict counts from leaking into the
        // next one.
        Screen s;
        s.load("drag_choose_select", c.member);
        // The list replaces the fixture's own before the first tap, so the verdict depends on the
        // case alone.
        s.component<Properties>("CheckButton").StringValue = c.list;
        for (const char* name : c.taps) s.tap(name);
        s.tap("CheckButton");
        expectVerdictAtIap(s, c.right);
        // Read before any time passes: the tap on the check button itself empties the selection,
        // not a later step.
        EXPECT_TRUE(s.controller<DragChoosePuzzle>().AllSelectedObjects.empty());  // whatever the outcome
        // Completion follows the verdict with a delay. Waiting in the wrong cases too shows that
        // none arrives late.
        s.wait(0.22);
        EXPECT_EQ(s.completions(), c.right ? 1 : 0);
    }
}

TEST(DragChooseSelection, ASelectedOptionJoinsOnceAndPulsesUntilAWrongCheckShrinksItBack) {
    Screen s;
    s.load("drag_choose_select", 10);
    auto& puzzle = s.controller<DragChoosePuzzle>();
    s.tap("Hat");
    s.tap("Hat");
    EXPECT_EQ(names(puzzle.AllSelectedObjects), (std::vector<std::string>{"Hat"}));
    // The second tap is still felt, although the list above holds the name once.
    EXPECT_EQ(s.felt(Selection), 2);
    s.wait(0.5);
    EXPECT_NEAR(s.at("Hat").transform.localScale.x, 1.2f, 0.02f);
    s.wait(0.5);
    EXPECT_TRUE(s.scene->tweens().isScaling(s.at("Hat")));  // still pulsing
    s.tap("CheckButton");
    EXPECT_TRUE(puzzle.AllSelectedObjects.empty());
    // The list empties at once but the shrinking takes time. Checking that no scaling runs any
    // more tells a stopped pulse from one that is just passing through size 1.
    s.wait(0.65);
    EXPECT_FALSE(s.scene->tweens().isScaling(s.at("Hat")));
    EXPECT_EQ(s.at("Hat").transform.localScale, (Vec3{1, 1, 1}));
}

TEST(DragChooseSelection, TogglingColoursTheTextAndAWrongCheckTurnsEveryOptionRed) {
    Screen s;
    s.load("drag_choose_select", 14);
    auto& puzzle = s.controller<DragChoosePuzzle>();
    auto colour = [&](const char* name) { return s.component<ml::Text>(name).color; };
    s.tap("Hat");
    EXPECT_EQ(colour("Hat"), kGreen);
    EXPECT_EQ(s.felt(Selection), 1);
    s.tap("Hat");
    EXPECT_EQ(colour("Hat"), kRed);
    EXPECT_EQ(s.felt(MediumImpact), 1);
    EXPECT_TRUE(puzzle.AllSelectedObjects.empty());
    // Taken from the screen rather than written as a constant, so the test does not depend on the
    // colour the fixture gives an unselected option.
    const ml::Color untouched = colour("Apple");
    s.tap("Ball");
    EXPECT_EQ(colour("Apple"), untouched);
    // At this point Hat is already red from its de-select, Ball is green and Apple has never been
    // tapped. Apple turning red is what shows that the wrong check paints unselected options too.
    s.tap("CheckButton");
    EXPECT_EQ(s.failures(), 1);
    for (const char* name : {"Hat", "Ball", "Apple"}) EXPECT_EQ(colour(name), kRed) << name;
}

TEST(DragChooseSelection, CoversStayWhereTheyAreDroppedAndOnlyTheToggleMemberPicksUpSilently) {
    for (int member : {10, 14}) {
        SCOPED_TRACE(member);
        Screen s;
        s.load("drag_choose_select", member);
        s.drag({170, 720}, {570, 820});  // grabbed 20 right of and below its centre
        // Long enough for a glide back to show. The finger moved by (400, 100), so the centre must
        // rest that far from where it began, at (150, 700).
        s.wait(0.3);
        expectNear(s.at("Cover_Box").worldPosition(), {550, 800, 0});
        EXPECT_EQ(s.felt(MediumImpact), member == 14 ? 0 : 1);
    }
}

// ---- Dropping into the box ----

TEST(DragChooseDrop, ADropOnTheBoxGlidesInShrinksAwayAndChecksTheSetWhenTheGlideEnds) {
    Screen s;
    s.load("drag_choose_drop", 15);
    auto& puzzle = s.controller<DragChoosePuzzle>();
    // The release point is off the box's centre on purpose: Apple must end at (360, 790), not at
    // (420, 850) where the finger let go.
    s.drag({130, 460}, {420, 850});
    EXPECT_EQ(s.felt(Selection), 1);
    EXPECT_EQ(s.felt(MediumImpact), 1);
    // Joining the list happens at the release, while the "hello" line is logged later, when the
    // glide has ended. The two are tested apart because a check made at the release would come too
    // early.
    EXPECT_EQ(names(puzzle.AllSelectedObjects), (std::vector<std::string>{"Apple"}));
    EXPECT_FALSE(s.log.contains("hello"));
    s.wait(0.22);
    expectNear(s.at("Apple").worldPosition(), {360, 790, 0});
    EXPECT_TRUE(s.log.contains("hello"));
    s.wait(0.3);
    // An object taken in is shrunk to nothing and its collider is off, so it can't be grabbed
    // again.
    EXPECT_EQ(s.at("Apple").transform.localScale, (Vec3{0, 0, 0}));
    EXPECT_FALSE(s.component<ml::BoxCollider2D>("Apple").enabled());
    EXPECT_EQ(s.completions(), 0);

    // Ball completes the set that Apple began. Completion must fall between 0.18 and 0.22 s after
    // the release, which ties the check to the end of the glide.
    s.drag({300, 460}, {300, 760});
    s.wait(0.18);
    EXPECT_EQ(s.completions(), 0);
    s.wait(0.04);
    EXPECT_EQ(s.completions(), 1);
    // Success here shows neither tick nor cross.
    EXPECT_EQ(s.count("Tick") + s.count("Cross") + s.failures(), 0);
}

TEST(DragChooseDrop, ADropElsewhereGlidesBackAndCanBePickedUpAgain) {
    for (Vec2 elsewhere : {Vec2{600, 650}, Vec2{470, 460}}) {  // empty space; another draggable object
        SCOPED_TRACE(testing::Message() << elsewhere.x << ", " << elsewhere.y);
        Screen s;
        s.load("drag_choose_drop", 15);
        s.drag({300, 460}, elsewhere);
        s.wait(0.3);
        expectNear(s.at("Ball").worldPosition(), {300, 460, 0});
        EXPECT_TRUE(s.component<ml::BoxCollider2D>("Ball").enabled());
        EXPECT_EQ(s.felt(Selection), 0);
        EXPECT_TRUE(s.controller<DragChoosePuzzle>().AllSelectedObjects.empty());
        // Starts from the same point as the first drag, so it succeeds only if Ball is really back
        // there and can be grabbed.
        s.drag({300, 460}, {360, 800});
        EXPECT_EQ(s.felt(Selection), 1);
    }
}

TEST(DragChooseDrop, AnUnlistedObjectOnceDroppedSpoilsEveryLaterCheckInSilence) {
    Screen s;
    s.load("drag_choose_drop", 15);
    // The unlisted object goes first, then Apple and Ball, which complete the puzzle when dropped
    // alone. With three objects in the selection the set no longer matches.
    for (Vec2 from : {Vec2{470, 460}, Vec2{130, 460}, Vec2{300, 460}}) {
        // The wait below lets the glide and the shrinking end before the next drag begins.
        s.drag(from, {360, 800});
        s.wait(0.6);
    }
    EXPECT_EQ(s.controller<DragChoosePuzzle>().AllSelectedObjects.size(), 3u);
    EXPECT_EQ(s.completions(), 0);
    EXPECT_EQ(s.count("Tick") + s.count("Cross") + s.failures(), 0);
}

TEST(DragChooseDrop, TouchingTheBoxHoldsItOnlyUntilTheFingerLifts) {
    Screen s;
    s.load("drag_choose_drop", 15);
    s.down({360, 800});
    EXPECT_FALSE(s.component<ml::BoxCollider2D>("Box").enabled());
    // The finger lifts 200 above the box's place, yet the box must be found at (360, 800) again,
    // with its collider back on. The last drag confirms that it accepts a drop afterwards.
    s.move({360, 600});
    s.up({360, 600});
    s.wait(0.3);
    EXPECT_TRUE(s.component<ml::BoxCollider2D>("Box").enabled());
    expectNear(s.at("Box").worldPosition(), {360, 800, 0});
    s.drag({130, 460}, {360, 800});
    EXPECT_EQ(s.felt(Selection), 1);
}

// ---- One right option ----

TEST(DragChooseOneRight, ThePressedOptionDecidesAndEachMemberMarksARightOneInItsOwnWay) {
    struct Case {
        int member;
        std::optional<ml::Color> rightText;  // none: it keeps its own colour
        bool keepsGrabOffset;
    } cases[] = {{19, {}, true}, {20, kGreen, false}, {21, kGreen, true}, {39, kRed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Screen s;
        s.load("drag_choose_single", c.member);
        // Read from the right option before any tap, but also compared with the wrong option
        // below, so the fixture must give both texts the same starting colour.
        const ml::Color own = s.component<ml::Text>("Option_Plate").color;
        // The cover hides the right option; grabbed off its centre.
        s.drag({480, 730}, {180, 1030});
        s.wait(0.3);
        // The cover is grabbed 20 right of and below its centre. A member that keeps the offset
        // leaves the centre at (180 - 20, 1030 - 20); one that does not puts the centre under the
        // finger.
        const Vec3 dropped = c.keepsGrabOffset ? Vec3{160, 1010, 0} : Vec3{180, 1030, 0};
        expectNear(s.at("Cover_Cake").worldPosition(), dropped);
        EXPECT_EQ(s.felt(MediumImpact), 1);

        // The wrong option goes first to show that a failure does not end the puzzle: the right
        // one still completes it afterwards.
        s.tap("Option_Bread");
        EXPECT_EQ(s.failures(), 1);
        // An ASSERT, because the next line dereferences the last cross and must not run without
        // one.
        ASSERT_EQ(s.count("Cross"), 1);
        indications::expectCornerBadge(*s.last("Cross"), s.at("Option_Bread"));
        EXPECT_EQ(s.component<ml::Text>("Option_Bread").color, own);

        s.tap("Option_Plate");
        ASSERT_EQ(s.count("Tick"), 1);
        indications::expectCornerBadge(*s.last("Tick"), s.at("Option_Plate"));
        EXPECT_EQ(s.component<ml::Text>("Option_Plate").color, c.rightText.value_or(own));
        EXPECT_EQ(s.felt(Selection), 0);
        s.wait(0.22);
        EXPECT_EQ(s.completions(), 1);
    }
}
