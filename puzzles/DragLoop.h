// What the dragging puzzles share beyond the frame: the one-finger drag loop. A touch that lands
// on an object with Properties picks it up, the finger carries it in the plane of the canvas, and
// lifting the finger hands it to the member's release rule. A frame with more or fewer than one
// finger is ignored, so a second finger freezes whatever is held.
#pragma once

#include "audio/SoundManager.h"
#include "engine/core/Math.h"
#include "engine/core/Tweens.h"
#include "puzzles/Frame.h"

namespace mindlark {

struct DragRow {
    bool grabOffset = false;  // keep the touched point under the finger (else the pivot jumps there)
    SoundCue pickUp = nullptr;
    bool colliderOffWhileHeld = false;  // so a ray cast at the release sees what lies beneath
};

// Template fields of the dragging and choosing members beyond the frame's (a bit set).
enum MemberField : unsigned {
    kSnappedElement = 1u << 0,
    kOffset = 1u << 1,
    kAllObjects = 1u << 2,
    kAllSelectedObjects = 1u << 3,
    kSurfaceArea = 1u << 4,
    kOrder = 1u << 5,
};

class DragFrame : public PuzzleFrame {
public:
    DragFrame(const FrameRow& frame, const DragRow& drag) : PuzzleFrame(frame), drag_(drag) {}

    ml::Ref<ml::GameObject> SnappedElement;
    ml::Vec2 offset{};  // target pixels from the held object's screen position to the finger

    template <class T>
    static void registerDragFields(ml::TypeBuilder<T>& type, unsigned fields) {
        if (fields & kSnappedElement) type.field("SnappedElement", &DragFrame::SnappedElement);
        if (fields & kOffset) type.field("offset", &DragFrame::offset);
    }

protected:
    void update() override;
    // What lifting the finger does with the held object; by default it stays where it was
    // dropped. SnappedElement is cleared after this returns.
    virtual void release(ml::GameObject& held, Properties& props, ml::Vec2 pixel);

    // The object whose collider lies under a target pixel, seen through the main camera.
    // The 0.2 s glide of a released object, in world space.
    ml::Tween glide(ml::GameObject& object, ml::Vec3 to);

private:
    void pickUp(ml::Vec2 pixel);
    // The world point of the canvas plane under a target pixel.
    ml::Vec3 canvasPointUnder(ml::Vec2 pixel);

    DragRow drag_;
    bool toldNoCanvas_ = false;
};

}  // namespace mindlark
