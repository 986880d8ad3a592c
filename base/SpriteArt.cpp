/*
 * Builds each sprite as layers of filled shapes on a canvas, later fills lying over earlier ones,
 * and returns the canvas's picture. Coordinates are written for a 128-unit square and pass through
 * a Grid made from the requested size, so one set of numbers serves every resolution. The
 * functions share no changing state, so they can be called in any order and repeatedly.
 */
#include "base/SpriteArt.h"

#include "base/Raster.h"

namespace mindlark::art {

namespace {

using raster::Canvas;
using V = ml::Vec2;

constexpr ml::Color kWhite{1, 1, 1, 1};
constexpr ml::Color kGrey{0.565f, 0.643f, 0.682f, 1};       // #90A4AE
constexpr ml::Color kBlue{0.118f, 0.533f, 0.898f, 1};       // #1E88E5
constexpr ml::Color kGreen{0.263f, 0.627f, 0.278f, 1};      // #43A047
constexpr ml::Color kSkyBlue{0.259f, 0.647f, 0.961f, 1};    // #42A5F5
constexpr ml::Color kPurple{0.557f, 0.141f, 0.667f, 1};     // #8E24AA
constexpr ml::Color kYellow{0.992f, 0.847f, 0.208f, 1};     // #FDD835
constexpr ml::Color kShadow{0.1f, 0.05f, 0.2f, 0.28f};

// Every drawing is designed on a 128-pixel grid and scaled to the size asked for.
struct Grid {
    // Pixels per design unit: 0.5 for a 64-pixel picture, 4 for a 512-pixel one. Radii and stroke
    // widths need it as much as positions do, or shapes would change proportion with size.
    float unit;
    V at(float x, float y) const { return {x * unit, y * unit}; }
    float len(float v) const { return v * unit; }
    std::vector<V> pts(std::initializer_list<V> points) const {
        std::vector<V> out;
        for (V p : points) out.push_back(at(p.x, p.y));
        return out;
    }
};

Grid grid(int size) { return {size / 128.0f}; }

}  // namespace

ml::RgbaImage lockedBadge(int size) {
    const Grid g = grid(size);
    Canvas c(size, size);
    c.fill(raster::circle(g.at(64, 64), g.len(62)), kGrey);
    std::vector<V> shackle = g.pts({{47, 70}, {47, 54}});
    // The half circle meets the legs without a gap because its ends, 64 - 17 = 47 and 64 + 17 =
    // 81, are the legs' x positions.
    for (V p : raster::arc(g.at(64, 54), g.len(17), 180, 360, 24)) shackle.push_back(p);
    shackle.push_back(g.at(81, 70));
    c.fill(raster::stroke(shackle, g.len(9)), kWhite);
    c.fill(raster::roundedBox(g.at(64, 80), {g.len(27), g.len(21)}, g.len(7)), kWhite);
    // The keyhole repeats the disc's grey, so it looks cut through the white body.
    c.fill(raster::circle(g.at(64, 76), g.len(6)), kGrey);
    c.fill(raster::stroke(g.pts({{64, 78}, {64, 88}}), g.len(5)), kGrey);
    return c.picture();
}

ml::RgbaImage underwayBadge(int size) {
    const Grid g = grid(size);
    Canvas c(size, size);
    c.fill(raster::circle(g.at(64, 64), g.len(62)), kBlue);
    c.fill(raster::stroke(raster::arc(g.at(64, 64), g.len(46), 0, 360, 48), g.len(7)), kWhite);
    // The corners' average x is (55 + 55 + 85) / 3 = 65, which keeps the arrow's weight near the
    // centre although its box lies to the right.
    c.fill(raster::grown(raster::polygon(g.pts({{55, 46}, {55, 82}, {85, 64}})), g.len(3)), kWhite);
    return c.picture();
}

ml::RgbaImage completedBadge(int size) {
    const Grid g = grid(size);
    Canvas c(size, size);
    c.fill(raster::grown(raster::polygon(raster::star(g.at(64, 64), 12, g.len(60), g.len(50))), g.len(2)), kGreen);
    c.fill(raster::stroke(g.pts({{41, 66}, {57, 81}, {88, 48}}), g.len(13)), kWhite);
    return c.picture();
}

ml::RgbaImage gameIcon(int size) {
    const Grid g = grid(size);
    Canvas c(size, size);
    c.fill(raster::roundedBox(g.at(64, 64), {g.len(64), g.len(64)}, g.len(28)), kSkyBlue, kPurple);

    // The question mark: a hook over the top and a stem, then the dot.
    std::vector<V> hook = raster::arc(g.at(62, 46), g.len(20), 180, 405, 36);
    // The arc turns 225 degrees and ends at about (76, 60); these two points bring the stroke back
    // to x = 62, straight above the dot.
    hook.push_back(g.at(62, 72));
    hook.push_back(g.at(62, 80));
    const V shadow{0, g.len(3)};
    std::vector<V> hookShadow;
    for (V p : hook) hookShadow.push_back(p + shadow);
    // Both shadows go down before the white shapes, otherwise they would tint the mark itself.
    c.fill(raster::stroke(hookShadow, g.len(14)), kShadow);
    c.fill(raster::circle(g.at(62, 100) + shadow, g.len(8)), kShadow);
    c.fill(raster::stroke(hook, g.len(14)), kWhite);
    c.fill(raster::circle(g.at(62, 100), g.len(8)), kWhite);

    // A spark beside it: the bright idea.
    c.fill(raster::grown(raster::polygon(raster::star(g.at(99, 30), 4, g.len(14), g.len(4))), g.len(1)), kYellow);
    c.fill(raster::grown(raster::polygon(raster::star(g.at(27, 94), 4, g.len(8), g.len(2.5f))), g.len(0.5f)),
           {1, 1, 1, 0.75f});
    return c.picture();
}

}  // namespace mindlark::art
