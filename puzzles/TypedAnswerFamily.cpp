/*
 * Judges a typed answer against the Properties beside its input field, then hands over to
 * PuzzleFrame for the tick or cross and the closing. start wires the fields' submit to CheckText,
 * and registration exposes CheckText by name so that templates can bind it too. The table kRows
 * gives each puzzle its comparison and closing.
 */
#include "puzzles/TypedAnswerFamily.h"

#include <string>
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/ui/UiInput.h"
#include "puzzles/AnswerText.h"

namespace mindlark {

void TypedAnswerPuzzle::CheckText(ml::InputField* inputField) {
    if (!inputField) return;
    const Properties* answer = inputField->gameObject().getComponent<Properties>();
    if (!answer) {
        complain("its input field \"" + inputField->gameObject().name + "\" has no Properties holding the answer");
        return;
    }
    const std::string typed = answerCore(inputField->text);
    bool right = false;
    switch (comparison_) {
        case Comparison::WholeNumber: {
            const auto number = parseWholeNumber(upperCaseFirst_ ? upperCased(typed) : typed);
            if (!number) return;  // not a number: the player may correct it and submit again
            right = *number == answer->IntegerValue;
            break;
        }
        case Comparison::ExactWord:
            // Only the typed side is put in capitals, so StringValue must be stored in capitals:
            // typing paris matches PARIS but would never match Paris.
            right = upperCased(typed) == answer->StringValue;
            break;
        case Comparison::ContainedWord:
            // Extra letters around the answer are accepted: cats becomes CATS, which contains CAT.
            right = upperCased(typed).find(answer->StringValue) != std::string::npos;
            break;
    }
    if (right) {
        // Solved: nothing more to type, and a second Return must not answer it again.
        if (ml::focusedInputField(scene()) == inputField) ml::UiInput::of(scene()).focus(nullptr);
        // No control is passed, as these rows keep the default anchor and the tick appears at
        // IndicationAppearingPlace.
        rightAnswer();
    } else {
        wrongAnswer();
        inputField->text.clear();
    }
}

void TypedAnswerPuzzle::start() {
    // Copies the host's references, without which an answer would have no tick or cross to show.
    PuzzleFrame::start();
    std::vector<ml::InputField*> fields;
    gameObject().getComponentsInChildren(fields, true);
    for (ml::InputField* field : fields)
        if (field->onSubmit.empty())
            field->submitListeners.push_back([self = ml::Ref<TypedAnswerPuzzle>(this), f = ml::Ref<ml::InputField>(field)] {
                if (self && f) self->CheckText(f.get());
            });
}

namespace {

// What is not set here keeps the FrameRow defaults, so each of these puzzles uses indications and
// takes no canvas.
FrameRow frame(int number, Closing closing = Closing::Immediate, unsigned extraFields = 0) {
    FrameRow row;
    row.number = number;
    row.closing = closing;
    row.fields = kIndicationAppearingPlace | extraFields;
    return row;
}

constexpr unsigned kHideAndResult = kObjectsToClose | kResult;

// Order does not matter, but each number must belong to this family in the catalogue: familyRow
// checks rows as it scans, so one misplaced row makes registration throw even while another puzzle
// is being registered.
const TypedAnswerRow kRows[] = {
    {frame(4), Comparison::WholeNumber},
    {frame(5), Comparison::WholeNumber},
    {frame(7), Comparison::ContainedWord},
    {frame(11), Comparison::ExactWord},
    {frame(16, Closing::DisappearAndShow, kHideAndResult), Comparison::WholeNumber},
    {frame(24, Closing::DisappearAndShow, kHideAndResult), Comparison::ExactWord},
    {frame(25), Comparison::WholeNumber},
    {frame(27), Comparison::ExactWord},
    {frame(30, Closing::DisappearAndTurn, kHideAndResult), Comparison::ExactWord},
    {frame(33, Closing::DisappearAndGrow, kHideAndResult), Comparison::ExactWord},
    {.frame = frame(34), .comparison = Comparison::WholeNumber, .upperCaseFirst = false},
    {frame(45), Comparison::WholeNumber},
    {frame(47, Closing::DisappearAndGrow, kHideAndResult), Comparison::ExactWord},
    {frame(48, Closing::DisappearAndMirror, kObjectsToClose | kResults), Comparison::ContainedWord},
    {frame(50, Closing::DisappearAndGrow, kHideAndResult), Comparison::ExactWord},
    {frame(55), Comparison::ExactWord},
};

}  // namespace

void registerTypedAnswerPuzzle(ml::Registry& registry, int number) {
    const TypedAnswerRow& row = familyRow<TypedAnswerRow>(kRows, Family::TypedAnswer, number);
    auto type = registerMember<TypedAnswerPuzzle>(registry, row);
    type.handler("CheckText", &TypedAnswerPuzzle::CheckText, "InputField");
}

}  // namespace mindlark
