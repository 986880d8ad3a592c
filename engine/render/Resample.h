// A picture drawn through a linear map (turn, scale, mirror) into a new picture just large
// enough to hold it, for pictures drawn the same way frame after frame: the software renderer
// then copies it instead of stretching or turning it every frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RgbaImage.h"

namespace ml {

struct Resampled {
    RgbaImage image;
    // Where the new picture's top-left pixel lies, in whole pixels, relative to the point the
    // map takes the source's top-left corner to.
    int originX = 0, originY = 0;
};

// `linear` maps source pixels to target pixels (its translation is ignored). Each new pixel
// averages the source over its footprint, with straight alpha kept clean at the edges.
Resampled resample(const RgbaImage& source, const Affine& linear);

}  // namespace ml
