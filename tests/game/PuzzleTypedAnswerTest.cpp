// Typed-answer puzzles, played by tapping the answer field, typing and tapping OK.
#include "tests/game/PuzzleTestScene.h"

#include "input/Properties.h"

using puzzlescene::PuzzleScene;

namespace {

// Each test gets a fresh scene, made without audio, so wrong answers are counted by their failure
// haptic rather than by sound plays. `puzzle` is null until `make` has run, and every helper below
// it dereferences it, so `make` comes first in each test.
struct TypedFixture : ::testing::Test {
    PuzzleScene s;
    ml::GameObject* puzzle = nullptr;

    // `member` only picks the controller's name: 4 gives "Puzzle4Controller". `answer` and
    // `fields` are raw JSON pasted into the fixture text, which is why each one passed in starts
    // with a comma; an empty `fields` adds nothing.
    void make(int member, const std::string& answer, const std::string& fields = "") {
        const std::string controller = "Puzzle" + std::to_string(member) + "Controller";
        puzzle = &s.load("typed", {{"CONTROLLER", controller}, {"ANSWER", answer}, {"FIELDS", fields}});
    }
    // The path must exist in the fixture, since the result of `find` is dereferenced unchecked.
    ml::GameObject& at(const std::string& path) { return *puzzle->find(path); }
    ml::InputField& field() { return *at("AnswerField").getComponent<ml::InputField>(); }
    // Types the text into the emptied field and submits it; returns the time of the answer.
    double answer(const std::string& text) {
        // Right answers and unreadable numbers leave their text in the field, so it is emptied
        // here to keep one case from running into the next.
        field().text.clear();
        s.type(at("AnswerField"), text);
        return s.tap(at("SubmitButton"));
    }
    // Counts the ticks that are alive under the puzzle now, not all that were ever made.
    size_t ticks() { return PuzzleScene::shown(*puzzle, "Tick").size(); }
    size_t crosses() { return PuzzleScene::shown(*puzzle, "Cross").size(); }
};

// `Nothing` differs from `Wrong`: the text could not be read as a number, so there is no mark and
// no failure haptic, and the player's text is kept.
enum class Outcome { Right, Wrong, Nothing };

struct Typed {
    const char* text;
    Outcome outcome;
};

// Runs the cases in order on one puzzle, so those listed after a right answer also check that a
// solved puzzle still responds. Marks and haptics are compared with their counts just before each
// answer, since the haptics add up over the whole test.
void expectOutcomes(TypedFixture& f, std::initializer_list<Typed> cases) {
    for (const Typed& c : cases) {
        const size_t ticksBefore = f.ticks(), crossesBefore = f.crosses();
        const int failuresBefore = f.s.failures();
        f.answer(c.text);
        const bool right = f.ticks() > ticksBefore, wrong = f.crosses() > crossesBefore;
        const int failures = f.s.failures() - failuresBefore;
        switch (c.outcome) {
            case Outcome::Right:
                EXPECT_TRUE(right && !wrong && failures == 0) << '"' << c.text << "\" should be right";
                EXPECT_EQ(f.field().text, c.text) << "a right answer stays in the field";
                break;
            case Outcome::Wrong:
                EXPECT_TRUE(wrong && !right && failures == 1) << '"' << c.text << "\" should be wrong";
                EXPECT_EQ(f.field().text, "") << "a wrong answer empties the field";
                break;
            case Outcome::Nothing:
                EXPECT_TRUE(!right && !wrong && failures == 0) << '"' << c.text << "\" should give no feedback";
                EXPECT_EQ(f.field().text, c.text) << "text that is not a number stays";
                break;
        }
        // Lets the marks of this case disappear first. If an old cross went while a new one came,
        // the count would not rise and a wrong answer would look like no answer.
        f.s.wait(0.7);
    }
}

}  // namespace

TEST_F(TypedFixture, WholeNumberAnswersAreParsedStrictly) {
    make(4, R"(, "IntegerValue": 8)");
    // Reading and comparing are separate steps: "-0008" reads as -8 and is wrong, while "8.0" is
    // not a whole number and gets no feedback. 2147483648 is one above the largest 32-bit value,
    // so it counts as unreadable, not as wrong.
    expectOutcomes(*this, {{"8", Outcome::Right},
                           {" 8 ", Outcome::Right},
                           {"+8", Outcome::Right},
                           {"008", Outcome::Right},
                           {"-0008", Outcome::Wrong},
                           {"9", Outcome::Wrong},
                           {"8.0", Outcome::Nothing},
                           {"eight", Outcome::Nothing},
                           {"", Outcome::Nothing},
                           {"+-8", Outcome::Nothing},
                           {"8 8", Outcome::Nothing},
                           {"\u00A08\u200B", Outcome::Right},
                           {"2147483648", Outcome::Nothing},
                           {"99999999999999999999", Outcome::Nothing}});
}

TEST_F(TypedFixture, TheEdgesOfThe32BitRangeAreNumbers) {
    make(5, R"(, "IntegerValue": -2147483648)");
    // The lowest value is accepted and the highest is read but wrong; one below the lowest no
    // longer fits and gives no feedback.
    expectOutcomes(*this, {{"-2147483648", Outcome::Right}, {"2147483647", Outcome::Wrong}, {"-2147483649", Outcome::Nothing}});
}

TEST_F(TypedFixture, MemberThirtyFourReadsNumbersTheSameWay) {
    make(34, R"(, "IntegerValue": 1)");
    expectOutcomes(*this, {{" 01", Outcome::Right}, {"7", Outcome::Wrong}, {"one", Outcome::Nothing}});
}

// Case, white space around the word and invisible characters are forgiven; nothing else is.
TEST_F(TypedFixture, ExactWordsIgnoreCaseSurroundingSpaceAndZeroWidthCharacters) {
    make(11, R"(, "StringValue": "ANYTHING")");
    expectOutcomes(*this, {{"anything", Outcome::Right},
                           {"AnyThing", Outcome::Right},
                           {"anything ", Outcome::Right},
                           {"  anything   ", Outcome::Right},
                           {"\u00A0anything\u3000", Outcome::Right},   // no-break and ideographic spaces
                           {"any\u200Bthing\uFEFF", Outcome::Right},   // zero-width space, byte-order mark
                           {"\u200D anything \u2060", Outcome::Right}, // zero-width joiner, word joiner
                           {"any thing", Outcome::Wrong},
                           {"anything.", Outcome::Wrong},
                           {"anythings", Outcome::Wrong},
                           {" \u200B ", Outcome::Wrong},
                           {"", Outcome::Wrong}});
}

TEST_F(TypedFixture, ContainedWordsMayStandInsideLongerText) {
    make(7, R"(, "StringValue": "NO")");
    expectOutcomes(*this, {{"no", Outcome::Right},
                           {"I say no!", Outcome::Right},
                           {"nothing", Outcome::Right},
                           {"n\u200Bo ", Outcome::Right},
                           {"n o", Outcome::Wrong},
                           {"on", Outcome::Wrong}});
}

TEST_F(TypedFixture, AccentedLettersAreCapitalisedToo) {
    make(27, R"(, "StringValue": "CAFÉ")");
    // The é lies outside ASCII, so changing the case of plain letters alone would not match it to
    // É. The accent itself still counts, hence "cafe" is wrong.
    expectOutcomes(*this, {{"café", Outcome::Right}, {"cafe", Outcome::Wrong}});
}

TEST_F(TypedFixture, TwoQuickWrongAnswersGiveTwoCrossesAndTwoSounds) {
    make(55, R"(, "StringValue": "INCORRECTLY")");
    answer("wrong");
    EXPECT_EQ(field().text, "");
    // An answer takes five frames, about 0.04 s, so the first cross is still showing when the
    // second is made.
    answer("again");
    EXPECT_EQ(field().text, "");
    EXPECT_EQ(crosses(), 2u);
    EXPECT_EQ(s.failures(), 2);
    s.wait(0.7);
    EXPECT_EQ(crosses(), 0u);
    EXPECT_EQ(s.completions(), 0);
}

TEST_F(TypedFixture, ImmediateMembersCompleteWhenTheTickHasGrown) {
    make(45, R"(, "IntegerValue": 16)");
    const double t = answer("16");
    // Completion is due 0.2 s after the click. The 0.01 s margin on either side is a little more
    // than one frame of 1/120 s.
    s.waitUntil(t, 0.19);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(t, 0.21);
    EXPECT_EQ(s.completions(), 1);
    EXPECT_EQ(field().text, "16");
}

TEST_F(TypedFixture, DisappearAndShowSwapsTheCoversForTheResultAtOnce) {
    make(16, R"(, "IntegerValue": 117)", R"(, "ObjectsToClose": ["Cover1", "Cover2"], "Result": "Hidden")");
    const double t = answer("117");
    s.waitUntil(t, 0.19);
    EXPECT_TRUE(at("Cover1").activeSelf() && at("Cover2").activeSelf() && !at("Hidden").activeSelf());
    s.waitUntil(t, 0.21);
    EXPECT_TRUE(!at("Cover1").activeSelf() && !at("Cover2").activeSelf() && at("Hidden").activeSelf());
    // Completion comes 1 s after the swap, so 1.2 s after the click.
    s.waitUntil(t, 1.19);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(t, 1.21);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(TypedFixture, DisappearAndGrowBringsTheResultToFullSize) {
    make(33, R"(, "StringValue": "TEAPOT")", R"(, "ObjectsToClose": ["Cover1"], "Result": "Small")");
    const double t = answer("teapot");
    // The cover goes 0.2 s after the click; by 0.7 s the result has passed half size, and by 1.25
    // s it is full. Completion waits until 2.2 s.
    s.waitUntil(t, 0.7);
    EXPECT_FALSE(at("Cover1").activeSelf());
    EXPECT_GT(at("Small").transform.localScale.x, 0.5f);
    s.waitUntil(t, 1.25);
    EXPECT_EQ(at("Small").transform.localScale, (ml::Vec3{1, 1, 1}));
    s.waitUntil(t, 2.19);
    EXPECT_EQ(s.completions(), 0);
    s.waitUntil(t, 2.21);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(TypedFixture, DisappearAndTurnTurnsTheResultUpsideDown) {
    // "79" is given as a `StringValue`, so it is matched as text and not read as a number.
    make(30, R"(, "StringValue": "79")", R"(, "ObjectsToClose": ["Cover1"], "Result": "Small")");
    const double t = answer("79");
    s.waitUntil(t, 1.25);
    EXPECT_FLOAT_EQ(at("Small").worldEuler().z, 180.0f);
    s.waitUntil(t, 2.21);
    EXPECT_EQ(s.completions(), 1);
}

TEST_F(TypedFixture, DisappearAndMirrorFlipsEachResultThenSlidesItToItsTarget) {
    make(48, R"(, "StringValue": "TRIANGLE")", R"(, "ObjectsToClose": ["Cover1"], "Results": ["Piece1", "Piece2"])");
    for (const char* piece : {"Piece1", "Piece2"}) at(piece).getComponent<mindlark::Properties>()->Initialization();
    const ml::Vec3 start1 = at("Piece1").worldPosition();
    const double t = answer("a triangle");
    // The flip and slide are timed from the end of the tick's growth, 0.2 s after the click. The
    // flip ends at 0.4 s on this clock and the slide has arrived by 1.01 s, whereas completion is
    // again measured from the click.
    const double check = t + 0.2;
    s.waitUntil(check, 0.39);
    EXPECT_LT(at("Piece1").transform.localScale.x, 0.0f);  // flipping
    EXPECT_EQ(at("Piece1").worldPosition(), start1);        // not yet moving
    s.waitUntil(check, 0.41);
    EXPECT_EQ(at("Piece1").transform.localScale, (ml::Vec3{-1, 1, 1}));
    s.waitUntil(check, 0.7);
    EXPECT_NE(at("Piece1").worldPosition(), start1);  // sliding
    s.waitUntil(check, 1.01);
    EXPECT_EQ(at("Piece1").worldPosition(), at("Target1").worldPosition());
    EXPECT_EQ(at("Piece2").worldPosition(), at("Target2").worldPosition());
    EXPECT_EQ(at("Piece2").transform.localScale, (ml::Vec3{-1, 1, 1}));
    s.waitUntil(t, 2.21);
    EXPECT_EQ(s.completions(), 1);
}
