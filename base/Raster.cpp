/*
 * Builds shapes as closures that answer a point with its signed distance, and paints them by
 * asking once per pixel. The arc and star helpers only make point lists, ready for the polygon or
 * stroke builders. Each fill blends over what earlier fills left, so call order is stacking order.
 * Colours stay in floating point until the picture is taken.
 */
#include "base/Raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mindlark::raster {

namespace {

float dot(ml::Vec2 a, ml::Vec2 b) { return a.x * b.x + a.y * b.y; }
float len(ml::Vec2 v) { return std::sqrt(dot(v, v)); }

float segmentDistance(ml::Vec2 p, ml::Vec2 a, ml::Vec2 b) {
    const ml::Vec2 ab = b - a, ap = p - a;
    const float l2 = dot(ab, ab);
    // Clamping keeps the nearest point between the two ends. A zero-length segment takes t = 0 and
    // is measured as a point, which avoids dividing by zero.
    const float t = l2 > 0 ? std::clamp(dot(ap, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return len(ap - ab * t);
}

}  // namespace

Shape circle(ml::Vec2 centre, float radius) {
    return [=](ml::Vec2 p) { return len(p - centre) - radius; };
}

Shape roundedBox(ml::Vec2 centre, ml::Vec2 halfSize, float radius) {
    return [=](ml::Vec2 p) {
        // Symmetry folds all four corners into one, and q is measured from that corner's arc
        // centre. With half size 10 and radius 4, a point 9,9 from the centre gives q = 3,3 and
        // 4.24 - 4 = 0.24, just outside.
        const ml::Vec2 q{std::abs(p.x - centre.x) - halfSize.x + radius, std::abs(p.y - centre.y) - halfSize.y + radius};
        const ml::Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return len(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape polygon(std::vector<ml::Vec2> points) {
    return [points = std::move(points)](ml::Vec2 p) {
        float nearest = INFINITY;
        bool inside = false;
        // Starting j at the last point includes the closing edge.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const ml::Vec2 a = points[j], b = points[i];
            nearest = std::min(nearest, segmentDistance(p, a, b));
            // Each edge crossed to the right of p flips inside. Comparing the ends' heights first
            // also skips horizontal edges, so the division is never by zero.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

Shape stroke(std::vector<ml::Vec2> path, float width) {
    return [path = std::move(path), half = width / 2](ml::Vec2 p) {
        float nearest = INFINITY;
        for (std::size_t i = 1; i < path.size(); ++i) nearest = std::min(nearest, segmentDistance(p, path[i - 1], path[i]));
        // A lone point has no segment and becomes a round dot; an empty path stays infinitely far
        // and paints nothing.
        if (path.size() == 1) nearest = len(p - path[0]);
        return nearest - half;
    };
}

Shape grown(Shape shape, float by) {
    return [shape = std::move(shape), by](ml::Vec2 p) { return shape(p) - by; };
}

std::vector<ml::Vec2> arc(ml::Vec2 centre, float radius, float fromDegrees, float toDegrees, int steps) {
    std::vector<ml::Vec2> out;
    for (int i = 0; i <= steps; ++i) {
        // Both ends are included: 4 steps from 0 to 90 give five points, 22.5 degrees apart. At
        // least one step is needed.
        const float a = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * std::numbers::pi_v<float> / 180;
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return out;
}

std::vector<ml::Vec2> star(ml::Vec2 centre, int points, float outer, float inner) {
    std::vector<ml::Vec2> out;
    for (int i = 0; i < 2 * points; ++i) {
        // y grows downward, so -90 degrees is straight up. Five tips make ten vertices 36 degrees
        // apart, alternating outer and inner.
        const float a = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * i / points;
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, ml::Color{0, 0, 0, 0}) {}

void Canvas::fill(const Shape& shape, ml::Color color) { fill(shape, color, color); }

void Canvas::fill(const Shape& shape, ml::Color top, ml::Color bottom) {
    for (int y = 0; y < height_; ++y) {
        // A one-row canvas takes the top colour, as there is no height to divide by.
        const float t = height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0;
        const ml::Color shade{ml::lerp(top.r, bottom.r, t), ml::lerp(top.g, bottom.g, t), ml::lerp(top.b, bottom.b, t),
                              ml::lerp(top.a, bottom.a, t)};
        for (int x = 0; x < width_; ++x) {
            // Measured at the pixel's centre; the edge fades over one pixel.
            const float coverage = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            if (coverage > 0) blend(static_cast<std::size_t>(y) * width_ + x, shade, coverage);
        }
    }
}

void Canvas::blend(std::size_t index, ml::Color src, float coverage) {
    ml::Color& dst = pixels_[index];
    const float a = src.a * coverage;
    const float out = a + dst.a * (1 - a);
    // Both pixels are fully clear, and mixing would divide by zero.
    if (out <= 0) return;
    // Weighting by alpha and dividing by the result keeps colours straight: opaque white at half
    // coverage over a clear pixel stays white at alpha 0.5.
    const auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / out; };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), out};
}

ml::RgbaImage Canvas::picture() const {
    ml::RgbaImage image(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const ml::Color& c = pixels_[static_cast<std::size_t>(y) * width_ + x];
            image.setPixel(x, y, {ml::Color::to8(c.r), ml::Color::to8(c.g), ml::Color::to8(c.b), ml::Color::to8(c.a)});
        }
    return image;
}

}  // namespace mindlark::raster
