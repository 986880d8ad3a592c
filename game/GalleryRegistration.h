// Registers the gallery's and menu's part of the game manager (badge fields, button handlers)
// and the gallery's grid of entries.
#pragma once

#include "engine/assets/Registry.h"
#include "game/GameManager.h"

namespace mindlark {

void registerGallery(ml::Registry& registry, ml::TypeBuilder<GameManager>& manager);

}  // namespace mindlark
