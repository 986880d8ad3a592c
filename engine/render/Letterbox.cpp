/*
 * Computes the largest uniform scale at which the logical screen fits a target, and centres it
 * there.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace ml {

// A target of 1000 × 1280 gives scale 1, offset (140, 0) and content 720 × 1280. An empty target
// or logical size leaves scale at 0.
Letterbox Letterbox::fit(int pixelWidth, int pixelHeight, Vec2 logical) {
    Letterbox box;
    box.pixelWidth = std::max(pixelWidth, 0);
    box.pixelHeight = std::max(pixelHeight, 0);
    if (box.pixelWidth == 0 || box.pixelHeight == 0 || !(logical.x > 0) || !(logical.y > 0))
        return box;
    box.scale = std::min(box.pixelWidth / logical.x, box.pixelHeight / logical.y);
    // Whole-pixel offsets keep axis-aligned text and edges on the pixel grid.
    box.offset = {std::floor((box.pixelWidth - logical.x * box.scale) / 2),
                  std::floor((box.pixelHeight - logical.y * box.scale) / 2)};
    box.content_ = {box.offset.x, box.offset.y, logical.x * box.scale, logical.y * box.scale};
    return box;
}

}  // namespace ml
