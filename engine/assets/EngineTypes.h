// Registers every component type the engine itself offers (UI, physics, camera, particles)
// under the names templates use for them.
#pragma once

namespace ml {

class Registry;
void registerEngineTypes(Registry& registry);
// The UI components alone.
void registerUiTypes(Registry& registry);

}  // namespace ml
