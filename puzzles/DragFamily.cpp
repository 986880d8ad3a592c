/*
 * Decides what happens when a dragged piece is let go. A piece without a target, or too far from
 * it, glides back to its original position; one that is close enough glides onto the target and
 * then runs Check. Members that need several pieces also mark each snapped piece, so that the last
 * one can announce the solution. The cues and the closing rule come from the member's row in
 * kRows.
 */
#include "puzzles/DragFamily.h"

#include <string>

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"

namespace mindlark {

namespace {
constexpr float kPressFeedbackSeconds = 0.3f;
}  // namespace

void DragToTargetPuzzle::release(ml::GameObject& held, Properties& props, ml::Vec2) {
    // This test comes first because TargetPosition is only used for pieces that declare one.
    if (!props.HasTargetPosition) {
        play(row_.noTarget);
        glide(held, props.OriginalPosition);
        return;
    }
    // Measured from the piece's own position, not from the finger; a distance of exactly OT_Offset
    // is already a miss.
    if (ml::distance(held.worldPosition(), props.TargetPosition) < Properties::OT_Offset) {
        // The puzzle may be gone when the glide ends, so the callback holds a reference and tests
        // it before use.
        glide(held, props.TargetPosition).onComplete([self = ml::Ref<DragToTargetPuzzle>(this)] {
            if (self) self->Check();
        });
        if (row_.marksReached) {
            // The mark must be set before allTargetsReached is asked, so that the piece just
            // released is counted too.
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
    // Returns to a fixed scale of 1, not to a remembered one, so a piece is expected to rest at
    // that size.
    if (underLyingObject) scene().tweens().scale(*underLyingObject, {1, 1, 1}, kPressFeedbackSeconds);
}

namespace {

// What sets one member apart from the others, by name.
struct Settings {
    int number;
    bool grabOffset = false;  // keep the touched point under the finger
    SoundCue pickUp = nullptr;
    SoundCue miss = nullptr;      // released too far from its target
    SoundCue noTarget = nullptr;  // released, and it has no target
    bool allPieces = false;       // completes only once every HaveTargetObjects piece has snapped
};

DragToTargetRow member(const Settings& s) {
    DragToTargetRow row;
    row.frame.number = s.number;
    row.frame.start = StartForm::CanvasOnly;
    row.frame.anchor = Anchor::None;
    row.frame.fields = 0;
    row.drag.grabOffset = s.grabOffset;
    row.drag.pickUp = s.pickUp;
    if (s.grabOffset) row.fields |= kOffset;
    row.miss = s.miss;
    row.noTarget = s.noTarget;
    // These three settings belong together: the closing rule waits for all targets, the template
    // lists the pieces, and each snap leaves its mark.
    if (s.allPieces) {
        row.frame.closing = Closing::AllTargetsReached;
        row.frame.fields |= kHaveTargetObjects;
        row.marksReached = true;
    }
    return row;
}

const SoundCue kSnap = &SoundManager::CallBackForSnap;
const SoundCue kFailure = &SoundManager::CallBackForFailure;
const SoundCue kDeSelect = &SoundManager::CallBackForDeSelect;

// Cues left out stay null: 28 names none, and only 1 names one for a piece without a target.
const DragToTargetRow kRows[] = {
    member({.number = 1, .pickUp = kSnap, .miss = kDeSelect, .noTarget = kDeSelect}),
    member({.number = 18, .grabOffset = true, .pickUp = kSnap, .miss = kFailure}),
    member({.number = 23, .pickUp = kSnap, .miss = kFailure, .allPieces = true}),
    member({.number = 28, .allPieces = true}),
    member({.number = 54, .grabOffset = true, .pickUp = kSnap, .miss = kFailure}),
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
