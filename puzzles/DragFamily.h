// Puzzles solved by dragging a piece of the picture and letting it go close to where it belongs:
// a release nearer to the piece's target than the shared snap distance glides it there and runs
// the closing step; any other release glides it back to where it rested.
#pragma once

#include "puzzles/DragLoop.h"

namespace ml {
class Registry;
}

namespace mindlark {

struct DragToTargetRow {
    FrameRow frame;
    DragRow drag;
    unsigned fields = kSnappedElement;
    SoundCue miss = nullptr;      // released too far from its target
    SoundCue noTarget = nullptr;  // released, and it has no target
    bool marksReached = false;    // a snap records HasReachedTarget on the piece
};

class DragToTargetPuzzle : public DragFrame {
public:
    explicit DragToTargetPuzzle(const DragToTargetRow& row) : DragFrame(row.frame, row.drag), row_(row) {}

    // Pointer feedback on a piece, bound in the template: it grows while pressed.
    void PointerDownEnter(ml::GameObject* underLyingObject);
    void PointerUpExit(ml::GameObject* underLyingObject);

protected:
    void release(ml::GameObject& held, Properties& props, ml::Vec2 pixel) override;

private:
    DragToTargetRow row_;
};

// Registers puzzle `number` of this family under its controller name.
void registerDragPuzzle(ml::Registry& registry, int number);

}  // namespace mindlark
