/*
 * Drives buttons and event triggers on a UiStage with simulated fingers and compares the log of
 * clicks and handlers with what is expected. Two tables cover which control a tap reaches when
 * things overlap and which gestures count as a click; each case gets a fresh stage. The remaining
 * tests follow pressed state, several fingers, selection and pointer events through longer
 * sequences. Every finger call of the stage steps one frame, so the UI has handled an action
 * before the next one comes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestStage.h"

using namespace ml;
using ml::test::UiStage;

namespace {

using Strings = std::vector<std::string>;

// Which control a tap reaches when things overlap. Every case taps (200, 200).
struct HitCase {
    const char* what;
    // Puts the controls on an empty stage. The order of creation matters, since later siblings lie
    // on top.
    std::function<void(UiStage&)> build;
    // The bare button name, without the "click:" that the log puts before it.
    const char* clicked;  // nullptr: nothing
};

const HitCase kHitCases[] = {
    {"later sibling over earlier",
     [](UiStage& s) {
         s.button("A", {200, 200});
         // Buttons are 100 units square by default, so A spans 150..250 and B 170..270, and both
         // cover the tap.
         s.button("B", {220, 220});
     },
     "B"},
    {"moving a sibling first puts it under",
     [](UiStage& s) {
         s.button("A", {200, 200});
         // Same layout as the case before; only the sibling order differs, so position cannot be
         // what decides.
         s.button("B", {220, 220}).gameObject().setAsFirstSibling();
     },
     "A"},
    {"child over parent",
     [](UiStage& s) {
         auto& parent = s.button("P", {200, 200}, {300, 300}).gameObject();
         // The child's position is relative to its parent, so it sits in the middle of P and spans
         // 175..225.
         s.button("C", {0, 0}, {50, 50}, &parent);
     },
     "C"},
    {"a decoration without raycast lets the press through",
     [](UiStage& s) {
         s.button("A", {200, 200});
         s.rectObject("Deco", {200, 200}, {400, 400}).addComponent<Image>().raycast = false;
     },
     "A"},
    {"a cover with raycast swallows the press",
     [](UiStage& s) {
         s.button("A", {200, 200});
         // The cover has nothing to click, yet it is the topmost thing that catches, so the press
         // ends there and does not fall through to A.
         s.rectObject("Cover", {200, 200}, {400, 400}).addComponent<Image>().raycast = true;
     },
     nullptr},
    {"an inactive cover is ignored",
     [](UiStage& s) {
         s.button("A", {200, 200});
         s.button("B", {200, 200}).gameObject().setActive(false);
     },
     "A"},
    {"a control under an inactive parent is ignored",
     [](UiStage& s) {
         s.button("A", {200, 200});
         auto& hidden = s.rectObject("Hidden", {0, 0}, {10, 10});
         // B lies far outside its 10 × 10 parent, so without the inactive parent it would cover A
         // and take the tap.
         s.button("B", {200, 200}, {100, 100}, &hidden);
         hidden.setActive(false);
     },
     "A"},
    {"a disabled cover graphic is ignored",
     [](UiStage& s) {
         s.button("A", {200, 200});
         auto& cover = s.rectObject("Cover", {200, 200}, {400, 400}).addComponent<Image>();
         cover.raycast = true;
         // Switches off the component alone: the object stays active and raycast stays true.
         cover.setEnabled(false);
     },
     "A"},
    {"a button without raycast does not catch",
     [](UiStage& s) {
         s.button("A", {200, 200});
         s.button("B", {200, 200}).raycast = false;
     },
     "A"},
    {"a press on a button's raycast label goes to the button",
     [](UiStage& s) {
         auto& b = s.button("B", {200, 200}, {300, 100}).gameObject();
         // The label covers the whole button, so the press lands on the text first and has to pass
         // up to its parent.
         s.rectObject("Label", {0, 0}, {300, 100}, &b).addComponent<Text>().raycast = true;
     },
     "B"},
    {"a rotated button covers its turned rectangle",
     [](UiStage& s) {
         // 300 × 20 turned upright: it reaches (200, 200) from its centre at (200, 320).
         s.button("Bar", {200, 320}, {300, 20}).gameObject().transform.localEuler.z = 90;
     },
     "Bar"},
    {"a rotated button misses where its unturned rectangle was",
     [](UiStage& s) { s.button("Bar", {320, 200}, {300, 20}).gameObject().transform.localEuler.z = 90; },
     nullptr},
    {"a scaled parent scales the child's rectangle",
     [](UiStage& s) {
         auto& holder = s.rectObject("Holder", {100, 100}, {10, 10});
         // The child's centre lands at 100 + 2 × 30 = 160 with a half size of 60. Unscaled it
         // would span 100..160 and miss the tap.
         holder.transform.localScale = {2, 2, 1};
         s.button("Small", {30, 30}, {60, 60}, &holder);  // spans 100..220 on screen
     },
     "Small"},
    {"a mirrored button covers the mirrored side",
     [](UiStage& s) {
         auto& b = s.button("M", {250, 150}, {100, 100}).gameObject();
         // With the pivot at the corner the rectangle runs from 250 to 350 on x, so before
         // mirroring the tap at 200 would miss it.
         b.rect()->pivot = {0, 0};  // spans 150..250 once mirrored on x
         b.transform.localScale = {-1, 1, 1};
     },
     "M"},
};

TEST(UiHitTest, TapReachesTheTopmostControlUnderIt) {
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(c.what);
        UiStage stage;
        c.build(stage);
        stage.tap({200, 200});
        // Compares the whole log, so a second control clicked by the same tap fails the case too.
        EXPECT_EQ(stage.log, c.clicked ? Strings{std::string("click:") + c.clicked} : Strings{});
    }
}

TEST(UiClickTest, ClicksOnlyWhenReleasedOverThePressedControl) {
    struct Gesture {
        const char* what;
        std::function<void(UiStage&)> play;
        Strings clicks;
    };
    // The buttons span 50..150 and 350..450 on x, and the third point lies on neither.
    const Vec2 a{100, 100}, b{400, 100}, nothing{600, 900};
    // The gestures capture these points by reference, so the table must stay in the same scope.
    // The cancel case talks to the input directly and therefore steps its frames by hand.
    const Gesture gestures[] = {
        {"press and release on A", [&](UiStage& s) { s.tap(a); }, {"click:A"}},
        {"press on A, release on B", [&](UiStage& s) { s.down(a); s.move(b); s.up(b); }, {}},
        {"press on A, wander off and back", [&](UiStage& s) { s.down(a); s.move(nothing); s.move(a); s.up(a); }, {"click:A"}},
        {"press on nothing, release on A", [&](UiStage& s) { s.down(nothing); s.move(a); s.up(a); }, {}},
        {"press on A, cancelled", [&](UiStage& s) { s.down(a); s.input.fingerCancel(1); s.frame(); s.frame(); }, {}},
        {"A goes away while pressed", [&](UiStage& s) {
             s.down(a);
             s.scene.find("A")->setActive(false);
             // The UI needs a frame with A inactive to drop the press. Once dropped it stays so,
             // even though A is back under the finger at the release.
             s.frame();
             s.scene.find("A")->setActive(true);
             s.up(a);
         }, {}},
        {"two quick taps", [&](UiStage& s) { s.tap(a); s.tap(a); }, {"click:A", "click:A"}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        UiStage stage;
        stage.button("A", a);
        stage.button("B", b);
        g.play(stage);
        EXPECT_EQ(stage.log, g.clicks);
    }
}

TEST(UiClickTest, PressedStateFollowsTheFingerAndNonInteractableNeverClicks) {
    UiStage stage;
    Button& a = stage.button("A", {100, 100});
    Button& off = stage.button("Off", {400, 100});
    off.interactable = false;

    stage.down({100, 100});
    EXPECT_TRUE(a.pressed());
    stage.move({100, 400});
    EXPECT_FALSE(a.pressed()) << "not pressed while the finger is off it";
    // Still within A's 50..150 square though not where the press began; coming back makes it
    // pressed again, and the release then clicks.
    stage.move({110, 90});
    EXPECT_TRUE(a.pressed());
    stage.up({110, 90});
    EXPECT_FALSE(a.pressed());

    stage.down({400, 100});
    EXPECT_FALSE(off.pressed());
    stage.up({400, 100});
    // Read after both gestures, so it shows that A clicked once and the disabled button not at
    // all.
    EXPECT_EQ(stage.log, Strings{"click:A"});
}

TEST(UiClickTest, OnlyTheFirstFingerDrivesTheUi) {
    UiStage stage;
    stage.button("A", {100, 100});
    stage.button("B", {400, 100});

    stage.down({100, 100}, 1);
    stage.down({400, 100}, 2);  // a second finger lands on B and lifts there
    stage.up({400, 100}, 2);
    stage.up({100, 100}, 1);
    // The second finger's full tap on B is ignored and does not disturb the first finger's press
    // on A either.
    EXPECT_EQ(stage.log, Strings{"click:A"});

    stage.log.clear();
    stage.down({600, 900}, 1);  // a finger resting on nothing still owns the UI
    stage.down({400, 100}, 2);
    stage.up({400, 100}, 2);
    stage.up({600, 900}, 1);
    EXPECT_TRUE(stage.log.empty());
}

TEST(UiSelectionTest, SelectionIsThePressedControlBeforeItsHandlersRun) {
    UiStage stage;
    // Two buttons share one bound handler, which tells them apart by the selection.
    for (const char* name : {"One", "Two"}) stage.button(name, {name[0] == 'O' ? 100.0f : 400.0f, 100}).onClick = {stage.bind("Hit")};
    stage.tap({100, 100});
    stage.tap({400, 100});
    // The selection is already the pressed button when its handler runs, and the bound onClick
    // handler comes before the listeners.
    EXPECT_EQ(stage.log, (Strings{"hit@One", "click:One", "hit@Two", "click:Two"}));

    // Pressed and not released, as the press alone changes the selection.
    stage.down({600, 900});
    EXPECT_EQ(currentSelection(stage.scene), nullptr) << "a press on nothing clears it";
}

TEST(UiSelectionTest, HandlerMayDestroyItsOwnButton) {
    UiStage stage;
    Button& b = stage.button("Gone", {100, 100});
    // Put in front of the listener that logs the click, so the button is already destroyed when
    // that one is due.
    b.listeners.insert(b.listeners.begin(), [&] { stage.scene.destroy(b.gameObject()); });
    stage.tap({100, 100});
    EXPECT_EQ(stage.log, Strings{"click:Gone"}) << "the listeners after it still run from their copy";
    stage.tap({100, 100});
    // The second tap finds no button where the first one stood, so the log does not grow.
    EXPECT_EQ(stage.log.size(), 1u);
}

TEST(UiEventTriggerTest, PointerEventsOnPressAndOnReleaseWherever) {
    UiStage stage;
    auto& piece = stage.rectObject("Piece", {200, 200}, {100, 100});
    // The object has no graphic or button, so the trigger alone has to make it catch presses.
    auto& trigger = piece.addComponent<EventTrigger>();
    trigger.pointerDown = {stage.bind("Down")};
    trigger.pointerEnter = {stage.bind("Enter")};
    trigger.pointerUp = {stage.bind("Up")};
    trigger.pointerExit = {stage.bind("Exit")};

    stage.down({200, 200});
    EXPECT_EQ(stage.log, (Strings{"enter@Piece", "down@Piece"}));
    stage.move({500, 700});
    stage.up({500, 700});
    // Moving off the piece logs nothing by itself: up and then exit both come at the release, and
    // still go to the piece that was pressed.
    EXPECT_EQ(stage.log, (Strings{"enter@Piece", "down@Piece", "up@Piece", "exit@Piece"}));

    stage.log.clear();
    // Created after the piece and as large as the whole 720 × 1280 view, so it lies on top
    // wherever the tap falls.
    stage.rectObject("Cover", {360, 640}, {720, 1280}).addComponent<Image>().raycast = true;
    stage.tap({200, 200});
    EXPECT_TRUE(stage.log.empty()) << "a cover over the piece takes its presses";
}

}  // namespace
