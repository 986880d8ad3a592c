/*
 * Fills a registry with the engine's component types, first the UI ones and then collider, camera
 * and particle effect, tying the names used in data to C++ members and methods.
 */
#include "engine/assets/EngineTypes.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Widgets.h"

namespace ml {

void registerEngineTypes(Registry& registry) {
    // Adding a name twice throws, so a caller must not also run this on the same registry.
    registerUiTypes(registry);
    registry.add<BoxCollider2D>("BoxCollider2D").field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset);
    registry.add<Camera>("Camera").field("isMain", &Camera::isMain);
    registry.add<ParticleEffect>("ParticleEffect")
        .field("count", &ParticleEffect::count)
        .field("seed", &ParticleEffect::seed)
        .field("repeatEvery", &ParticleEffect::repeatEvery)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .handler("Play", &ParticleEffect::play)
        .handler("Stop", &ParticleEffect::stop);
}

}  // namespace ml
