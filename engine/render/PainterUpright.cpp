// Upright rectangles, most of what a screen is made of, filled as runs of pixel rectangles: the
// software renderer fills a rectangle many times faster than it walks triangles, and blends
// each triangle through a scratch picture of its own. Round corners are small pictures of
// their own, worked out once per size, colour and sub-pixel placement, and copied into place.
// The runs and the corners tile the shape, so every pixel is drawn exactly once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/Log.h"
#include "engine/render/PainterImpl.h"

namespace ml {

namespace {

// Coverage of the pixel centre `c` by the span [lo, hi] with edges feathered `f` wide: a ramp
// from 1 half a feather inside each edge to 0 half a feather outside, as the mesh has it.
// Without a feather a pixel is in when its centre is.
float coverage(float c, float lo, float hi, float f) {
    if (!(f > 0)) return c >= lo && c < hi ? 1.0f : 0.0f;
    return std::clamp(std::min(c - (lo - f / 2), (hi + f / 2) - c) / f, 0.0f, 1.0f);
}

// One axis of the shape in pixels: its edges, the columns (or rows) it touches at all and
// those clear of its corners, and how much of it a pixel centre along the axis is in.
struct Axis {
    float lo, hi, feather, band;
    int outerFrom, outerTo, innerFrom, innerTo;

    Axis(float p, float q, float scale, float featherUnits, float radius, float bandUnits)
        : lo(std::min(p, q)), hi(std::max(p, q)), feather(featherUnits * scale), band(bandUnits * scale) {
        const float reach = std::max(radius * scale, band) + feather / 2;
        outerFrom = static_cast<int>(std::floor(lo - feather / 2));
        outerTo = static_cast<int>(std::ceil(hi + feather / 2));
        innerFrom = static_cast<int>(std::ceil(lo + reach));
        innerTo = static_cast<int>(std::floor(hi - reach));
    }
    float outer(float c) const { return coverage(c, lo, hi, feather); }
    // The hole a band (a stroke) leaves; none when the shape is filled whole (band 0).
    float inner(float c) const { return band > 0 ? coverage(c, lo + band, hi - band, feather) : 0; }
};

// How much of the pixel centred at (x, y) a sharp-cornered shape covers.
float cover(const Axis& h, const Axis& v, float x, float y) {
    return std::clamp(h.outer(x) * v.outer(y) - h.inner(x) * v.inner(y), 0.0f, 1.0f);
}

// A round corner's coverage: `inX` and `inY` are how far the pixel centre lies inside the
// shape's two edges there, `radius` the corner's. The distance to a rounded box, ramped over
// the feather as the straight edges are.
float roundCover(float inX, float inY, float radius, float f) {
    const float qx = radius - inX, qy = radius - inY;
    const float outside =
        std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    if (!(f > 0)) return outside <= 0 ? 1.0f : 0.0f;
    return std::clamp(0.5f - outside / f, 0.0f, 1.0f);
}

// Sub-pixel amounts in a corner's key, and the values its picture is made from.
long steps(float pixels) { return std::lround(pixels * 16); }
float fromSteps(long s) { return static_cast<float>(s) / 16; }

}  // namespace

bool Painter::Impl::fillUpright(const Affine& local, Rect rect, float radius, float band, Color color) {
    const Affine pixels = toPixels(local);
    if (pixels.b != 0 || pixels.c != 0) return false;
    if (!drawable(pixels, color)) return true;
    rect = rect.normalized();
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    const float f = feather(pixels);
    const Vec2 p = pixels.apply({rect.x, rect.y}), q = pixels.apply({rect.right(), rect.bottom()});
    const Axis h(p.x, q.x, std::fabs(pixels.a), f, radius, band);
    const Axis v(p.y, q.y, std::fabs(pixels.d), f, radius, band);
    // Small shapes whose corners meet, hairlines (which fade) and round corners stretched out
    // of round are left to the mesh.
    if (h.innerFrom > h.innerTo || v.innerFrom > v.innerTo) return false;
    const float scale = std::fabs(pixels.a);
    if (radius > 0 && std::fabs(scale - std::fabs(pixels.d)) > 1e-4f * scale) return false;
    if (band > 0 && (h.band < h.feather || v.band < v.feather)) return false;
    const SDL_Rect bounds{h.outerFrom, v.outerFrom, h.outerTo - h.outerFrom, v.outerTo - v.outerFrom};
    SDL_Rect visible;
    if (!SDL_IntersectRect(&bounds, &clips.back(), &visible)) return true;

    const Uint8 r = Color::to8(color.r), g = Color::to8(color.g), b = Color::to8(color.b);
    auto alphaAt = [&](float cover) { return Color::to8(color.a * cover); };
    // The runs tile the shape, each pixel once, so their order does not matter: opaque ones go
    // first, together, then the see-through ones (which the software renderer draws apart).
    runs.clear();
    auto fillRun = [&](int fromX, int toX, int fromY, int toY, Uint8 alpha) {
        if (alpha == 0 || fromX >= toX || fromY >= toY) return;
        runs.push_back({{fromX, fromY, toX - fromX, toY - fromY}, alpha});
    };
    // One row of pixels from `fromX` to `toX` (a band of rows when they all look alike):
    // neighbouring pixels of equal coverage go together. Coverage changes only near the left
    // and right edges, so the columns clear of both are taken in one step.
    auto fillRow = [&](int fromX, int toX, int fromY, int toY) {
        const float y = fromY + 0.5f;
        int start = fromX;
        Uint8 alpha = alphaAt(cover(h, v, start + 0.5f, y));
        for (int x = fromX + 1; x < toX; ++x) {
            if (x > h.innerFrom && x < h.innerTo) x = std::min(h.innerTo, toX);
            if (x == toX) break;
            const Uint8 next = alphaAt(cover(h, v, x + 0.5f, y));
            if (next == alpha) continue;
            fillRun(start, x, fromY, toY, alpha);
            start = x;
            alpha = next;
        }
        fillRun(start, toX, fromY, toY, alpha);
    };
    // Sharp corners are rows like any other; round ones are left out here and drawn below.
    const bool sharp = !(radius > 0);
    const int rowFrom = sharp ? h.outerFrom : h.innerFrom, rowTo = sharp ? h.outerTo : h.innerTo;
    fillRow(h.outerFrom, h.outerTo, v.innerFrom, v.innerTo);
    // Rows above and below that band: those equally far into the edge look alike (the band of a
    // stroke, the rows between round corners) and go together.
    auto outsideBand = [&](int y) { return y < v.innerFrom || y >= v.innerTo; };
    for (int y = v.outerFrom; y < v.outerTo;) {
        if (!outsideBand(y)) {
            y = v.innerTo;
            continue;
        }
        const float outer = v.outer(y + 0.5f), inner = v.inner(y + 0.5f);
        int end = y + 1;
        while (end < v.outerTo && outsideBand(end) && v.outer(end + 0.5f) == outer && v.inner(end + 0.5f) == inner) ++end;
        fillRow(rowFrom, rowTo, y, end);
        y = end;
    }
    std::stable_partition(runs.begin(), runs.end(), [](const Run& run) { return run.alpha == 255; });
    for (const Run& run : runs) fillPixels(run.where, {r, g, b, run.alpha});
    if (sharp) return true;

    for (int k = 0; k < 4; ++k) {
        const bool left = k % 2 == 0, top = k < 2;
        const SDL_Rect box{left ? h.outerFrom : h.innerTo, top ? v.outerFrom : v.innerTo,
                           left ? h.innerFrom - h.outerFrom : h.outerTo - h.innerTo,
                           top ? v.innerFrom - v.outerFrom : v.outerTo - v.innerTo};
        SDL_Rect seen;
        if (!SDL_IntersectRect(&box, &clips.back(), &seen)) continue;
        const Corner corner{k,
                            box.w,
                            box.h,
                            steps((left ? h.lo : h.hi) - box.x),
                            steps((top ? v.lo : v.hi) - box.y),
                            steps(radius * scale),
                            steps(h.feather),
                            steps(h.band)};
        const SDL_Color shade{r, g, b, Color::to8(color.a)};
        if (const std::optional<Picture> picture = cornerPicture(corner, shade))
            copyPixels(picture->texture, {static_cast<float>(box.x), static_cast<float>(box.y),
                                          static_cast<float>(box.w), static_cast<float>(box.h)},
                       software ? SDL_Color{255, 255, 255, shade.a} : shade, picture->uv);
    }
    return true;
}

std::optional<Picture> Painter::Impl::cornerPicture(const Corner& c, SDL_Color color) {
    // Which corner and stroke (the colour comes with each copy, so a shape fading in or out, or
    // another of another colour, needs no new picture); then its size and where its edges fall
    // in its pixels.
    char kind[48], place[64], shade[16];
    std::snprintf(kind, sizeof kind, "corner %d %ld %ld", c.which, c.feather, c.band);
    std::snprintf(place, sizeof place, " %d %d %ld %ld", c.width, c.height, c.edgeX, c.edgeY);
    std::snprintf(shade, sizeof shade, " %02x%02x%02x", color.r, color.g, color.b);
    // The software renderer copies a picture unmodulated several times faster, so there the
    // colour is the picture's own; elsewhere the picture is white, coloured as it is copied.
    if (software) std::strncat(kind, shade, sizeof kind - std::strlen(kind) - 1);
    const std::string rounded = kind + (" " + std::to_string(c.radius)), key = rounded + place;
    // Whether it was drawn last frame is asked of the shape, which its colour tells apart.
    const std::string what = kind + std::string(shade);
    drawnNow.insert(what);
    std::optional<Picture> cached = findPicture(corners, "", key);
    // A shape that slides or grows has its corners fall elsewhere within a pixel, or at another
    // size, every frame: the corner made last, of the same radius if there is one, stands in,
    // stretched to the box, until it rests.
    if (!cached && !makeNow(what, key)) {
        if (rehearsing) return std::nullopt;
        for (const std::string& like : {rounded, std::string(kind)})
            if (const auto latest = latestCorner.find(like); !cached && latest != latestCorner.end())
                cached = findPicture(corners, "", latest->second);
    }
    if (cached) return cached;
    const bool left = c.which % 2 == 0, top = c.which < 2;
    const float edgeX = fromSteps(c.edgeX), edgeY = fromSteps(c.edgeY), radius = fromSteps(c.radius);
    const float f = fromSteps(c.feather), band = fromSteps(c.band);
    RgbaImage image(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float inX = left ? x + 0.5f - edgeX : edgeX - (x + 0.5f);
            const float inY = top ? y + 0.5f - edgeY : edgeY - (y + 0.5f);
            float cover = roundCover(inX, inY, radius, f);
            if (band > 0) cover -= roundCover(inX - band, inY - band, std::max(radius - band, 0.0f), f);
            const Uint8 alpha = Color::to8(std::clamp(cover, 0.0f, 1.0f));
            image.setPixel(x, y, software ? Pixel{color.r, color.g, color.b, alpha} : Pixel{255, 255, 255, alpha});
        }
    cached = keepPicture(corners, "", key, image, {}, "a corner");
    if (latestCorner.size() > atlas.size() + corners.size() * 2 + 64) latestCorner.clear();
    latestCorner[kind] = latestCorner[rounded] = key;
    return cached;
}

}  // namespace ml
