#include "puzzles/DragFamily.h"

#include <string>

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"

namespace mindlark {

namespace {
constexpr float kPressFeedbackSeconds = 0.3f;
}  // namespace

void DragToTargetPuzzle::release(ml::GameObject& held, Properties& props, ml::Vec2) {
    if (!props.HasTargetPosition) {
        play(row_.noTarget);
        glide(held, props.OriginalPosition);
        return;
    }
    if (ml::distance(held.worldPosition(), props.TargetPosition) < Properties::OT_Offset) {
        glide(held, props.TargetPosition).onComplete([self = ml::Ref<DragToTargetPuzzle>(this)] {
            if (self) self->Check();
        });
        if (row_.marksReached) {
            props.HasReachedTarget = true;
            // Solved from this release on: the closing Check waits for the glide.
            if (allTargetsReached()) announceSolved();
        }
        return;
    }
    play(row_.miss);
    glide(held, props.OriginalPosition);
}

void DragToTargetPuzzle::PointerDownEnter(ml::GameObject* underLyingObject) {
    if (underLyingObject) scene().tweens().scale(*underLyingObject, {1.3f, 1.3f, 1}, kPressFeedbackSeconds);
}

void DragToTargetPuzzle::PointerUpExit(ml::GameObject* underLyingObject) {
    if (underLyingObject) scene().tweens().scale(*underLyingObject, {1, 1, 1}, kPressFeedbackSeconds);
}

namespace {

DragToTargetRow member(int number, bool grabOffset, SoundCue pickUp, SoundCue miss, SoundCue noTarget = nullptr) {
    DragToTargetRow row;
    row.frame.number = number;
    row.frame.start = StartForm::CanvasOnly;
    row.frame.anchor = Anchor::None;
    row.frame.fields = 0;
    row.drag.grabOffset = grabOffset;
    row.drag.pickUp = pickUp;
    if (grabOffset) row.fields |= kOffset;
    row.miss = miss;
    row.noTarget = noTarget;
    return row;
}

// Completes only once every piece of HaveTargetObjects has snapped at least once.
DragToTargetRow allPieces(DragToTargetRow row) {
    row.frame.closing = Closing::AllTargetsReached;
    row.frame.fields |= kHaveTargetObjects;
    row.marksReached = true;
    return row;
}

const SoundCue kSnap = &SoundManager::CallBackForSnap;
const SoundCue kFailure = &SoundManager::CallBackForFailure;
const SoundCue kDeSelect = &SoundManager::CallBackForDeSelect;

const DragToTargetRow kRows[] = {
    member(1, false, kSnap, kDeSelect, kDeSelect),
    member(18, true, kSnap, kFailure),
    allPieces(member(23, false, kSnap, kFailure)),
    allPieces(member(28, false, nullptr, nullptr)),
    member(54, true, kSnap, kFailure),
};

}  // namespace

void registerDragPuzzle(ml::Registry& registry, int number) {
    const DragToTargetRow& row = familyRow<DragToTargetRow>(kRows, Family::DragToTarget, number);
    auto type = registerMember<DragToTargetPuzzle>(registry, row);
    DragFrame::registerDragFields(type, row.fields);
    type.handler("PointerDownEnter", &DragToTargetPuzzle::PointerDownEnter)
        .handler("PointerUpExit", &DragToTargetPuzzle::PointerUpExit);
}

}  // namespace mindlark
