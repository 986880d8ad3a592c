// Upright ellipses (and turned circles) and their rings as pictures: worked out once per size,
// colour and sub-pixel placement, then copied. The software renderer covers a large disc through its mesh at tens
// of instructions a pixel, and blends each see-through triangle through a scratch picture.
// An ellipse that slides or grows would need a new picture every frame: the latest picture of
// its kind stands in, stretched to its box, until it holds still.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/platform/Log.h"
#include "engine/render/PainterImpl.h"

namespace ml {

namespace {

// How much of the pixel centred (dx, dy) from the centre lies inside the ellipse of radii rx,
// ry: the distance to its edge (from the gradient, exact for a circle) ramped over the feather.
float ellipseCover(float dx, float dy, float rx, float ry, float f) {
    if (!(rx > 0) || !(ry > 0)) return 0;
    const float u = dx / rx, v = dy / ry;
    const float level = u * u + v * v - 1;
    const float slope = 2 * std::sqrt(u * u / (rx * rx) + v * v / (ry * ry));
    const float inside = slope > 0 ? -level / slope : std::min(rx, ry);
    if (!(f > 0)) return inside >= 0 ? 1.0f : 0.0f;
    return std::clamp(0.5f + inside / f, 0.0f, 1.0f);
}

// Where ellipses' keys start in the atlas.
constexpr std::string_view kTag = "ellipse ";

// A stand-in narrower than this share of the ellipse looks blurred.
constexpr float kSmallestStandIn = 0.8f;

long steps(float pixels) { return std::lround(pixels * 16); }
float fromSteps(long s) { return static_cast<float>(s) / 16; }

}  // namespace

bool Painter::Impl::fillUprightEllipse(const Affine& local, Rect bounds, float band, Color color) {
    const Affine pixels = toPixels(local);
    bounds = bounds.normalized();
    // Upright, or a circle turned (and evenly scaled), which is still the same circle.
    const bool upright = pixels.b == 0 && pixels.c == 0;
    const float scale = std::sqrt(std::fabs(pixels.determinant()));
    // A turn keeps a = d and b = -c; a mirrored turn a = -d and b = c.
    auto near = [scale](float u, float v) { return std::fabs(u - v) < 1e-4f * scale; };
    const bool even = (near(pixels.a, pixels.d) && near(pixels.b, -pixels.c)) ||
                      (near(pixels.a, -pixels.d) && near(pixels.b, pixels.c));
    const bool turnedCircle = bounds.w == bounds.h && even;
    if (!upright && !turnedCircle) return false;
    if (!drawable(pixels, color)) return true;
    const float sx = upright ? std::fabs(pixels.a) : scale, sy = upright ? std::fabs(pixels.d) : scale;
    // One feather for both axes, as the mesh has it; a ring thinner than it fades there instead.
    const float f = feather(pixels);
    const float fx = f * sx, fy = f * sy;
    if (std::fabs(fx - fy) > 1e-3f * std::max(fx, fy)) return false;
    if (band > 0 && std::min(band * sx, band * sy) < fx) return false;

    const Vec2 centre = pixels.apply(bounds.center());
    const float rx = bounds.w / 2 * sx, ry = bounds.h / 2 * sy;
    const float cx = centre.x, cy = centre.y;
    const int left = static_cast<int>(std::floor(cx - rx - fx / 2));
    const int top = static_cast<int>(std::floor(cy - ry - fx / 2));
    const int width = static_cast<int>(std::ceil(cx + rx + fx / 2)) - left;
    const int height = static_cast<int>(std::ceil(cy + ry + fx / 2)) - top;
    SDL_Rect box{left, top, width, height}, seen;
    if (!SDL_IntersectRect(&box, &clips.back(), &seen)) return true;

    const long keyCx = steps(cx - left), keyCy = steps(cy - top), keyRx = steps(rx), keyRy = steps(ry);
    const long keyF = steps(fx), keyBand = steps(band * sx);
    const Uint8 r = Color::to8(color.r), g = Color::to8(color.g), b = Color::to8(color.b), a = Color::to8(color.a);
    // The kind: colour (whose alpha is applied when copying, so a fade needs no new picture),
    // feather, whether it is a ring and whether it turns; then its size, band and where it
    // falls in its pixels.
    char kind[64], place[112];
    std::snprintf(kind, sizeof kind, "%ld %c%c %02x%02x%02x", keyF, keyBand > 0 ? 'o' : '.', upright ? '|' : '/', r, g,
                  b);
    std::snprintf(place, sizeof place, " %d %d %ld %ld %ld %ld %ld", width, height, keyCx, keyCy, keyRx, keyRy,
                  keyBand);
    const std::string key = kind + std::string(place);
    drawnNow.insert(kind);
    std::optional<Picture> cached = findPicture(ellipses, kTag, key);
    // On the move, the latest picture stands in while it is at least nearly as large; a shape
    // growing from nothing gets a few pictures on its way rather than one for every frame.
    if (!cached && !makeNow(kind, key)) {
        if (rehearsing) return true;
        if (const auto latest = latestEllipse.find(kind); latest != latestEllipse.end() &&
                                                          latest->second.width >= kSmallestStandIn * width)
            cached = findPicture(ellipses, kTag, latest->second.key);
    }
    if (!cached) {
        const float ecx = fromSteps(keyCx), ecy = fromSteps(keyCy), erx = fromSteps(keyRx), ery = fromSteps(keyRy);
        const float ef = fromSteps(keyF), eband = fromSteps(keyBand);
        RgbaImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = x + 0.5f - ecx, dy = y + 0.5f - ecy;
                float cover = ellipseCover(dx, dy, erx, ery, ef);
                if (eband > 0) cover -= ellipseCover(dx, dy, erx - eband, ery - eband, ef);
                const Uint8 alpha = Color::to8(std::clamp(cover, 0.0f, 1.0f));
                if (alpha > 0) image.setPixel(x, y, {r, g, b, alpha});
            }
        cached = keepPicture(ellipses, kTag, key, image, {}, "an ellipse");
        if (latestEllipse.size() > ellipses.size() * 2 + 64) latestEllipse.clear();
        latestEllipse[kind] = {key, width};
    }
    copyPixels(cached->texture, {static_cast<float>(box.x), static_cast<float>(box.y),
                                 static_cast<float>(box.w), static_cast<float>(box.h)},
               {255, 255, 255, a}, cached->uv);
    return true;
}

}  // namespace ml
