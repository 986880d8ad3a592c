// The part every puzzle controller shares: handing its texts to the game manager when it starts,
// the tick and cross feedback, judging a pressed option, removing a cross, and the closing step
// that ends in the game manager's completion. A family class derives from PuzzleFrame and describes each of its members
// with a FrameRow; the family only decides whether an answer is right.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/time/Routine.h"
#include "engine/ui/Widgets.h"
#include "input/Properties.h"
#include "puzzles/Catalogue.h"

namespace ml {
class ParticleEffect;
}

namespace mindlark {

// What the controller copies from the game manager when it starts.
enum class StartForm {
    WithIndications,           // Panel, PS, RightIndication, WrongIndication
    WithCanvasAndIndications,  // canvas and the four above
    CanvasOnly,                // canvas, Panel, PS
    Bare,                      // Panel, PS
};

// Where the tick and the cross appear.
enum class Anchor {
    None,             // the member shows no indications
    IndicationPlace,  // at IndicationAppearingPlace
    PressedControl,   // a badge on the bottom-right corner of the control that was pressed
};

// What Check does once the tick has grown.
enum class Closing {
    Immediate,              // complete at once
    AllTargetsReached,      // complete once every HaveTargetObjects piece has reached its target
    Delayed,                // complete FrameRow::completionDelay seconds later
    RevealInTurn,           // ShowResult on each of Results 0.3 s apart, complete after 1.5 s
    DisappearAndShow,       // hide ObjectsToClose, activate Result, complete after 1 s
    DisappearAndGrow,       // hide ObjectsToClose, grow Result to full size over 1 s, complete after 2 s
    DisappearAndTurn,       // hide ObjectsToClose, turn Result to 180° over 1 s, complete after 2 s
    DisappearAndMirror,     // hide ObjectsToClose, flip each of Results and slide it to its target, complete after 2 s
    TextReveal,             // switch on the texts of Results, NeedsToChange reads RevealedText, complete after 2 s
    StaggeredDisappearing,  // hide ObjectsToClose one by one 0.25 s apart, complete after 2 s
};

// What ShowResult does to the next element of Results.
enum class Reveal { Activate, TurnGreen };

// The template fields a member declares beyond the copied references (a bit set).
enum FrameField : unsigned {
    kIndicationAppearingPlace = 1u << 0,
    kObjectsToClose = 1u << 1,
    kResult = 1u << 2,
    kResults = 1u << 3,
    kIndex = 1u << 4,
    kNeedsToChange = 1u << 5,
    kHaveTargetObjects = 1u << 6,
};

struct FrameRow {
    int number = 0;  // its texts come from the catalogue
    StartForm start = StartForm::WithIndications;
    Anchor anchor = Anchor::IndicationPlace;
    Closing closing = Closing::Immediate;
    unsigned fields = kIndicationAppearingPlace;
    float completionDelay = 0;  // for Closing::Delayed
    Reveal reveal = Reveal::Activate;
    bool silent = false;  // no failure sound on a wrong answer (and no sounds of its own controls)
};

class PuzzleFrame : public ml::Component {
public:
    explicit PuzzleFrame(const FrameRow& row) : row_(row) {}
    const FrameRow& row() const { return row_; }

    ml::Ref<ml::GameObject> IndicationAppearingPlace;
    ml::Ref<ml::GameObject> Panel;
    ml::Ref<ml::ParticleEffect> PS;
    ml::Prefab RightIndication;
    ml::Prefab WrongIndication;
    ml::Ref<ml::Canvas> canvas;
    std::vector<ml::Ref<ml::GameObject>> ObjectsToClose;
    ml::Ref<ml::GameObject> Result;
    std::vector<ml::Ref<ml::GameObject>> Results;
    int index = 0;
    ml::Ref<ml::Text> NeedsToChange;
    std::string RevealedText;  // what NeedsToChange reads once the puzzle is solved
    std::vector<ml::Ref<Properties>> HaveTargetObjects;

    // The tick: grows at the member's anchor for 0.2 s, then Check runs. `pressed` is the
    // control that gave the answer, for members anchored there.
    void rightAnswer(ml::GameObject* pressed = nullptr);
    // The failure sound and the cross, which ReScale removes. The caller resets its input
    // right after this returns.
    void wrongAnswer(ml::GameObject* pressed = nullptr);

    void Check();
    void ReScale(ml::GameObject* go);
    void DelayedCall();
    void DisappearTheObjects();
    void ShowResult();

    // Registers the common template fields the member declares, by their data names.
    template <class T>
    static void registerFields(ml::TypeBuilder<T>& type, unsigned fields) {
        if (fields & kIndicationAppearingPlace) type.field("IndicationAppearingPlace", &PuzzleFrame::IndicationAppearingPlace);
        if (fields & kObjectsToClose) type.field("ObjectsToClose", &PuzzleFrame::ObjectsToClose);
        if (fields & kResult) type.field("Result", &PuzzleFrame::Result);
        if (fields & kResults) type.field("Results", &PuzzleFrame::Results);
        if (fields & kIndex) type.field("index", &PuzzleFrame::index);
        if (fields & kNeedsToChange)
            type.field("NeedsToChange", &PuzzleFrame::NeedsToChange).field("RevealedText", &PuzzleFrame::RevealedText);
        if (fields & kHaveTargetObjects) type.field("HaveTargetObjects", &PuzzleFrame::HaveTargetObjects);
    }

protected:
    // The start-up step. A family that starts more must call this first.
    void start() override;
    // One plain log line that names the member and its object.
    void complain(std::string_view problem) const;
    // Tells the game manager the answer is in, so the top bar waits for the closing.
    void announceSolved();
    // Every piece of HaveTargetObjects has snapped to its target at least once.
    bool allTargetsReached() const;
    // The pressed option (the UI's current selection) is right when its Properties say so; the
    // tick or the cross appears on it, and a right option's text may turn a colour.
    void judgePressedOption(const std::optional<ml::Color>& rightTextColour);

private:
    struct Placement {
        ml::Vec3 at;
        float scale;
    };
    struct Popped {
        ml::GameObject* shown = nullptr;
        float scale = 1;  // the size it grows to
    };
    ml::GameObject* anchorFor(ml::GameObject* pressed) const;
    // Where an indication goes: a corner badge on a pressed control, else the anchor's place.
    Placement placeFor(const ml::GameObject& anchor, const ml::GameObject& indication) const;
    Popped popIndication(const ml::Prefab& indication, ml::GameObject* anchor);
    ml::Tween grow(const Popped& popped);
    void completeAfter(double seconds);
    ml::Routine hideInTurn();

    FrameRow row_;
};

// Sets the colour of an option's text: its own text widget, else the first one under it.
void tintOptionText(ml::GameObject& option, ml::Color colour);

// The name a member is registered under, and its templates know it by: "Puzzle12Controller".
std::string controllerName(int number);

// The row of puzzle `number` in its family's table. The catalogue says which family a puzzle is
// in; a table that misses one of its puzzles, holds one twice, or holds one the catalogue gives
// to another family is a mistake in the code, and registering throws on it.
template <class Row>
const Row& familyRow(std::span<const Row> rows, Family family, int number) {
    const Row* found = nullptr;
    for (const Row& row : rows) {
        const PuzzleEntry* entry = catalogueEntry(row.frame.number);
        if (!entry || entry->family != family)
            throw std::logic_error(controllerName(row.frame.number) + " has a row in a family the catalogue does not give it");
        if (row.frame.number != number) continue;
        if (found) throw std::logic_error(controllerName(number) + " has two rows in its family");
        found = &row;
    }
    if (!found) throw std::logic_error(controllerName(number) + " has no row in the family the catalogue gives it");
    return *found;
}

// Registers a family member under its own name, made from its row, with the frame fields the row
// declares; the family adds its own fields and handlers to the builder this returns.
template <class Member, class Row>
ml::TypeBuilder<Member> registerMember(ml::Registry& registry, const Row& row) {
    auto type = registry.add<Member>(controllerName(row.frame.number), [row] { return std::make_unique<Member>(row); });
    PuzzleFrame::registerFields(type, row.frame.fields);
    return type;
}

}  // namespace mindlark
