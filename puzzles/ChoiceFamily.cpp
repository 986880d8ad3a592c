/*
 * Runs the puzzles answered by pressing options, cells or counters, with a table of rows telling
 * them apart. A row fixes the puzzle's number, its way of choosing, its frame settings and the
 * fields it exposes; registration looks the row up and attaches the handlers that kind uses. At
 * run time a handler takes the control from the UI selection or its argument, changes what is on
 * screen and, once an answer is complete, has it judged. Counters have a class of their own on the
 * drag frame and keep their count in the visible text.
 */
#include "puzzles/ChoiceFamily.h"

#include <cstdint>
#include <string>

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiInput.h"
#include "puzzles/AnswerText.h"

namespace mindlark {

namespace {

constexpr ml::Color kWhite{1, 1, 1, 1};
constexpr ml::Color kGreen{0, 1, 0, 1};
const char* const kCounterStart = "7";
constexpr double kFindAllDelay = 0.5;
constexpr double kFindOneDelay = 0.3;

// A colour as 8-bit channels the way the grid compares them: clamped, scaled, truncated.
struct Channels8 {
    // Equality covers all four channels, so a cell of the right colour but another alpha does not
    // match.
    int r, g, b, a;
    friend bool operator==(Channels8, Channels8) = default;
};
// The limits come before the cast, which is undefined for a float outside the range of int. The
// fraction is dropped: 0.5 scales to 127.5 and gives 127.
int channel8(float c) {
    if (!(c > 0)) return 0;  // NaN too
    return c >= 1 ? 255 : static_cast<int>(c * 255.0f);
}
Channels8 channels8(ml::Color c) { return {channel8(c.r), channel8(c.g), channel8(c.b), channel8(c.a)}; }

// A disabled text stands for a counter not in use; the next tap turns it on at the start value.
void hideCounter(ml::Text& text) {
    text.setEnabled(false);
    text.text = kCounterStart;
}

}  // namespace

ChoicePuzzle::ChoicePuzzle(const ChoiceRow& row)
    : PuzzleFrame(row.frame), choosing_(row.choosing), rightTextColour_(row.rightTextColour) {}

// SelectOption and BoxSelect get no argument naming the control, so it is read from the UI's
// selection. On null the callers do nothing more.
ml::GameObject* ChoicePuzzle::pressed() {
    ml::GameObject* option = ml::currentSelection(scene());
    if (!option) complain("a control was pressed but the UI holds no selection");
    return option;
}

// ---- Options ----

void ChoicePuzzle::SelectOption() {
    switch (choosing_) {
        case Choosing::OneRight:
            judgePressedOption(rightTextColour_);
            return;
        case Choosing::InOrder:
            if (ml::GameObject* option = pressed()) pressInOrder(*option);
            return;
        case Choosing::FindAll:
        case Choosing::FindOne:
            if (ml::GameObject* option = pressed()) find(*option);
            return;
        case Choosing::Grid:
        case Choosing::TapCounter:
            complain("SelectOption is not one of this puzzle's controls");
            return;
    }
}

void ChoicePuzzle::pressInOrder(ml::GameObject& option) {
    play(&SoundManager::CallBackForSelect);
    // Names are joined without a separator: pressing A, then B makes AB, and the expected string
    // must be written the same way. A repeated press adds the name again.
    order += option.name;
    scene().tweens().scale(option, {1.2f, 1.2f, 1.2f}, 0.3f).setEase(ml::Ease::OutBounce);
}

void ChoicePuzzle::CheckArrangement(Properties* properties) {
    if (!properties) {
        complain("CheckArrangement has no Properties holding the expected order");
        return;
    }
    if (order == properties->StringValue) {
        rightAnswer();
        return;
    }
    wrongAnswer();
    // Without the clear, the next presses would be added to the failed order. The options then
    // shrink back to scale 1.
    order.clear();
    for (auto& option : AllObjects)
        if (option) scene().tweens().scale(*option, {1, 1, 1}, 0.4f).setDelay(0.2f);
}

void ChoicePuzzle::find(ml::GameObject& option) {
    play(&SoundManager::CallBackForSelect);
    if (choosing_ == Choosing::FindAll) {
        const Properties* props = option.getComponent<Properties>();
        if (props && props->Reference)
            props->Reference->setActive(false);
        else
            complain("the hidden object \"" + option.name + "\" names no marker in its Properties.Reference");
        if (auto* button = option.getComponent<ml::Button>()) button->interactable = false;
    }
    if (auto* image = option.getComponent<ml::Image>()) image->color = kWhite;
    // FindOne goes on to Check at its first press, FindAll when the last marker is gone. This
    // press's marker was hidden above, so it already counts.
    if (choosing_ == Choosing::FindAll && !everyMarkerHidden()) return;
    Check();
}

bool ChoicePuzzle::everyMarkerHidden() {
    for (auto& item : AllObjects) {
        const Properties* props = item ? item->getComponent<Properties>() : nullptr;
        // Null entries and objects that name no marker do not hold the puzzle up.
        if (props && props->Reference && props->Reference->activeSelf()) return false;
    }
    return true;
}

// ---- Grid of cells ----

void ChoicePuzzle::BoxSelect() {
    ml::GameObject* cell = pressed();
    if (!cell) return;
    play(&SoundManager::CallBackForSelect);
    auto* image = cell->getComponent<ml::Image>();
    if (!image) {
        complain("the cell \"" + cell->name + "\" has no image to colour");
        return;
    }
    const Channels8 now = channels8(image->color);
    // Alpha is left out of this test. Black turns grey and any other colour turns black, so a
    // white cell needs two presses to become grey.
    const bool black = now.r == 0 && now.g == 0 && now.b == 0;
    image->color = black ? ml::Color::from8(144, 144, 144, 255) : ml::Color::from8(0, 0, 0, 255);
}

void ChoicePuzzle::CheckBoxes(ml::GameObject* BoxesParent) {
    if (!BoxesParent) {
        complain("CheckBoxes was given no parent of the cells");
        return;
    }
    bool allMatch = true;
    for (const auto& cell : BoxesParent->children()) {
        const auto* image = cell->getComponent<ml::Image>();
        const auto* props = cell->getComponent<Properties>();
        if (!image || !props) {
            complain("the cell \"" + cell->name + "\" needs both an image and Properties");
            // A badly set up cell counts as a mismatch, and the loop goes on so that others like
            // it are reported too.
            allMatch = false;
            continue;
        }
        if (channels8(image->color) != channels8(props->TrueColor)) allMatch = false;
    }
    if (allMatch)
        rightAnswer();
    else
        wrongAnswer();
}

// ---- Tap counters ----

TapCounterPuzzle::TapCounterPuzzle(const ChoiceRow& row) : DragFrame(row.frame, DragRow{.grabOffset = true}) {}

void TapCounterPuzzle::TapOption(ml::Text* text) {
    if (!text) return;
    // The first tap only brings up the start value: for an expected count of 4 it shows 7, and
    // three more taps reach 4.
    if (!text->enabled()) {
        text->setEnabled(true);
        text->text = kCounterStart;
        return;
    }
    const auto n = parseWholeNumber(text->text);
    if (!n) {
        complain("the counter \"" + text->gameObject().name + "\" shows \"" + text->text + "\", which is not a number");
        return;
    }
    // Subtracting in 64 bits keeps even the lowest 32-bit number from overflowing.
    text->text = std::to_string(static_cast<std::int64_t>(*n) - 1);
    // Going from 1 to 0 ends the count, so it is judged at once without a separate press.
    if (*n == 1) CheckTap(text);
}

void TapCounterPuzzle::CheckTap(ml::Text* text) {
    if (!text) return;
    const auto n = parseWholeNumber(text->text);
    const Properties* props = text->gameObject().getComponent<Properties>();
    if (!n || !props) {
        complain("the counter \"" + text->gameObject().name + "\" needs a number and Properties holding the count");
        return;
    }
    if (*n == props->IntegerValue)
        rightAnswer();
    else
        wrongAnswer();
    // Hiding resets the text, so it has to follow the comparison. It happens after a right and a
    // wrong answer alike.
    hideCounter(*text);
}

void TapCounterPuzzle::Clear(ml::Text* text) {
    play(&SoundManager::CallBackForClear);
    if (text) hideCounter(*text);
}

// ---- Members ----

namespace {

ChoiceRow member(int number, Choosing choosing) {
    ChoiceRow row;
    row.frame.number = number;
    row.choosing = choosing;
    // Each case changes only what its kind needs; everything else keeps the defaults of ChoiceRow.
    switch (choosing) {
        case Choosing::OneRight:
            row.frame.anchor = Anchor::PressedControl;
            row.frame.fields = 0;
            break;
        case Choosing::InOrder:
            row.fields = kAllObjects | kOrder;
            break;
        case Choosing::FindAll:
        case Choosing::FindOne:
            row.frame.start = StartForm::Bare;
            row.frame.anchor = Anchor::None;
            row.frame.closing = Closing::Delayed;
            row.frame.completionDelay = choosing == Choosing::FindAll ? kFindAllDelay : kFindOneDelay;
            row.fields = choosing == Choosing::FindAll ? kAllObjects : 0u;
            break;
        case Choosing::Grid:
            break;
        case Choosing::TapCounter:
            row.frame.start = StartForm::WithCanvasAndIndications;
            row.fields = kSnappedElement | kOffset;
            break;
    }
    return row;
}

ChoiceRow withGreenText(ChoiceRow row) {
    row.rightTextColour = kGreen;
    return row;
}

// The right press hides ObjectsToClose one by one before completing.
ChoiceRow staggered(ChoiceRow row) {
    row.frame.closing = Closing::StaggeredDisappearing;
    // The flag is added to the fields member set; for OneRight those were 0, so ObjectsToClose
    // becomes the only one.
    row.frame.fields |= kObjectsToClose;
    return row;
}

// The number is the key familyRow searches by, so it may appear only once.
const ChoiceRow kRows[] = {
    member(2, Choosing::OneRight),
    member(3, Choosing::OneRight),
    member(6, Choosing::InOrder),
    member(8, Choosing::OneRight),
    member(9, Choosing::OneRight),
    member(26, Choosing::TapCounter),
    withGreenText(member(41, Choosing::OneRight)),
    member(44, Choosing::Grid),
    member(49, Choosing::FindAll),
    member(51, Choosing::FindOne),
    member(53, Choosing::FindOne),
    member(57, Choosing::FindOne),
    staggered(member(58, Choosing::OneRight)),
};

// Offers a kind only the handlers it can serve; SelectOption, for one, just complains when the row
// is a Grid.
void registerHandlers(ml::TypeBuilder<ChoicePuzzle>& type, Choosing choosing) {
    switch (choosing) {
        case Choosing::OneRight:
        case Choosing::FindAll:
        case Choosing::FindOne:
            type.handler("SelectOption", &ChoicePuzzle::SelectOption);
            return;
        case Choosing::InOrder:
            type.handler("SelectOption", &ChoicePuzzle::SelectOption)
                .handler("CheckArrangement", &ChoicePuzzle::CheckArrangement, "Properties");
            return;
        case Choosing::Grid:
            type.handler("BoxSelect", &ChoicePuzzle::BoxSelect).handler("CheckBoxes", &ChoicePuzzle::CheckBoxes);
            return;
        case Choosing::TapCounter:
            return;  // a TapCounterPuzzle's
    }
}

}  // namespace

void registerChoicePuzzle(ml::Registry& registry, int number) {
    const ChoiceRow& row = familyRow<ChoiceRow>(kRows, Family::Choice, number);
    // Counters branch off because they register another class, whose field flags are passed to
    // DragFrame instead of being tested here.
    if (row.choosing == Choosing::TapCounter) {
        auto type = registerMember<TapCounterPuzzle>(registry, row);
        DragFrame::registerDragFields(type, row.fields);
        type.handler("TapOption", &TapCounterPuzzle::TapOption, "Text")
            .handler("Clear", &TapCounterPuzzle::Clear, "Text")
            .handler("CheckTap", &TapCounterPuzzle::CheckTap, "Text");
        return;
    }
    auto type = registerMember<ChoicePuzzle>(registry, row);
    // Both members exist on every ChoicePuzzle, but data sees them only where the row asks:
    // InOrder exposes both, FindAll just AllObjects.
    if (row.fields & kAllObjects) type.field("AllObjects", &ChoicePuzzle::AllObjects);
    if (row.fields & kOrder) type.field("order", &ChoicePuzzle::order);
    registerHandlers(type, row.choosing);
}

}  // namespace mindlark
