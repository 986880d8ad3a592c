// The per-object data a puzzle controller reads: whether a piece drags, where it rests and where
// it belongs, the answer an input or display expects, and whether an option is the right one.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace mindlark {

class Properties : public ml::Component {
public:
    bool Draggable = false;
    bool Zoomable = false;
    bool Tapable = false;
    ml::Vec3 OriginalPosition{};
    bool HasTargetPosition = false;
    ml::Ref<ml::GameObject> Target;
    bool HasReachedTarget = false;
    ml::Vec3 TargetPosition{};
    // Snap distance shared by every piece; 0 (nothing snaps) until an OffsetSetter has started.
    static float OT_Offset;
    float OriginalZoom = 0;
    float TargetZoom = 0;
    float ZoomSpeed = 0;
    int RequiredNumberOfTaps = 0;
    bool NeedsToBeSelected = false;
    int IntegerValue = 0;
    std::string StringValue;
    ml::Color TrueColor{0, 0, 0, 0};
    std::vector<ml::Ref<ml::GameObject>> Objects;
    ml::Ref<ml::GameObject> Reference;

    // Snapshots the rest and target positions once the puzzle has grown to full size.
    void Initialization();
};

}  // namespace mindlark
