// Puzzles answered by choosing: press the one right option, press options in order and submit,
// find every hidden object or the one hidden object, fill a grid of cells, or count taps on a
// counter (the one member with a drag loop, to uncover the counters).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "puzzles/DragLoop.h"
#include "puzzles/Frame.h"

namespace ml {
class Registry;
}

namespace mindlark {

enum class Choosing {
    OneRight,    // the pressed option's NeedsToBeSelected decides
    InOrder,     // pressed option names, joined, must equal a StringValue
    FindAll,     // each press hides its option's Reference; solved once every one is hidden
    FindOne,     // any press solves it
    Grid,        // cells toggle black and grey; every cell must show its TrueColor
    TapCounter,  // counters count down from 7; the one reaching 0 must expect 0
};

struct ChoiceRow {
    FrameRow frame;
    Choosing choosing = Choosing::OneRight;
    unsigned fields = 0;  // MemberField bits
    std::optional<ml::Color> rightTextColour;  // a right option's text turns this colour
};

class ChoicePuzzle : public PuzzleFrame {
public:
    explicit ChoicePuzzle(const ChoiceRow& row);

    std::vector<ml::Ref<ml::GameObject>> AllObjects;
    std::string order;  // names of the options pressed so far, in order

    // Every option; the pressed one is the UI's current selection.
    void SelectOption();
    void CheckArrangement(Properties* properties);
    void BoxSelect();
    void CheckBoxes(ml::GameObject* BoxesParent);

private:
    ml::GameObject* pressed();
    void pressInOrder(ml::GameObject& option);
    void find(ml::GameObject& option);
    bool everyMarkerHidden();

    Choosing choosing_;
    std::optional<ml::Color> rightTextColour_;
};

// Counters under covers the finger drags aside: a tap counts down from 7, and the counter that
// reaches 0 must be the one whose Properties expect 0.
class TapCounterPuzzle : public DragFrame {
public:
    explicit TapCounterPuzzle(const ChoiceRow& row);

    void TapOption(ml::Text* text);
    void Clear(ml::Text* text);
    void CheckTap(ml::Text* text);
};

// Registers puzzle `number` of this family under its controller name.
void registerChoicePuzzle(ml::Registry& registry, int number);

}  // namespace mindlark
