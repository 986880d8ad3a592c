// Puzzles where the player drags the objects of the picture about (to uncover what hides under
// them, or to find that the question itself moves) and answers by pressing the one right option,
// by selecting options and checking them against a list of names, or by dropping objects into an
// area whose list of names says what belongs there.
#pragma once

#include <optional>
#include <vector>

#include "puzzles/DragLoop.h"

namespace ml {
class Registry;
}

namespace mindlark {

enum class Answering {
    PressedOption,    // the pressed option's NeedsToBeSelected decides
    SelectThenCheck,  // options are selected, then a check compares them with a list of names
    DropInArea,       // objects dropped on SurfaceArea are compared with its list after every drop
};

enum class Selecting {
    Pulse,   // a selected option joins once and pulses
    Toggle,  // a press selects (green text) or takes back (red text)
};

struct DragChooseRow {
    FrameRow frame;
    DragRow drag;
    unsigned fields = kSnappedElement;  // MemberField bits
    Answering answering = Answering::PressedOption;
    Selecting selecting = Selecting::Pulse;
    std::optional<ml::Color> rightTextColour;  // a right option's text turns this colour
};

class DragChoosePuzzle : public DragFrame {
public:
    explicit DragChoosePuzzle(const DragChooseRow& row) : DragFrame(row.frame, row.drag), row_(row) {}

    std::vector<ml::Ref<ml::GameObject>> AllObjects;          // reset after a wrong check
    std::vector<ml::Ref<ml::GameObject>> AllSelectedObjects;  // selected, or dropped, so far
    ml::Ref<ml::GameObject> SurfaceArea;                       // where objects are dropped

    // Every option; the pressed one is the UI's current selection.
    void SelectOption();
    void CheckSelection(Properties* properties);

protected:
    void release(ml::GameObject& held, Properties& props, ml::Vec2 pixel) override;

private:
    void select(ml::GameObject& option);
    void toggle(ml::GameObject& option);
    bool selected(const ml::GameObject& option) const;
    void resetOptions();

    DragChooseRow row_;
};

// Registers puzzle `number` of this family under its controller name.
void registerDragChoosePuzzle(ml::Registry& registry, int number);

}  // namespace mindlark
