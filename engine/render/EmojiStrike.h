// A colour emoji as the emoji face draws it: one picture at the face's single size (its
// strike), straight colours, cut to the middle square. Decoding one takes a fraction of a
// millisecond, so whoever knows which emoji a screen shows may decode them ahead, on another
// thread while the font library is not in use on any other.
#pragma once

#include <string>

#include "engine/render/RgbaImage.h"

namespace ml {

class Fonts;

// Empty when there is no face to draw it with or the face has no picture for it.
RgbaImage decodeEmoji(Fonts& fonts, const std::string& emoji);

}  // namespace ml
