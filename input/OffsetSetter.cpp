/*
 * Measures the distance between two markers once, at start, and stores it as the shared snap
 * distance.
 */
#include "input/OffsetSetter.h"

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "input/Properties.h"

namespace mindlark {

void OffsetSetter::start() {
    ml::GameObject* a = Point1.get();
    ml::GameObject* b = Point2.get();
    if (!a || !b) {
        scene().services().logLine("OffsetSetter on \"" + gameObject().path() +
                                   "\" needs both Point1 and Point2; the snap distance is left as it was");
        return;
    }
    // World positions are compared: markers at (0, 0, 0) and (3, 4, 0) give 5.
    Properties::OT_Offset = ml::distance(a->worldPosition(), b->worldPosition());
}

}  // namespace mindlark
