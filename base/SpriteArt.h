// The drawings behind the game's sprites (Sprites.h), square pictures of `size` pixels.
#pragma once

#include "engine/render/RgbaImage.h"

namespace mindlark::art {

// Grey disc with a padlock.
ml::RgbaImage lockedBadge(int size);
// Blue disc with a ring and a play arrow.
ml::RgbaImage underwayBadge(int size);
// Green rosette with a tick.
ml::RgbaImage completedBadge(int size);
// The game's icon: a question mark and a spark on a blue-to-purple tile.
ml::RgbaImage gameIcon(int size);

}  // namespace mindlark::art
