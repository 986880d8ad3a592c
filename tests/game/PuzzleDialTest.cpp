// Dial, keypad and time-entry puzzles, played by tapping their buttons.
#include "tests/game/PuzzleTestScene.h"

using puzzlescene::PuzzleScene;

namespace {

std::string controller(int member) { return "Puzzle" + std::to_string(member) + "Controller"; }

// Common base of the three screens. puzzle is null until the derived constructor has loaded its
// template, and the helpers below dereference it, so they must not be called before that.
struct Screen {
    PuzzleScene s;
    ml::GameObject* puzzle = nullptr;

    explicit Screen(bool withAudio = false) : s(withAudio) {}
    // The path is taken from the puzzle's root and must exist, since the result is dereferenced
    // unchecked.
    ml::GameObject& at(const std::string& path) { return *puzzle->find(path); }
    // Returns a reference, so a test can also write a starting value straight into the label.
    std::string& shows(const std::string& path) { return at(path).getComponent<ml::Text>()->text; }
    // Hands back the time of the tap, which tests pass to waitUntil to measure a timeline from the
    // answer.
    double tap(const std::string& path) { return s.tap(at(path)); }
    size_t ticks() { return PuzzleScene::shown(*puzzle, "Tick").size(); }
    size_t crosses() { return PuzzleScene::shown(*puzzle, "Cross").size(); }
};

struct DialScreen : Screen {
    // fields is pasted into the template as raw text after the members already there, which is why
    // the callers' strings begin with a comma. The scene in the base is built first, since load
    // needs it.
    DialScreen(int member, int answer, const std::string& fields = "", bool withAudio = false) : Screen(withAudio) {
        puzzle = &s.load("dial", {{"CONTROLLER", controller(member)},
                                  {"ANSWER", std::to_string(answer)},
                                  {"START", "0"},
                                  {"FIELDS", fields}});
    }
    std::string& display() { return shows("DialDisplay"); }
};

struct KeypadScreen : Screen {
    KeypadScreen(int member, int answer, bool withAudio = false) : Screen(withAudio) {
        puzzle = &s.load("keypad", {{"CONTROLLER", controller(member)}, {"ANSWER", std::to_string(answer)}});
    }
    std::string& display() { return shows("Display"); }
    // A key's character is also the path of its button, so "942" taps 9, 4 and 2. The time of the
    // last tap is returned, or 0 for an empty string.
    double press(const std::string& keys) {
        double last = 0;
        for (char k : keys) last = tap(std::string(1, k));
        return last;
    }
};

struct TimeScreen : Screen {
    // No answer is passed to the template: the right one comes from the scene's local clock.
    TimeScreen() { puzzle = &s.load("time", {}); }
    // Joins the four slots in order, so an untouched screen reads "0000".
    std::string slots() { return shows("Slot0") + shows("Slot1") + shows("Slot2") + shows("Slot3"); }
    void enter(const std::string& digits) {
        for (char d : digits) tap(std::string(1, d));
    }
};

}  // namespace

TEST(PuzzleDial, ArrowsStepBetweenZeroAndTheLargestNumberWithASoundEveryPress) {
    DialScreen d(17, 4, "", true);
    struct Case {
        const char* before;
        const char* button;
        const char* after;
        ml::SoundId sound;
    };
    // 2147483647 is the largest signed 32-bit number. One more step right would overflow, so the
    // dial has to stay there, just as it stays at 0 on the left.
    const Case cases[] = {
        {"0", "DialLeft", "0", ml::SoundId::ValueChange},  // stops at 0, still sounds
        {"0", "DialRight", "1", ml::SoundId::ValueChange},
        {"9", "DialRight", "10", ml::SoundId::ValueChange},
        {"10", "DialLeft", "9", ml::SoundId::ValueChange},
        {"007", "DialLeft", "6", ml::SoundId::ValueChange},  // written back in plain decimal
        {"2147483647", "DialRight", "2147483647", ml::SoundId::ValueChange},
        {"2147483647", "DialLeft", "2147483646", ml::SoundId::ValueChange},
        {"25", "ClearButton", "0", ml::SoundId::Clear},
    };
    for (const Case& c : cases) {
        // Written directly into the label, since a value such as 2147483647 could not be reached
        // by tapping.
        d.display() = c.before;
        // The cases share one scene and its sound counts, so a press is judged by the increase and
        // not by the total.
        const int before = d.s.played(c.sound);
        d.tap(c.button);
        EXPECT_EQ(d.display(), c.after) << c.button << " on " << c.before;
        EXPECT_EQ(d.s.played(c.sound), before + 1) << c.button << " on " << c.before;
        d.s.wait(0.05);
    }
    // Stepping and clearing must not judge the number: neither a tick nor a cross has appeared
    // after the eight presses.
    EXPECT_EQ(d.ticks() + d.crosses(), 0u);
}

TEST(PuzzleDial, AWrongNumberResetsTheDialAtOnceAndARightOneKeepsIt) {
    DialScreen d(17, 4);
    // Three steps from 0 give 3, one short of the answer 4.
    for (int i = 0; i < 3; ++i) d.tap("DialRight");
    d.tap("SubmitButton");
    EXPECT_EQ(d.display(), "0");
    ASSERT_EQ(d.crosses(), 1u);
    EXPECT_EQ(PuzzleScene::shown(*d.puzzle, "Cross")[0]->worldPosition(), d.at("IAP").worldPosition());
    EXPECT_EQ(d.s.failures(), 1);

    // Outlasts the 0.6 s life of the cross. The dial was reset to 0, so four steps now give
    // exactly 4; had it kept the 3, they would give 7 and fail.
    d.s.wait(0.7);
    for (int i = 0; i < 4; ++i) d.tap("DialRight");
    const double t = d.tap("SubmitButton");
    EXPECT_EQ(d.display(), "4");
    EXPECT_EQ(d.ticks(), 1u);
    // The two waits bracket the moment the tick has grown, 0.2 s after the tap, when completion is
    // due.
    d.s.waitUntil(t, 0.19);
    EXPECT_EQ(d.s.completions(), 0);
    d.s.waitUntil(t, 0.21);
    EXPECT_EQ(d.s.completions(), 1);
}

TEST(PuzzleDial, MemberTwentyNineStepsClearsAndFailsInSilence) {
    DialScreen d(29, 4, "", true);
    // The display goes 0, 1, 0, 1, 0, 1, and the submitted 1 is not 4. That takes in the three
    // actions that sound on other members: a step, a clear and a failure.
    d.tap("DialRight");
    d.tap("DialLeft");
    d.tap("DialRight");
    d.tap("ClearButton");
    d.tap("DialRight");
    const double t = d.tap("SubmitButton");
    EXPECT_EQ(d.display(), "0");
    EXPECT_EQ(d.crosses(), 1u);
    d.s.waitUntil(t, 0.61);
    EXPECT_EQ(d.crosses(), 0u);
    // The screen was made with audio, so a count of 0 means that the member stayed silent and not
    // that sound was missing.
    for (ml::SoundId id : {ml::SoundId::ValueChange, ml::SoundId::Clear, ml::SoundId::Failure}) EXPECT_EQ(d.s.played(id), 0);
    EXPECT_TRUE(d.s.haptics.events.empty());
}

TEST(PuzzleDial, RevealInTurnShowsTheResultsAfterTheTick) {
    DialScreen d(12, 1, R"(, "Results": ["Shown0", "Shown1", "Shown2"], "index": 0)");
    d.tap("DialRight");
    const double t = d.tap("SubmitButton");
    struct Moment {
        double after;
        int shown, completions;
    };
    // Times run from the tap. The tick takes 0.2 s, the results follow at 0.2, 0.5 and 0.8, and
    // completion comes at 1.7, which is 1.5 s after the first reveal. Most moments lie 0.01 s to
    // one side of such a step.
    for (Moment m : {Moment{0.19, 0, 0}, Moment{0.21, 1, 0}, Moment{0.51, 2, 0}, Moment{0.81, 3, 0}, Moment{1.69, 3, 0},
                     Moment{1.71, 3, 1}}) {
        d.s.waitUntil(t, m.after);
        const int shown = d.at("Shown0").activeSelf() + d.at("Shown1").activeSelf() + d.at("Shown2").activeSelf();
        EXPECT_EQ(shown, m.shown) << "at " << m.after;
        // The count alone would also accept a wrong order. With two shown, Shown1 must be among
        // them; together with the earlier moments this fixes the order.
        if (m.shown > 0) {
            EXPECT_TRUE(d.at("Shown" + std::to_string(m.shown - 1)).activeSelf()) << "in array order";
        }
        EXPECT_EQ(d.s.completions(), m.completions) << "at " << m.after;
    }
}

TEST(PuzzleDial, DisappearAndShowHidesTheCoverAndShowsTheResult) {
    DialScreen d(13, 1, R"(, "ObjectsToClose": ["Cover"], "Result": "Shown0")");
    d.tap("DialRight");
    const double t = d.tap("SubmitButton");
    d.s.waitUntil(t, 0.21);
    EXPECT_FALSE(d.at("Cover").activeSelf());
    EXPECT_TRUE(d.at("Shown0").activeSelf());
    // Completion is due 1 s after the cover went, so at 0.2 + 1.0 = 1.2 s from the tap.
    d.s.waitUntil(t, 1.19);
    EXPECT_EQ(d.s.completions(), 0);
    d.s.waitUntil(t, 1.21);
    EXPECT_EQ(d.s.completions(), 1);
}

TEST(PuzzleDial, TextRevealSwitchesOnTheNotesAndAnswersTheQuestionMark) {
    DialScreen d(32, 1, R"(, "Results": ["Note0", "Note1"], "NeedsToChange": "Label", "RevealedText": "6")");
    d.tap("DialRight");
    const double t = d.tap("SubmitButton");
    d.s.waitUntil(t, 0.19);
    // The notes are switched by their text component, not by the activity of their object, so
    // enabled() is what has to be read.
    EXPECT_FALSE(d.at("Note0").getComponent<ml::Text>()->enabled());
    EXPECT_EQ(d.shows("Label"), "?");
    d.s.waitUntil(t, 0.21);
    EXPECT_TRUE(d.at("Note0").getComponent<ml::Text>()->enabled());
    EXPECT_TRUE(d.at("Note1").getComponent<ml::Text>()->enabled());
    EXPECT_EQ(d.shows("Label"), "6");
    // This closing holds for 2 s after the reveal, which puts completion at 2.2 s from the tap.
    d.s.waitUntil(t, 2.19);
    EXPECT_EQ(d.s.completions(), 0);
    d.s.waitUntil(t, 2.21);
    EXPECT_EQ(d.s.completions(), 1);
}

TEST(PuzzleKeypad, DigitsAppendWithoutALeadingZero) {
    KeypadScreen k(43, 6, true);
    k.press("0");
    EXPECT_EQ(k.display(), "0");
    // The 4 replaces the lone 0 and the 2 is appended, giving "42" and not "042". A zero pressed
    // after that is a normal digit and makes "420".
    k.press("42");
    EXPECT_EQ(k.display(), "42");
    k.press("0");
    EXPECT_EQ(k.display(), "420");
    k.tap("ClearButton");
    EXPECT_EQ(k.display(), "0");
    // The four digit presses were 0, 4, 2 and 0; the first one sounded although it left the
    // display at "0".
    EXPECT_EQ(k.s.played(ml::SoundId::Click), 4);
    EXPECT_EQ(k.s.played(ml::SoundId::Clear), 1);
    EXPECT_EQ(k.ticks() + k.crosses(), 0u);
}

TEST(PuzzleKeypad, MoreDigitsThanANumberHoldsAreNotJudged) {
    KeypadScreen k(43, 6);
    // Eleven nines are far beyond 2147483647, the largest signed 32-bit number. Submitting them
    // must leave the digits standing and give neither tick nor cross, rather than judge a wrapped
    // value.
    k.press("99999999999");
    k.tap("SubmitButton");
    EXPECT_EQ(k.display(), "99999999999");
    EXPECT_EQ(k.ticks() + k.crosses(), 0u);
    EXPECT_EQ(k.s.failures(), 0);
    k.tap("ClearButton");
    // After a clear the keypad judges again: 4 is not 6, so the usual cross and reset follow.
    k.press("4");
    k.tap("SubmitButton");
    EXPECT_EQ(k.display(), "0");
    EXPECT_EQ(k.crosses(), 1u);
}

TEST(PuzzleKeypad, MemberFortyTwoTurnsItsResultsGreenInTurn) {
    KeypadScreen k(42, 942);
    k.press("942");
    const double t = k.tap("SubmitButton");
    const ml::Color green{0, 1, 0, 1};
    // Adds up the comparisons, so the result is how many of the three images have exactly the
    // opaque green.
    auto greens = [&] {
        int n = 0;
        for (const char* r : {"Result0", "Result1", "Result2"}) n += k.at(r).getComponent<ml::Image>()->color == green;
        return n;
    };
    struct Moment {
        double after;
        int greens, completions;
    };
    // The same rhythm as for the revealed results: colour changes at 0.2, 0.5 and 0.8 s,
    // completion at 1.7 s.
    for (Moment m : {Moment{0.19, 0, 0}, Moment{0.21, 1, 0}, Moment{0.49, 1, 0}, Moment{0.51, 2, 0}, Moment{0.81, 3, 0},
                     Moment{1.69, 3, 0}, Moment{1.71, 3, 1}}) {
        k.s.waitUntil(t, m.after);
        EXPECT_EQ(greens(), m.greens) << "at " << m.after;
        EXPECT_EQ(k.s.completions(), m.completions) << "at " << m.after;
    }
    EXPECT_FALSE(k.at("Result0").activeSelf());  // turned green, not shown
    EXPECT_EQ(k.display(), "942");
}

TEST(PuzzleTime, TheAnswerIsTheLocalTimeAsFourDigits) {
    struct Case {
        int hour, minute;
        const char* entered;
        bool right;
    };
    // The hour and the minute are padded to two digits, so 9:05 is "0905". Entering just "95"
    // fills the first two slots and leaves "9500", which is wrong.
    for (Case c : {Case{14, 35, "1435", true}, Case{9, 5, "0905", true}, Case{0, 0, "0000", true},
                   Case{9, 5, "95", false}, Case{14, 35, "1453", false}}) {
        // A new screen for each case, so no digits, marks or completions carry over.
        TimeScreen t;
        t.s.localClock.time = {c.hour, c.minute};
        t.enter(c.entered);
        t.tap("SubmitButton");
        const std::string when = std::to_string(c.hour) + ":" + std::to_string(c.minute) + " entering " + c.entered;
        EXPECT_EQ(t.ticks(), c.right ? 1u : 0u) << when;
        EXPECT_EQ(t.crosses(), c.right ? 0u : 1u) << when;
        // Longer than the 0.2 s the tick needs before completion is reported.
        t.s.wait(0.3);
        EXPECT_EQ(t.s.completions(), c.right ? 1 : 0) << when;
    }
}

TEST(PuzzleTime, TheClockIsReadWhenTheAnswerIsChecked) {
    TimeScreen t;
    t.s.localClock.time = {14, 35};
    t.enter("1435");
    // The digits were right when typed. Moving the clock on a minute before submitting makes them
    // wrong, which would not happen if the answer were fixed at the start or at the first digit.
    t.s.localClock.time = {14, 36};
    t.tap("SubmitButton");
    EXPECT_EQ(t.crosses(), 1u);
    EXPECT_EQ(t.s.failures(), 1);
    EXPECT_EQ(t.slots(), "0000");
    t.enter("1");
    EXPECT_EQ(t.slots(), "1000");  // the next digit goes into the first slot again
}

TEST(PuzzleTime, AFifthDigitOnlySoundsAndClearStartsOver) {
    TimeScreen t;
    t.enter("1435");
    // The feedback for a digit is counted from here, so the four taps before it do not matter.
    const size_t haptics = t.s.haptics.events.size();
    t.enter("9");
    EXPECT_EQ(t.slots(), "1435");
    EXPECT_EQ(t.s.haptics.events.size(), haptics + 1);
    t.tap("ClearButton");
    EXPECT_EQ(t.slots(), "0000");
    // Clearing must also send the next digit back to the first slot. If it emptied the slots
    // alone, this 9 would be dropped like the fifth digit above.
    t.enter("9");
    EXPECT_EQ(t.slots(), "9000");
    EXPECT_EQ(t.ticks() + t.crosses(), 0u);
}
