/*
 * Runs puzzles that combine dragging with choosing, where the row's answering mode decides which
 * path counts. A pressed option is judged at once; selected options gather in AllSelectedObjects
 * until CheckSelection compares them with a list of names; dropped objects gather in the same
 * vector and are compared after each drop's glide. The drag loop calls release when the finger
 * lifts, and only the dropping mode acts on it. The rows are built by small functions that each
 * take a row, change some settings and pass it on.
 */
#include "puzzles/DragChooseFamily.h"

#include <algorithm>
#include <string>

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiInput.h"

namespace mindlark {

namespace {

constexpr ml::Color kGreen{0, 1, 0, 1};
constexpr ml::Color kRed{1, 0, 0, 1};

// A comma-separated list always has one part more than it has commas, empty parts included.
std::size_t partsOf(const std::string& list) { return static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1; }

}  // namespace

// ---- Options ----

void DragChoosePuzzle::SelectOption() {
    // This mode keeps no selection: the press itself is the answer, and the AllSelectedObjects
    // list is not touched.
    if (row_.answering == Answering::PressedOption) {
        judgePressedOption(row_.rightTextColour);
        return;
    }
    ml::GameObject* option = ml::currentSelection(scene());
    if (!option) {
        complain("an option was pressed but the UI holds no selection");
        return;
    }
    if (row_.selecting == Selecting::Pulse)
        select(*option);
    else
        toggle(*option);
}

// Compares by identity, not by name, so two objects sharing a name count as separate choices.
bool DragChoosePuzzle::selected(const ml::GameObject& option) const {
    return std::any_of(AllSelectedObjects.begin(), AllSelectedObjects.end(), [&](const auto& o) { return o == &option; });
}

void DragChoosePuzzle::select(ml::GameObject& option) {
    play(&SoundManager::CallBackForSelect);
    // A repeated press pulses again but must not add a second entry, because CheckSelection
    // compares the number of entries with the length of the list.
    if (!selected(option)) AllSelectedObjects.emplace_back(&option);
    scene().tweens().scale(option, {1.2f, 1.2f, 1.2f}, 0.5f).setEase(ml::Ease::Linear).setPingPong();
}

void DragChoosePuzzle::toggle(ml::GameObject& option) {
    // The chosen ones also stand out by size, so the choice never rests on red against green.
    constexpr float kChosenScale = 1.15f;
    if (selected(option)) {
        play(&SoundManager::CallBackForDeSelect);
        std::erase_if(AllSelectedObjects, [&](const auto& o) { return o == &option; });
        tintOptionText(option, kRed);
        scene().tweens().scale(option, {1, 1, 1}, 0.15f);
    } else {
        play(&SoundManager::CallBackForSelect);
        AllSelectedObjects.emplace_back(&option);
        tintOptionText(option, kGreen);
        scene().tweens().scale(option, {kChosenScale, kChosenScale, 1}, 0.15f);
    }
}

// Serves both the check button and the drops; release calls it directly with the area's
// Properties.
void DragChoosePuzzle::CheckSelection(Properties* properties) {
    const bool dropping = row_.answering == Answering::DropInArea;
    if (dropping) scene().services().logNote("hello");
    if (!properties) {
        complain("CheckSelection has no Properties holding the list of names");
        return;
    }
    const std::string& names = properties->StringValue;
    // The counts must match and each chosen name must occur in the list; order does not matter.
    // For "A,B,C" the two commas make three parts, so exactly three objects are needed. An empty
    // list still counts as one part, so an empty selection is never right. An empty reference adds
    // to the count but fails the name test.
    const bool right = AllSelectedObjects.size() == partsOf(names) &&
                       std::all_of(AllSelectedObjects.begin(), AllSelectedObjects.end(), [&](const auto& o) {
                           return o && names.find(o->name) != std::string::npos;
                       });
    // An incomplete set of drops is not a wrong answer: the entries stay, and the next drop is
    // judged together with them.
    if (dropping) {
        if (right) Check();
        return;
    }
    // The verdict is already in right, so the list can be emptied here for both outcomes, and a
    // new attempt starts from nothing.
    AllSelectedObjects.clear();
    if (right) {
        rightAnswer();
        return;
    }
    wrongAnswer();
    resetOptions();
}

void DragChoosePuzzle::resetOptions() {
    // Goes through AllObjects because the selection has already been cleared by now. Red is the
    // text colour of an option that is not selected, so only toggling members need it restored.
    for (auto& option : AllObjects) {
        if (!option) continue;
        scene().tweens().scale(*option, {1, 1, 1}, 0.4f).setDelay(0.2f);
        if (row_.selecting == Selecting::Toggle) tintOptionText(*option, kRed);
    }
}

// ---- Dropping ----

void DragChoosePuzzle::release(ml::GameObject& held, Properties& props, ml::Vec2 pixel) {
    // In the other modes a dragged object stays where the finger left it. Their rows do not switch
    // colliders off, so there is nothing to restore.
    if (row_.answering != Answering::DropInArea) return;
    ml::GameObject* area = SurfaceArea.get();
    if (!area) complain("has no SurfaceArea to drop objects into");
    // The held object's collider has been off since the pick-up; otherwise the object itself could
    // be found under the finger instead of the area.
    if (area && ml::objectUnder(scene(), pixel) == area) {
        play(&SoundManager::CallBackForSmallWork);
        AllSelectedObjects.emplace_back(&held);
        // The check waits for the glide to end. Puzzle and area are held as references and tested
        // again then, since either may be gone by that time.
        glide(held, props.TargetPosition).onComplete([self = ml::Ref<DragChoosePuzzle>(this), area = ml::Ref<ml::GameObject>(area)] {
            if (self) self->CheckSelection(area ? area->getComponent<Properties>() : nullptr);
        });
        // Its collider stays off: a dropped object can never be picked up again.
        scene().tweens().scale(held, {0, 0, 0}, 0.5f);
        return;
    }
    glide(held, props.OriginalPosition);
    // Undoes the switch-off at the pick-up, so that a missed object can be picked up again.
    if (auto* collider = held.getComponent<ml::BoxCollider2D>()) collider->setEnabled(true);
}

// ---- Members ----

namespace {

// The starting point for each row: grab offset on, a snap cue at the pick-up, and the indication
// anchored at the pressed control only when the press itself is the answer.
DragChooseRow member(int number, Answering answering) {
    DragChooseRow row;
    row.frame.number = number;
    row.frame.start = StartForm::WithCanvasAndIndications;
    row.frame.anchor = answering == Answering::PressedOption ? Anchor::PressedControl : Anchor::IndicationPlace;
    row.answering = answering;
    row.drag.grabOffset = true;
    row.drag.pickUp = &SoundManager::CallBackForSnap;
    row.fields = kSnappedElement | kOffset;
    return row;
}

DragChooseRow withOptionLists(DragChooseRow row) {
    // Adds to the bits already set, whereas dropping and pivotUnderFinger replace them. Wrapped
    // inside either of those, the two lists would be lost.
    row.fields |= kAllObjects | kAllSelectedObjects;
    return row;
}

DragChooseRow textOnRight(DragChooseRow row, ml::Color colour) {
    row.rightTextColour = colour;
    return row;
}

DragChooseRow toggling(DragChooseRow row) {
    row.selecting = Selecting::Toggle;
    row.drag.pickUp = nullptr;
    return row;
}

// Dropped objects are judged with no indications at all.
DragChooseRow dropping(DragChooseRow row) {
    row.frame.start = StartForm::CanvasOnly;
    row.frame.anchor = Anchor::None;
    row.drag.colliderOffWhileHeld = true;
    row.fields = kSnappedElement | kOffset | kSurfaceArea | kAllSelectedObjects;
    return row;
}

// No grab offset, and nothing declared beyond the held object.
DragChooseRow pivotUnderFinger(DragChooseRow row) {
    row.drag.grabOffset = false;
    row.frame.fields = 0;
    row.fields = kSnappedElement;
    return row;
}

const DragChooseRow kRows[] = {
    withOptionLists(member(10, Answering::SelectThenCheck)),
    toggling(withOptionLists(member(14, Answering::SelectThenCheck))),
    dropping(member(15, Answering::DropInArea)),
    withOptionLists(member(19, Answering::PressedOption)),
    pivotUnderFinger(textOnRight(member(20, Answering::PressedOption), kGreen)),
    textOnRight(member(21, Answering::PressedOption), kGreen),
    textOnRight(member(39, Answering::PressedOption), kRed),
};

}  // namespace

void registerDragChoosePuzzle(ml::Registry& registry, int number) {
    const DragChooseRow& row = familyRow<DragChooseRow>(kRows, Family::DragAndChoose, number);
    auto type = registerMember<DragChoosePuzzle>(registry, row);
    DragFrame::registerDragFields(type, row.fields);
    if (row.fields & kAllObjects) type.field("AllObjects", &DragChoosePuzzle::AllObjects);
    if (row.fields & kAllSelectedObjects) type.field("AllSelectedObjects", &DragChoosePuzzle::AllSelectedObjects);
    if (row.fields & kSurfaceArea) type.field("SurfaceArea", &DragChoosePuzzle::SurfaceArea);
    // Only select-then-check members get both handlers. Dropping has no options to press, and a
    // pressed option needs no separate check.
    if (row.answering != Answering::DropInArea) type.handler("SelectOption", &DragChoosePuzzle::SelectOption);
    if (row.answering != Answering::PressedOption)
        type.handler("CheckSelection", &DragChoosePuzzle::CheckSelection, "Properties");
}

}  // namespace mindlark
