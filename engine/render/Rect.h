// An axis-aligned rectangle in some local space: top-left corner and size.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace ml {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    static Rect centered(Vec2 centre, Vec2 size) {
        return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    }
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    bool empty() const { return !(w > 0 && h > 0); }
    bool contains(Vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    // The same rectangle with a positive width and height, whichever corner it was given from.
    Rect normalized() const {
        return {std::min(x, x + w), std::min(y, y + h), w < 0 ? -w : w, h < 0 ? -h : h};
    }
    Rect inset(float by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ml
