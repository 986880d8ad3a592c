// Pictures drawn in code: shapes given by their signed distance (in pixels, negative inside),
// filled with a one-pixel soft edge into an RGBA picture. Enough for badges and the icon, with no
// renderer and the same pixels on every machine.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RgbaImage.h"

namespace mindlark::raster {

using Shape = std::function<float(ml::Vec2)>;

Shape circle(ml::Vec2 centre, float radius);
Shape roundedBox(ml::Vec2 centre, ml::Vec2 halfSize, float radius);
// Any simple polygon, in either winding.
Shape polygon(std::vector<ml::Vec2> points);
// A line along `path` with round ends and joins.
Shape stroke(std::vector<ml::Vec2> path, float width);
// The shape grown outward by `by` pixels, which also rounds its corners.
Shape grown(Shape shape, float by);
// Points on a circle from one angle to another (degrees, clockwise on screen from +x).
std::vector<ml::Vec2> arc(ml::Vec2 centre, float radius, float fromDegrees, float toDegrees, int steps);
// A star of `points` tips between two radii, the first tip straight up.
std::vector<ml::Vec2> star(ml::Vec2 centre, int points, float outer, float inner);

class Canvas {
public:
    Canvas(int width, int height);

    void fill(const Shape& shape, ml::Color color);
    // Shaded from `top` at the canvas's top edge to `bottom` at its bottom edge.
    void fill(const Shape& shape, ml::Color top, ml::Color bottom);

    ml::RgbaImage picture() const;

private:
    void blend(std::size_t index, ml::Color color, float coverage);

    int width_, height_;
    std::vector<ml::Color> pixels_;  // straight alpha
};

}  // namespace mindlark::raster
