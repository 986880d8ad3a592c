#include "input/Properties.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"

namespace mindlark {

float Properties::OT_Offset = 0;

void Properties::Initialization() {
    OriginalPosition = gameObject().worldPosition();
    if (HasTargetPosition) {
        if (ml::GameObject* target = Target.get())
            TargetPosition = target->worldPosition();
        else
            scene().services().logLine("Properties on \"" + gameObject().path() +
                                       "\" has a target position but no Target; its TargetPosition is left as it was");
    }
    // Cycling the collider makes the physics pick up the placement the grow-in left it at.
    if (auto* collider = gameObject().getComponent<ml::BoxCollider2D>()) {
        collider->setEnabled(false);
        collider->setEnabled(true);
    }
}

}  // namespace mindlark
