// How the logical screen (720 × 1280 units, origin top-left, y down) sits in a target of some
// pixel size: one uniform scale, centred, with bars filling the rest. Pure arithmetic, so input
// code can use it to turn pixel positions back into logical points.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace ml {

inline constexpr Vec2 kLogicalScreen{720, 1280};

struct Letterbox {
    int pixelWidth = 0, pixelHeight = 0;
    float scale = 0;  // pixels per logical unit
    Vec2 offset{};    // pixel position of the logical origin, whole pixels

    static Letterbox fit(int pixelWidth, int pixelHeight, Vec2 logical = kLogicalScreen);

    Affine logicalToPixels() const { return {scale, 0, 0, scale, offset.x, offset.y}; }
    Affine pixelsToLogical() const { return logicalToPixels().inverse(); }
    // The pixels the logical screen covers; the bars are the rest of the target.
    Rect content() const { return content_; }

private:
    Rect content_{};
};

}  // namespace ml
