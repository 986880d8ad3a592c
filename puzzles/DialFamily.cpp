/*
 * Lets the player enter a number or the current time with on-screen buttons and judges it on
 * submission. For dials and keypads the display's text is the only state: presses rewrite it, and
 * CheckText compares it with the Properties on the same object. The time entry fills texts slot by
 * slot, with index as the next slot to write, and CheckTime compares the joined slots with the
 * clock. A wrong answer puts the display or the slots back to 0. registerDialPuzzle finds the
 * member's row in kRows and binds the handlers its kind needs.
 */
#include "puzzles/DialFamily.h"

#include <cstdio>
#include <string>

#include "audio/SoundManager.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiInput.h"
#include "puzzles/AnswerText.h"

namespace mindlark {

namespace {
constexpr std::size_t kTimeSlots = 4;
}  // namespace

void DialPuzzle::play(SoundCue cue) {
    // The qualified name reaches the free function; a plain play(cue) here would find this member
    // again and recurse without end.
    if (!row().silent) mindlark::play(cue);
}

// Callers must handle null: the missing selection is reported here, and the press then enters no
// digit.
const ml::GameObject* DialPuzzle::pressedButton() {
    const ml::GameObject* pressed = ml::currentSelection(scene());
    if (!pressed) complain("a digit was pressed but no control is selected");
    return pressed;
}

// ---- Dials ----

void DialPuzzle::OnLeft(ml::Text* text) {
    play(&SoundManager::CallBackForValueChange);
    if (!text) return;
    // A dial stops at zero: "5" becomes "4", while "0" stays "0". Text that does not parse is
    // reported and left as it is.
    if (const auto n = parseWholeNumber(text->text)) text->text = std::to_string(*n > 0 ? *n - 1 : *n);
    else complain("its dial shows \"" + text->text + "\", which is not a number");
}

void DialPuzzle::OnRight(ml::Text* text) {
    play(&SoundManager::CallBackForValueChange);
    if (!text) return;
    // The largest 32-bit number is as far as a dial goes.
    if (const auto n = parseWholeNumber(text->text)) text->text = std::to_string(*n < INT32_MAX ? *n + 1 : *n);
    else complain("its dial shows \"" + text->text + "\", which is not a number");
}

void DialPuzzle::OnClear(ml::Text* text) {
    play(&SoundManager::CallBackForClear);
    if (text) text->text = "0";
}

void DialPuzzle::CheckText(ml::Text* text) {
    if (!text) return;
    // The answer sits on the display's own object, so each display carries its own expected
    // number. Without Properties there is no verdict, neither right nor wrong.
    const Properties* answer = text->gameObject().getComponent<Properties>();
    if (!answer) {
        complain("its display \"" + text->gameObject().name + "\" has no Properties holding the answer");
        return;
    }
    const auto number = parseWholeNumber(upperCased(text->text));
    if (!number) return;  // more digits than a number holds: the clear button recovers
    if (*number == answer->IntegerValue) {
        rightAnswer();
    } else {
        wrongAnswer();
        // The next attempt starts from 0, which SelectNumber drops when the first digit is added.
        text->text = "0";
    }
}

// ---- Keypads ----

void DialPuzzle::SelectNumber(ml::Text* text) {
    play(&SoundManager::CallBackForClick);
    const ml::GameObject* button = pressedButton();
    if (!text || !button) return;
    // The resting 0 gives way to the first digit, so pressing 7 and then 3 shows "73", not "073".
    // Pressing 0 on a lone 0 still leaves a single 0.
    if (text->text == "0") text->text.clear();
    text->text += button->name;
}

void DialPuzzle::ClearNumber(ml::Text* text) {
    play(&SoundManager::CallBackForClear);
    if (text) text->text = "0";
}

// ---- Time entry ----

void DialPuzzle::OnButtonClick() {
    play(&SoundManager::CallBackForValueChange);
    // After the fourth digit index is 4, so further presses change nothing until resetSlots sets
    // it back to 0.
    if (index < 0 || static_cast<std::size_t>(index) >= kTimeSlots) return;
    const ml::GameObject* button = pressedButton();
    if (!button) return;
    if (static_cast<std::size_t>(index) >= texts.size() || !texts[static_cast<std::size_t>(index)]) {
        complain("has no digit slot " + std::to_string(index));
        return;
    }
    texts[static_cast<std::size_t>(index)]->text = button->name;
    // Only a digit that was written moves the entry on; a press that failed above leaves the same
    // slot next in line.
    ++index;
}

// Slots and index must go back together, or the next digit would not land in the first slot.
void DialPuzzle::resetSlots() {
    for (auto& slot : texts)
        if (slot) slot->text = "0";
    index = 0;
}

void DialPuzzle::ClearSlots() {
    play(&SoundManager::CallBackForClear);
    resetSlots();
}

void DialPuzzle::CheckTime() {
    const ml::LocalClock* clock = scene().services().localClock;
    // Without a clock the entry gets no verdict, and the entered digits stay in place.
    if (!clock) {
        complain("cannot read the time of day");
        return;
    }
    std::string entered;
    for (auto& slot : texts)
        if (slot) entered += slot->text;
    // Four digits, hour then minute, each with its leading zero, as the four slots hold them.
    const ml::TimeOfDay now = clock->now();
    char expected[16];
    // The comparison is on text, so the zero padding counts: at 9:05 the slots must read "0905".
    // The clock is read on submission, not when entry began.
    std::snprintf(expected, sizeof expected, "%02d%02d", now.hour, now.minute);
    if (entered == expected) {
        rightAnswer();
    } else {
        wrongAnswer();
        resetSlots();
    }
}

// ---- Members ----

namespace {

// What sets one member apart from the others, by name.
struct Settings {
    int number;
    DialKind kind = DialKind::Dial;
    Closing closing = Closing::Immediate;
    unsigned fields = 0;  // frame fields beyond IndicationAppearingPlace
    Reveal reveal = Reveal::Activate;
    bool silent = false;  // no sounds of its own controls, none on a wrong answer
};

DialRow member(const Settings& s) {
    DialRow row;
    row.frame.number = s.number;
    row.frame.closing = s.closing;
    // The indication place is common to the whole family; a row's own bits are added to it.
    row.frame.fields = kIndicationAppearingPlace | s.fields;
    row.frame.reveal = s.reveal;
    row.frame.silent = s.silent;
    row.kind = s.kind;
    return row;
}

// Settings left out keep their defaults, so 17 is a plain dial that closes immediately. Designated
// names must follow the declaration order in Settings, or the table does not compile. 42 and 43
// differ only in their reveal.
const DialRow kRows[] = {
    member({.number = 12, .closing = Closing::RevealInTurn, .fields = kResults | kIndex}),
    member({.number = 13, .closing = Closing::DisappearAndShow, .fields = kObjectsToClose | kResult}),
    member({.number = 17}),
    member({.number = 22}),
    member({.number = 29, .silent = true}),
    member({.number = 31}),
    member({.number = 32, .closing = Closing::TextReveal, .fields = kResults | kNeedsToChange}),
    member({.number = 35}),
    member({.number = 36, .kind = DialKind::TimeEntry, .fields = kIndex}),
    member({.number = 37}),
    member({.number = 38}),
    member({.number = 40}),
    member({.number = 42, .kind = DialKind::Keypad, .closing = Closing::RevealInTurn, .fields = kResults | kIndex,
            .reveal = Reveal::TurnGreen}),
    member({.number = 43, .kind = DialKind::Keypad, .closing = Closing::RevealInTurn, .fields = kResults | kIndex}),
    member({.number = 46}),
    member({.number = 52}),
    member({.number = 56}),
};

}  // namespace

void registerDialPuzzle(ml::Registry& registry, int number) {
    const DialRow& row = familyRow<DialRow>(kRows, Family::DialOrKeypad, number);
    auto type = registerMember<DialPuzzle>(registry, row);
    switch (row.kind) {
        case DialKind::Dial:
            type.handler("OnLeft", &DialPuzzle::OnLeft, "Text")
                .handler("OnRight", &DialPuzzle::OnRight, "Text")
                .handler("OnClear", &DialPuzzle::OnClear, "Text")
                .handler("CheckText", &DialPuzzle::CheckText, "Text");
            break;
        case DialKind::Keypad:
            type.handler("SelectNumber", &DialPuzzle::SelectNumber, "Text")
                .handler("ClearNumber", &DialPuzzle::ClearNumber, "Text")
                .handler("CheckText", &DialPuzzle::CheckText, "Text");
            break;
        // The time entry answers to the same OnClear and CheckText names as a dial, but they lead
        // to ClearSlots and CheckTime, which take no Text.
        case DialKind::TimeEntry:
            type.field("texts", &DialPuzzle::texts)
                .handler("OnButtonClick", &DialPuzzle::OnButtonClick)
                .handler("OnClear", &DialPuzzle::ClearSlots)
                .handler("CheckText", &DialPuzzle::CheckTime);
            break;
    }
}

}  // namespace mindlark
