// The choice puzzles, driven by taps and drags through ml::Input.
#include <functional>

#include "tests/game/ChoiceAndDragHarness.h"
#include "tests/game/IndicationChecks.h"

using namespace puzzletest;
using mindlark::ChoicePuzzle;
using mindlark::Properties;
using ml::HapticPattern::MediumImpact;
using ml::HapticPattern::Selection;

namespace {

constexpr ml::Color kGreen{0, 1, 0, 1};
constexpr ml::Color kWhite{1, 1, 1, 1};

// Whole-number channels make the colour checks exact, and the stream operator lets a failed
// EXPECT_EQ print the four values.
struct Rgba8 {
    int r, g, b, a;
    friend bool operator==(Rgba8, Rgba8) = default;
    friend std::ostream& operator<<(std::ostream& os, Rgba8 c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }
};
// Each channel is clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127,
// while 1.7 is held at 255.
Rgba8 truncated8(ml::Color c) {
    auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace

// ---- One right option ----

TEST(ChoiceOneRight, AWrongPressCrossesThatOptionAndARightOneTicksItThenCompletes) {
    struct Case {
        int member;
        // Seconds. The test looks 0.02 s before this moment and again about 0.02 s after it, so a
        // changed delay in the puzzle needs a changed number here.
        double completesAfter;  // from the right press
        bool textTurnsGreen;
    } cases[] = {
        {2, 0.2, false}, {3, 0.2, false}, {8, 0.2, false}, {9, 0.2, false}, {41, 0.2, true},
        {58, 2.2, false},  // nothing to hide here: the completion still waits its two seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // A fresh screen for each member starts the failure, tick and completion counts at zero.
        Screen s;
        s.load("choice_single", c.member);
        // Read before the first press, so the later checks compare with the colour the fixture
        // gave the text, whatever that is.
        const ml::Color ink = s.component<ml::Text>("Option_Wrong").color;
        s.tap("Option_Wrong");
        EXPECT_EQ(s.failures(), 1);
        ASSERT_EQ(s.count("Cross"), 1);
        indications::expectCornerBadge(*s.last("Cross"), s.at("Option_Wrong"));
        // Long enough for the cross to be gone again; the option's text must then have its
        // starting colour.
        s.wait(0.62);
        EXPECT_EQ(s.count("Cross"), 0);
        EXPECT_EQ(s.component<ml::Text>("Option_Wrong").color, ink);

        s.tap("Option_Right");
        ASSERT_EQ(s.count("Tick"), 1);
        indications::expectCornerBadge(*s.last("Tick"), s.at("Option_Right"));
        EXPECT_EQ(s.component<ml::Text>("Option_Right").color, c.textTurnsGreen ? kGreen : ink);
        // Waits are rounded to whole frames of 1/120 s. For 0.2 this is 0.18 s, or 22 frames, with
        // no completion yet; the next 0.04 s adds 5 frames, and by frame 27 (0.225 s) it must have
        // come.
        s.wait(c.completesAfter - 0.02);
        EXPECT_EQ(s.completions(), 0);
        s.wait(0.04);
        EXPECT_EQ(s.completions(), 1);
        // Still the one failure from the wrong press: the right press added none.
        EXPECT_EQ(s.failures(), 1);
        EXPECT_EQ(s.count("Tick"), 1);  // the tick stays
    }
}

TEST(ChoiceOneRight, OptionsStayPressableAndAnOptionWithoutPropertiesIsReportedNotJudged) {
    Screen s;
    s.load("choice_single", 2);
    // This option has no Properties to judge by, so the press must leave a log line and neither an
    // indication nor a failure.
    s.tap("Option_Bare");
    EXPECT_TRUE(s.log.contains("\"Option_Bare\" has no Properties"));
    EXPECT_EQ(s.count("Cross") + s.count("Tick"), 0);
    EXPECT_EQ(s.failures(), 0);
    s.tap("Option_Right");
    // Shorter than the 0.2 s completion delay, so the second press arrives while the first
    // completion is still pending. Both presses then tick and both complete, which is why two
    // completions are expected below.
    s.wait(0.1);
    s.tap("Option_Right");
    EXPECT_EQ(s.count("Tick"), 2);
    s.wait(0.3);
    EXPECT_EQ(s.completions(), 2);
}

// Seen from the tap on the right option, the halves go at about 0.2, 0.45 and 0.7 s and the
// completion comes at about 2.2 s. Each step is checked just before and just after its moment.
TEST(ChoiceOneRight, TheMirrorHalvesVanishAQuarterSecondApartAfterTheTickAndTheCompletionWaitsTwoSeconds) {
    Screen s;
    s.load("choice_staggered", 58);
    s.tap("OptionB");
    EXPECT_EQ(s.count("Cross"), 1);
    s.wait(0.7);
    s.tap("OptionC");
    double elapsed = 0;
    // Takes times counted from the tap and waits only for the difference, so the calls must come
    // in rising order. For example, until(0.22) after until(0.19) waits 0.03 s, which is 4 frames.
    auto until = [&](double t) {
        s.wait(t - elapsed);
        elapsed = t;
    };
    // Looks the three halves up afresh at each call, in the order S1, S2, S3, so one comparison
    // shows both which are gone and that the others are still there.
    auto shown = [&] {
        return std::vector<bool>{s.at("S1_Mirror").activeSelf(), s.at("S2_Mirror").activeSelf(), s.at("S3_Mirror").activeSelf()};
    };
    until(0.19);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    until(0.22);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    until(0.44);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    until(0.47);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    until(0.72);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    until(2.18);
    EXPECT_EQ(s.completions(), 0);
    until(2.22);
    EXPECT_EQ(s.completions(), 1);
}

// ---- Options in order ----

TEST(ChoiceInOrder, EveryPressAddsItsNameAndAWrongCheckEmptiesTheOrderAndShrinksTheOptionsBack) {
    Screen s;
    s.load("choice_order", 6);
    auto& puzzle = s.controller<ChoicePuzzle>();
    // Carrot is pressed twice on purpose: a repeated press is added again, not ignored or taken
    // back, and each press gives its own selection cue.
    for (const char* name : {"Carrot", "Carrot", "Potato"}) s.tap(name);
    EXPECT_EQ(puzzle.order, "CarrotCarrotPotato");
    EXPECT_EQ(s.felt(Selection), 3);
    // Gives the pressed option time to finish growing to 1.2 before its scale is compared exactly.
    s.wait(0.32);
    EXPECT_EQ(s.at("Carrot").transform.localScale, (Vec3{1.2f, 1.2f, 1.2f}));

    s.tap("DoneButton");
    EXPECT_EQ(s.failures(), 1);
    ASSERT_EQ(s.count("Cross"), 1);
    expectNear(s.last("Cross")->worldPosition(), s.at("IAP").worldPosition());
    EXPECT_EQ(puzzle.order, "");
    s.wait(0.15);
    EXPECT_EQ(s.at("Potato").transform.localScale, (Vec3{1.2f, 1.2f, 1.2f}));  // the shrink waits 0.2 s
    // With the 0.15 s before it, this covers both the 0.2 s delay and the shrink itself. Tomato
    // was never pressed and must simply still be at 1.
    s.wait(0.5);
    for (const char* name : {"Tomato", "Carrot", "Potato"}) EXPECT_EQ(s.at(name).transform.localScale, (Vec3{1, 1, 1})) << name;

    // This answer is right only if the wrong check emptied the order; otherwise the names would be
    // added to the old ones and read "CarrotCarrotPotatoCarrotPotato".
    s.tap("Carrot");
    s.tap("Potato");
    s.tap("DoneButton");
    EXPECT_EQ(s.count("Tick"), 1);
    s.wait(0.22);
    EXPECT_EQ(s.completions(), 1);
    // Now 0.32 s after the check, past the 0.2 s at which a wrong check starts its shrink, so a
    // shrink begun by mistake would already show.
    s.wait(0.1);
    EXPECT_EQ(s.at("Carrot").transform.localScale, (Vec3{1.2f, 1.2f, 1.2f}));  // a right check leaves them big
}

TEST(ChoiceInOrder, TheOrderMatchesExactlyAndCaseCounts) {
    struct Case {
        const char* expected;
        bool right;
    } cases[] = {{"CarrotPotato", true}, {"carrotpotato", false}, {"CarrotPotato ", false}, {"Carrot", false}};
    // The presses stay the same and the expected text varies, so a trailing space, another case or
    // a mere beginning of the order must each give a cross.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Screen s;
        s.load("choice_order", 6);
        // Set after load, so it replaces the fixture's answer before the button is pressed.
        s.component<Properties>("DoneButton").StringValue = c.expected;
        s.tap("Carrot");
        s.tap("Potato");
        s.tap("DoneButton");
        EXPECT_EQ(s.count("Tick"), c.right ? 1 : 0);
        EXPECT_EQ(s.count("Cross"), c.right ? 0 : 1);
    }
}

// ---- Grid of cells ----

TEST(ChoiceGrid, ACellAlternatesBetweenBlackAndGreyAndAnyOtherColourTurnsBlackFirst) {
    Screen s;
    s.load("choice_grid", 44);
    auto& image = s.component<ml::Image>("Grid/Cell_1_1");
    // White is neither of the cell's two colours, so the first press must give black; grey comes
    // only from a press on black.
    image.color = kWhite;
    const Rgba8 black{0, 0, 0, 255}, grey{144, 144, 144, 255};
    for (Rgba8 expected : {black, grey, black}) {
        s.tap("Grid/Cell_1_1");
        EXPECT_EQ(truncated8(image.color), expected);
    }
    EXPECT_EQ(s.felt(Selection), 3);
}

TEST(ChoiceGrid, TheCheckComparesEveryCellInTruncatedEightBitChannelsAlphaIncluded) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> play;
        bool right;
    } cases[] = {
        {"untouched", [](Screen&) {}, false},
        {"the diagonal", [](Screen& s) {
             s.tap("Grid/Cell_1_1");
             s.tap("Grid/Cell_2_2");
         }, true},
        {"one cell too many",
         [](Screen& s) {
             for (const char* cell : {"Grid/Cell_1_1", "Grid/Cell_2_2", "Grid/Cell_1_2"}) s.tap(cell);
         },
         false},
        {"a cell pressed back to grey",
         [](Screen& s) {
             // The last two taps hit the same cell, black and then grey again. Only the final
             // colours are judged, not the number of presses.
             for (const char* cell : {"Grid/Cell_1_1", "Grid/Cell_2_2", "Grid/Cell_1_2", "Grid/Cell_1_2"}) s.tap(cell);
         },
         true},
        {"half grey truncates to 127, as its answer does",
         [](Screen& s) {
             // The floats differ, but 0.5 * 255 = 127.5 and 0.499 * 255 = 127.245 both cut to 127,
             // so the cell counts as right. It is not tapped, since a tap would replace this
             // colour.
             s.component<ml::Image>("Grid/Cell_1_2").color = {0.5f, 0.5f, 0.5f, 1};
             s.component<Properties>("Grid/Cell_1_2").TrueColor = {0.499f, 0.499f, 0.499f, 1};
             s.tap("Grid/Cell_1_1");
             s.tap("Grid/Cell_2_2");
         },
         true},
        {"an answer with alpha below one can never be met",
         [](Screen& s) {
             // A tapped cell is black with alpha 255, while this answer's alpha cuts to 127, so
             // the cell fails although red, green and blue agree.
             s.component<Properties>("Grid/Cell_1_1").TrueColor = {0, 0, 0, 0.5f};
             s.tap("Grid/Cell_1_1");
             s.tap("Grid/Cell_2_2");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.load("choice_grid", 44);
        c.play(s);
        // Taken after the play and before the check, so it holds whatever the taps left behind.
        const ml::Color before = s.component<ml::Image>("Grid/Cell_1_1").color;
        s.tap("CheckButton");
        expectVerdictAtIap(s, c.right);
        EXPECT_EQ(s.component<ml::Image>("Grid/Cell_1_1").color, before);  // nothing is reset
        s.wait(0.22);
        EXPECT_EQ(s.completions(), c.right ? 1 : 0);
    }
}

// ---- Finding ----

TEST(ChoiceFindAll, EachFindHidesItsMarkerForGoodAndTheLastOneCompletesHalfASecondLater) {
    Screen s;
    s.load("choice_find_all", 49);
    s.tap("Find_Key");
    EXPECT_EQ(s.felt(Selection), 1);
    EXPECT_FALSE(s.at("Marker_Key").activeSelf());
    EXPECT_TRUE(s.at("Marker_Sock").activeSelf());
    EXPECT_FALSE(s.component<ml::Button>("Find_Key").interactable);
    EXPECT_EQ(s.component<ml::Image>("Find_Key").color, kWhite);
    // Twice the half second that the last find needs, so a completion set off by the first find
    // alone would be seen here.
    s.wait(1);
    EXPECT_EQ(s.completions(), 0);
    s.tap("Find_Key");  // found already: the button no longer answers
    s.tapAt({360, 700});  // decoration
    EXPECT_EQ(s.felt(Selection), 1);

    s.tap("Find_Sock");
    // The completion must fall between 58 and 63 frames after the tap, about 0.48 to 0.525 s.
    s.wait(0.48);
    EXPECT_EQ(s.completions(), 0);
    s.wait(0.04);
    EXPECT_EQ(s.completions(), 1);
    EXPECT_EQ(s.count("Tick") + s.count("Cross"), 0);
}

TEST(ChoiceFindOne, AnyPressOnTheHiddenObjectShowsItAndCompletesAfterAThirdOfASecond) {
    for (int member : {51, 53, 57}) {
        SCOPED_TRACE(member);
        Screen s;
        s.load("choice_find_one", member);
        // A press on something other than the hidden object gives no cue, so the single cue
        // counted below belongs to the panda.
        s.tapAt({304, 620});  // a penguin
        EXPECT_EQ(s.felt(Selection), 0);
        s.tap("Option_Panda");
        EXPECT_EQ(s.felt(Selection), 1);
        EXPECT_EQ(s.component<ml::Image>("Option_Panda").color, kWhite);
        s.wait(0.28);
        EXPECT_EQ(s.completions(), 0);
        s.wait(0.04);
        EXPECT_EQ(s.completions(), 1);
        EXPECT_EQ(s.count("Tick") + s.count("Cross"), 0);
    }
}

// ---- Tap counters ----

TEST(ChoiceTapCounter, AHiddenCounterShowsSevenOnItsFirstTapThenCountsDownAndIsJudgedAtZero) {
    // The red counter takes eight taps to reach zero: the first only shows it at 7, the next six
    // bring it to 1, and the eighth is judged. Judging hides it and puts the text back to 7.
    Screen s;
    s.load("choice_taps", 26);
    auto& red = s.component<ml::Text>("Option_Red/RedCounter");
    s.tap("Option_Red");
    EXPECT_TRUE(red.enabled());
    EXPECT_EQ(red.text, "7");
    for (int left = 6; left >= 1; --left) {
        s.tap("Option_Red");
        EXPECT_EQ(red.text, std::to_string(left));
    }
    EXPECT_EQ(s.failures(), 0);
    s.tap("Option_Red");  // reaches 0, but this counter expects 1
    EXPECT_EQ(s.failures(), 1);
    ASSERT_EQ(s.count("Cross"), 1);
    expectNear(s.last("Cross")->worldPosition(), s.at("IAP").worldPosition());
    EXPECT_FALSE(red.enabled());
    EXPECT_EQ(red.text, "7");
}

TEST(ChoiceTapCounter, TheCoverMustBeDraggedAwayBeforeSevenGreenTapsSolveIt) {
    Screen s;
    s.load("choice_taps", 26);
    auto& green = s.component<ml::Text>("Option_Green/GreenCounter");
    s.tap("Option_Green");  // lands on the cover
    EXPECT_EQ(green.text, "7");

    // Grabbed off its centre, the cover keeps that point under the finger, in silence.
    s.drag({380, 740}, {380, 1140});
    // The finger took hold 20 units right of and above the cover's centre and let go at (380,
    // 1140), so the centre ends at (360, 1120).
    expectNear(s.at("Cover_Yellow").worldPosition(), {360, 1120, 0});
    // Checked again after a pause, so a late slide back or snap to another place would be caught.
    s.wait(0.3);
    expectNear(s.at("Cover_Yellow").worldPosition(), {360, 1120, 0});
    EXPECT_EQ(s.felt(MediumImpact), 0);  // no snap cue

    // Unlike the red counter, this one counts from the first tap: six taps take it from 7 to 1,
    // and the seventh is judged at zero.
    for (int left = 6; left >= 1; --left) s.tap("Option_Green");
    EXPECT_EQ(green.text, "1");
    s.tap("Option_Green");
    ASSERT_EQ(s.count("Tick"), 1);
    expectNear(s.last("Tick")->worldPosition(), s.at("IAP").worldPosition());
    EXPECT_FALSE(green.enabled());
    EXPECT_EQ(green.text, "7");
    s.wait(0.18);
    EXPECT_EQ(s.completions(), 0);
    s.wait(0.04);
    EXPECT_EQ(s.completions(), 1);
}

TEST(ChoiceTapCounter, ClearHidesTheCounterAtSevenWhereverItStood) {
    Screen s;
    s.load("choice_taps", 26);
    auto& red = s.component<ml::Text>("Option_Red/RedCounter");
    // The first tap shows 7 and the second counts to 6, so Clear is tried on a counter that has
    // already moved.
    s.tap("Option_Red");
    s.tap("Option_Red");
    EXPECT_EQ(red.text, "6");
    s.tap("ClearButton");
    EXPECT_EQ(s.felt(MediumImpact), 1);
    EXPECT_FALSE(red.enabled());
    EXPECT_EQ(red.text, "7");
    s.tap("Option_Red");
    EXPECT_EQ(red.text, "7");  // shown again, not counted
}

TEST(ChoiceTapCounter, ASecondFingerStopsTheDragForAsLongAsItStays) {
    Screen s;
    s.load("choice_taps", 26);
    // Held at its centre, so the cover's position equals the finger's in the checks that follow.
    s.down({360, 720}, 1);
    s.move({360, 800}, 1);
    s.down({600, 300}, 2);
    // Finger 1 moves on while finger 2 is down, and the cover must stay at 800.
    s.move({360, 1000}, 1);
    expectNear(s.at("Cover_Yellow").worldPosition(), {360, 800, 0});
    s.up({600, 300}, 2);
    // The same point is sent again once finger 2 has lifted; the first finger still holds the
    // cover, which now goes straight to 1000 without a new press.
    s.move({360, 1000}, 1);
    expectNear(s.at("Cover_Yellow").worldPosition(), {360, 1000, 0});
}

TEST(ChoicePuzzles, OnlyTheTapCounterMemberDrags) {
    Screen s;
    s.load("choice_single", 2);
    // The option gets a collider and the Draggable flag, and the drag starts at its centre, so
    // that it stays put because of the member and not for want of either.
    s.at("Option_Right").addComponent<ml::BoxCollider2D>().size = {240, 120};
    s.component<Properties>("Option_Right").Draggable = true;
    s.drag({530, 500}, {300, 900});
    expectNear(s.at("Option_Right").worldPosition(), {530, 500, 0});
}
