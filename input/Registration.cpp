/*
 * Ties three component types and their data fields to the names under which the registry knows
 * them.
 */
#include "input/Registration.h"

#include "engine/assets/Registry.h"
#include "input/InputController.h"
#include "input/OffsetSetter.h"
#include "input/Properties.h"

namespace mindlark {

void registerInputTypes(ml::Registry& registry) {
    // OT_Offset is not listed: it is static, one value for all pieces, and OffsetSetter writes it
    // at start. A field added to Properties has to be named here as well before data can fill it
    // by name.
    registry.add<Properties>("Properties")
        .field("Draggable", &Properties::Draggable)
        .field("Zoomable", &Properties::Zoomable)
        .field("Tapable", &Properties::Tapable)
        .field("OriginalPosition", &Properties::OriginalPosition)
        .field("HasTargetPosition", &Properties::HasTargetPosition)
        .field("Target", &Properties::Target)
        .field("HasReachedTarget", &Properties::HasReachedTarget)
        .field("TargetPosition", &Properties::TargetPosition)
        .field("OriginalZoom", &Properties::OriginalZoom)
        .field("TargetZoom", &Properties::TargetZoom)
        .field("ZoomSpeed", &Properties::ZoomSpeed)
        .field("RequiredNumberOfTaps", &Properties::RequiredNumberOfTaps)
        .field("NeedsToBeSelected", &Properties::NeedsToBeSelected)
        .field("IntegerValue", &Properties::IntegerValue)
        .field("StringValue", &Properties::StringValue)
        .field("TrueColor", &Properties::TrueColor)
        .field("Objects", &Properties::Objects)
        .field("Reference", &Properties::Reference);
    registry.add<OffsetSetter>("OffsetSetter")
        .field("Point1", &OffsetSetter::Point1)
        .field("Point2", &OffsetSetter::Point2);
    // Only Display is open to data; the status, positions and factors are worked out from the
    // touches while running.
    registry.add<InputController>("InputController").field("Display", &InputController::Display);
}

}  // namespace mindlark
