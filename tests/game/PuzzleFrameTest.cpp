// The common frame of every puzzle controller, seen through a probe member whose buttons give a
// right or a wrong answer: start-up, tick and cross timelines, and the closing steps.
#include "tests/game/PuzzleTestScene.h"
#include "tests/game/IndicationChecks.h"

#include "puzzles/Catalogue.h"
#include "puzzles/Frame.h"

using namespace mindlark;
using puzzlescene::PuzzleScene;

namespace {

// Puts the frame's two answer calls behind methods that can be registered as handlers, so a
// template's buttons can trigger them without the rules of a real puzzle.
struct ProbePuzzle : PuzzleFrame {
    using PuzzleFrame::PuzzleFrame;
    void Right() { rightAnswer(); }
    void Wrong() { wrongAnswer(); }
    // Passes on the control just pressed, which members anchored there need to place their mark.
    // Right() gives none and suits members with a fixed place.
    void Pressed() { rightAnswer(ml::currentSelection(scene())); }
};

// The probe declares the whole set of optional fields, so one type can stand in for members with
// any of the closings tested here.
constexpr unsigned kAllFields =
    kIndicationAppearingPlace | kObjectsToClose | kResult | kResults | kIndex | kNeedsToChange | kHaveTargetObjects;

// The type must be registered before the template is loaded, because the template refers to it by
// name. The factory captures row by value: it runs later, during loading, and must not depend on
// the parameter of this call.
ml::GameObject& makeProbe(PuzzleScene& scene, FrameRow row, const std::string& fields) {
    auto type = scene.registry.add<ProbePuzzle>("ProbeController", [row] { return std::make_unique<ProbePuzzle>(row); });
    PuzzleFrame::registerFields(type, kAllFields);
    type.handler("Right", &ProbePuzzle::Right).handler("Wrong", &ProbePuzzle::Wrong).handler("Pressed", &ProbePuzzle::Pressed);
    return scene.load("probe", {{"CONTROLLER", "ProbeController"}, {"FIELDS", fields}});
}

struct FrameFixture : ::testing::Test {
    PuzzleScene s;
    ml::GameObject* puzzle = nullptr;

    // Must come before at() and the other helpers, which dereference puzzle.
    ml::GameObject& make(FrameRow row, const std::string& fields) {
        puzzle = &makeProbe(s, row, fields);
        return *puzzle;
    }
    ml::GameObject& at(const std::string& path) { return *puzzle->find(path); }
    bool active(const std::string& path) { return at(path).activeSelf(); }
    std::vector<ml::GameObject*> ticks() { return PuzzleScene::shown(*puzzle, "Tick"); }
    std::vector<ml::GameObject*> crosses() { return PuzzleScene::shown(*puzzle, "Cross"); }
};

// Number 12 is the default member: its catalogue texts are handed over at start and its number
// turns up in log messages. Tests change the returned row where they need something else.
FrameRow rowWith(Closing closing, StartForm start = StartForm::WithIndications, Anchor anchor = Anchor::IndicationPlace) {
    FrameRow row;
    row.number = 12;
    row.closing = closing;
    row.start = start;
    row.anchor = anchor;
    return row;
}

// Pasted after the members already in the template, hence the leading comma. Further fields can be
// appended in the same form.
const std::string kAtIap = R"(, "IndicationAppearingPlace": "IAP")";

}  // namespace

TEST_F(FrameFixture, StartUpHandsOverTheTextsAndCopiesWhatItsFormNames) {
    struct Case {
        StartForm form;
        bool canvas, indications;
    };
    for (Case c : {Case{StartForm::WithIndications, false, true}, Case{StartForm::WithCanvasAndIndications, true, true},
                   Case{StartForm::CanvasOnly, true, false}, Case{StartForm::Bare, false, false}}) {
        // Each start form gets its own scene, so what an earlier probe handed to the host cannot
        // make a later case pass.
        PuzzleScene scene;
        FrameRow row = rowWith(Closing::Immediate, c.form);
        // Differs from the default 12, so the texts expected below show that they follow the row's
        // number.
        row.number = 44;
        ml::GameObject& made = makeProbe(scene, row, "");
        auto* probe = made.getComponent<ProbePuzzle>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(scene.host.hint, "its a simple nonogram puzzle");
        EXPECT_EQ(scene.host.completion, "so, you know how to play nonogram!");
        // The panel is taken over under each of the four forms; the canvas and the two indications
        // depend on the form.
        EXPECT_TRUE(probe->Panel == scene.host.shared.panel);
        EXPECT_EQ(static_cast<bool>(probe->canvas), c.canvas);
        EXPECT_EQ(static_cast<bool>(probe->RightIndication), c.indications);
        EXPECT_EQ(static_cast<bool>(probe->WrongIndication), c.indications);
    }
}

TEST_F(FrameFixture, TwoWrongAnswersMakeTwoCrossesOnTheirOwnTimelines) {
    make(rowWith(Closing::Immediate), kAtIap);
    const double first = s.tap(at("WrongButton"));
    // Halfway through the 0.2 s of growing, so the scale must lie strictly between 0 and 1.
    s.waitUntil(first, 0.1);
    ASSERT_EQ(crosses().size(), 1u);
    ml::GameObject* cross1 = crosses()[0];
    EXPECT_EQ(cross1->worldPosition(), at("IAP").worldPosition());
    EXPECT_GT(cross1->transform.localScale.x, 0.0f);
    EXPECT_LT(cross1->transform.localScale.x, 1.0f);

    // A tap takes two frames from press to lift, and the answer counts at the lift. Starting two
    // frames early makes the second answer fall at 0.3 s, which the ASSERT below confirms before
    // the timings rely on it.
    s.waitUntil(first, 0.3 - 2 * puzzlescene::kFrame);  // the second tap lifts at +0.3
    const double second = s.tap(at("WrongButton"));
    ASSERT_NEAR(second - first, 0.3, 1e-6);
    // The second answer adds a cross of its own and neither removes nor restarts the first.
    ASSERT_EQ(crosses().size(), 2u);
    EXPECT_EQ(cross1->transform.localScale, (ml::Vec3{1, 1, 1}));  // holding at full size

    s.waitUntil(first, 0.5);
    EXPECT_LT(cross1->transform.localScale.x, 1.0f);  // shrinking
    // One frame of slack, since the removal takes effect in a frame and not at the exact 0.6 s.
    s.waitUntil(first, 0.6 + puzzlescene::kFrame);
    EXPECT_EQ(crosses().size(), 1u);  // the first is gone at 0.6 s, the second still shows
    // Measured from the second answer, so about 0.9 s after the first: the later cross gets its
    // full 0.6 s too.
    s.waitUntil(second, 0.6 + puzzlescene::kFrame);
    EXPECT_TRUE(crosses().empty());

    EXPECT_EQ(s.failures(), 2);
    EXPECT_EQ(s.completions(), 0);
}

TEST_F(FrameFixture, RightAnswerChecksWhenTheTickHasGrownAndTheTickStays) {
    make(rowWith(Closing::Immediate), kAtIap);
    const double answer = s.tap(at("RightButton"));
    ASSERT_EQ(ticks().size(), 1u);
    EXPECT_EQ(ticks()[0]->worldPosition(), at("IAP").worldPosition());
    EXPECT_EQ(s.failures(), 0);
    // One frame before and one after the 0.2 s mark pin completion to the end of the tick's
    // growth.
    s.waitUntil(answer, 0.2 - puzzlescene::kFrame);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(answer, 0.2 + puzzlescene::kFrame);
    EXPECT_EQ(s.completions(), 1);
    // Far longer than a cross lives, to show that the tick neither shrinks nor goes away.
    s.wait(2);
    ASSERT_EQ(ticks().size(), 1u);
    EXPECT_EQ(ticks()[0]->transform.localScale, (ml::Vec3{1, 1, 1}));
}

TEST_F(FrameFixture, NothingStopsASecondRightAnswerWithinTheFirstPop) {
    make(rowWith(Closing::Immediate), kAtIap);
    s.tap(at("RightButton"));
    // Lands before the first tick has finished growing. Both answers run to their own end, so
    // there are two ticks and two completions; code that acts on completion has to cope with being
    // told twice.
    s.tap(at("RightButton"));
    s.wait(0.5);
    EXPECT_EQ(ticks().size(), 2u);
    EXPECT_EQ(s.completions(), 2);
}

TEST_F(FrameFixture, MembersAnchoredAtThePressedControlShowACornerBadgeThatStaysOnTheScreen) {
    constexpr float kScreenWidth = 720;
    for (float x : {360.0f, 700.0f}) {  // in the open, and against the right edge
        PuzzleScene scene;
        // No IndicationAppearingPlace is given, so the position of the tick can come from the
        // pressed control alone.
        ml::GameObject& probe = makeProbe(scene, rowWith(Closing::Immediate, StartForm::WithIndications, Anchor::PressedControl), "");
        ml::GameObject& option = *probe.find("OptionButton");
        option.setWorldPosition({x, 1100, 0});
        const double pressed = scene.tap(option);
        // Just past the 0.2 s of growth, so the size measured below is the final one.
        scene.waitUntil(pressed, 0.21);
        const auto shown = PuzzleScene::shown(probe, "Tick");
        ASSERT_EQ(shown.size(), 1u);
        const ml::GameObject& tick = *shown[0];
        // Half the width as drawn, with the scale included, since localBox() knows nothing of it.
        const float half = tick.localBox().w * tick.transform.localScale.x / 2;
        EXPECT_GT(half, 0);
        EXPECT_LE(tick.worldPosition().x + half, kScreenWidth) << "at x " << x;
        const ml::Vec2 middle = option.worldCenter();
        // Takes the larger of the two axis distances. If it exceeds half the badge, the middle of
        // the control lies outside a square of that size around the tick, so the option stays
        // readable.
        EXPECT_GT(std::max(std::abs(tick.worldPosition().x - middle.x), std::abs(tick.worldPosition().y - middle.y)), half)
            << "the badge covers the middle of the control at x " << x;
        // At x 700 the badge has to give way to the screen edge, so the exact corner position is
        // checked just for the control in the open.
        if (x < 600) indications::expectCornerBadge(tick, option);
    }
}

TEST_F(FrameFixture, SilentMemberShowsAndRemovesTheCrossWithoutASound) {
    FrameRow row = rowWith(Closing::Immediate);
    row.silent = true;
    make(row, kAtIap);
    const double answer = s.tap(at("WrongButton"));
    EXPECT_EQ(crosses().size(), 1u);
    // The cross keeps its usual 0.6 s; being silent changes the sound and the haptics but not the
    // picture.
    s.waitUntil(answer, 0.7);
    EXPECT_TRUE(crosses().empty());
    EXPECT_EQ(s.failures(), 0);
    EXPECT_TRUE(s.haptics.events.empty());
}

TEST_F(FrameFixture, RevealInTurnShowsEachResultThreeTenthsApartThenCompletes) {
    make(rowWith(Closing::RevealInTurn), kAtIap + R"(, "Results": ["Shown0", "Shown1", "Shown2"])");
    // From here on, check is the moment the tick has grown, 0.2 s after the tap. Times in the
    // table count from it, so -0.01 is still before the first step.
    const double check = s.tap(at("RightButton")) + 0.2;
    struct Moment {
        double after;
        bool shown0, shown1, shown2;
        int completions;
    };
    // Reveals are due at 0, 0.3 and 0.6 s and completion at 1.5 s, so the last result stays in
    // view for 0.9 s before the puzzle completes.
    for (Moment m : {Moment{-0.01, false, false, false, 0}, Moment{0.01, true, false, false, 0},
                     Moment{0.29, true, false, false, 0}, Moment{0.31, true, true, false, 0},
                     Moment{0.61, true, true, true, 0}, Moment{1.49, true, true, true, 0},
                     Moment{1.51, true, true, true, 1}}) {
        s.waitUntil(check, m.after);
        EXPECT_EQ(active("Shown0"), m.shown0) << "at " << m.after;
        EXPECT_EQ(active("Shown1"), m.shown1) << "at " << m.after;
        EXPECT_EQ(active("Shown2"), m.shown2) << "at " << m.after;
        EXPECT_EQ(s.completions(), m.completions) << "at " << m.after;
    }
}

TEST_F(FrameFixture, RevealInTurnWithNoResultsOnlyCompletes) {
    make(rowWith(Closing::RevealInTurn), kAtIap);
    const double check = s.tap(at("RightButton")) + 0.2;
    // The 1.5 s wait does not shrink with the list: no results still means the same delay as
    // three.
    s.waitUntil(check, 1.49);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(check, 1.51);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(FrameFixture, ARepeatedRevealFindsNothingLeftToShow) {
    make(rowWith(Closing::RevealInTurn), kAtIap + R"(, "Results": ["Shown0"])");
    s.tap(at("RightButton"));
    // Both answers start a reveal of their own, and the second finds Shown0 already active. It
    // must still run through to its completion.
    s.tap(at("RightButton"));
    // Covers the 0.2 s of the tick and the 1.5 s of the closing, 1.7 s in total, for the second
    // answer as well.
    s.wait(2);
    EXPECT_TRUE(active("Shown0"));
    EXPECT_EQ(s.completions(), 2);
}

TEST_F(FrameFixture, DisappearAndShowWithNothingToCloseStillShowsTheResult) {
    // The list is present but empty. The result has to appear all the same, and completion still
    // comes 1 s after the check.
    make(rowWith(Closing::DisappearAndShow), kAtIap + R"(, "ObjectsToClose": [], "Result": "Result")");
    const double check = s.tap(at("RightButton")) + 0.2;
    s.waitUntil(check, 0.01);
    EXPECT_TRUE(active("Result"));
    s.waitUntil(check, 0.99);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(check, 1.01);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(FrameFixture, StaggeredDisappearingHidesOneObjectAQuarterSecondApart) {
    make(rowWith(Closing::StaggeredDisappearing, StartForm::WithIndications, Anchor::PressedControl),
         R"(, "ObjectsToClose": ["Cover0", "Cover1", "Cover2"])");
    // The option's handler passes the pressed control along, which this anchor needs, as no
    // IndicationAppearingPlace is set.
    const double check = s.tap(at("OptionButton")) + 0.2;
    struct Moment {
        double after;
        bool cover0, cover1, cover2;
    };
    // The covers go in array order at 0, 0.25 and 0.5 s after the check.
    for (Moment m : {Moment{-0.01, true, true, true}, Moment{0.01, false, true, true}, Moment{0.24, false, true, true},
                     Moment{0.26, false, false, true}, Moment{0.51, false, false, false}}) {
        s.waitUntil(check, m.after);
        EXPECT_EQ(active("Cover0"), m.cover0) << "at " << m.after;
        EXPECT_EQ(active("Cover1"), m.cover1) << "at " << m.after;
        EXPECT_EQ(active("Cover2"), m.cover2) << "at " << m.after;
    }
    // Completion is due 2 s after the check, so 1.5 s after the last cover has gone.
    s.waitUntil(check, 1.99);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(check, 2.01);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(FrameFixture, DelayedCompletionWaitsItsMembersDelay) {
    FrameRow row = rowWith(Closing::Delayed);
    // Counted from the check and not from the tap, so completion falls 0.2 + 0.3 = 0.5 s after the
    // answer.
    row.completionDelay = 0.3f;
    make(row, kAtIap);
    const double check = s.tap(at("RightButton")) + 0.2;
    s.waitUntil(check, 0.29);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(check, 0.31);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(FrameFixture, AllTargetsReachedCompletesOnlyWhenEveryPieceHasArrived) {
    make(rowWith(Closing::AllTargetsReached), kAtIap + R"(, "HaveTargetObjects": ["PieceA", "PieceB"])");
    // The flag is set by hand in place of a drag, since the closing looks at nothing but whether
    // the pieces have arrived.
    at("PieceA").getComponent<Properties>()->HasReachedTarget = true;
    s.tap(at("RightButton"));
    // Past the 0.2 s check, so a count of 0 means that the closing was reached and held back for
    // PieceB.
    s.wait(0.3);
    EXPECT_EQ(s.completions(), 0);
    at("PieceB").getComponent<Properties>()->HasReachedTarget = true;
    s.tap(at("RightButton"));
    s.wait(0.3);
    // A total of exactly 1 also shows that the first answer did not complete late, once the second
    // piece had arrived.
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(FrameFixture, WithoutIndicationTemplatesARightAnswerStillClosesOnTime) {
    // Emptied before the probe is made, because the controller takes the templates over from the
    // host when it starts.
    s.host.shared.rightIndication = {};
    s.host.shared.wrongIndication = {};
    make(rowWith(Closing::Immediate), "");  // no IndicationAppearingPlace either
    // A wrong answer has no cross to show here and must simply pass; the right answer after it has
    // to work as usual.
    s.tap(at("WrongButton"));
    const double answer = s.tap(at("RightButton"));
    EXPECT_TRUE(ticks().empty());
    // Without a tick nothing grows, yet the 0.2 s before completion stay the same, so the closing
    // does not hang on the mark being there.
    s.waitUntil(answer, 0.2 - puzzlescene::kFrame);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(answer, 0.2 + puzzlescene::kFrame);
    EXPECT_EQ(s.completions(), 1);
    // The message names the controller by the row's number, 12, and not by the probe's registered
    // name, and gives the path of the object to look at.
    EXPECT_TRUE(s.log.contains("Puzzle12Controller on \"Canvas/PuzzleHolder/ProbePuzzle\": has no indication template"));
}
