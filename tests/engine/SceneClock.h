// Time in tests moves as it does in the headless game: in whole frames of 1/120 s.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"

namespace ml::test {

inline constexpr double kFrame = 1.0 / 120.0;

// Steps frames until the scene's clock reads `time`; a frame a rounding error short counts.
inline void stepUntil(Scene& scene, double time) {
    while (scene.time() < time - 1e-9) scene.step(kFrame);
}
inline void stepFor(Scene& scene, double seconds) { stepUntil(scene, scene.time() + seconds); }

// The first object of that name anywhere in the scene; a missing one stops the test with its name.
inline GameObject& objectNamed(Scene& scene, const std::string& name) {
    GameObject* o = scene.root().findDescendant(name);
    if (!o) throw std::runtime_error("no object " + name + " in the scene");
    return *o;
}

}  // namespace ml::test
