/*
 * Draws the source through the map by walking the target's pixels and taking each one back through
 * the inverse, so the result has no holes. The mapped corners of the source give the target's size
 * and origin. A target pixel averages a grid of bilinear samples, summed premultiplied, and the
 * colour is divided by the summed alpha at the end.
 */
#include "engine/render/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ml {

namespace {

// Bilinear sample at a point in source pixels, premultiplied so transparent texels add no colour.
std::array<float, 4> premultipliedAt(const RgbaImage& src, float x, float y) {
    // Texel centres lie at half coordinates: x = 2.5 gives fx = 2 and tx = 0, so texel 2 counts
    // alone.
    const float fx = x - 0.5f, fy = y - 0.5f;
    // floor, not a plain cast: -0.25 must go to texel -1, as a cast would give 0 and a negative
    // weight.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    std::array<float, 4> sum{};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const Pixel p = src.pixel(x0 + dx, y0 + dy);  // transparent outside
            const float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty) * (p.a / 255.0f);
            sum[0] += w * p.r;
            sum[1] += w * p.g;
            sum[2] += w * p.b;
            sum[3] += w * 255.0f;
        }
    return sum;
}

}  // namespace

Resampled resample(const RgbaImage& source, const Affine& linear) {
    Resampled out;
    const Affine m{linear.a, linear.b, linear.c, linear.d, 0, 0};
    const Affine back = m.inverse();
    // A map that flattens the picture has no inverse, so the result stays an empty picture at
    // origin 0, 0.
    if (source.empty() || m.determinant() == 0) return out;

    const float w = static_cast<float>(source.width), h = static_cast<float>(source.height);
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // Turns by whole quarters land within rounding of whole pixels: no sliver of a pixel more.
    constexpr float kSlack = 1e-3f;
    // A left edge at -0.000001 would floor to -1 and add an empty column; with the slack it gives
    // 0.
    out.originX = static_cast<int>(std::floor(x0 + kSlack));
    out.originY = static_cast<int>(std::floor(y0 + kSlack));
    out.image = RgbaImage(static_cast<int>(std::ceil(x1 - kSlack)) - out.originX,
                          static_cast<int>(std::ceil(y1 - kSlack)) - out.originY);

    // Shrinking takes several samples per new pixel, so no source texel is skipped.
    const float stretch = std::max(std::hypot(back.a, back.b), std::hypot(back.c, back.d));
    // At half size the inverse stretches by 2, so n is 2 and four samples make a pixel. The cap of
    // 4 limits the cost to 16.
    const int n = std::clamp(static_cast<int>(std::ceil(stretch)), 1, 4);
    for (int y = 0; y < out.image.height; ++y)
        for (int x = 0; x < out.image.width; ++x) {
            std::array<float, 4> sum{};
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Vec2 at = back.apply({static_cast<float>(out.originX + x) + (sx + 0.5f) / n,
                                                static_cast<float>(out.originY + y) + (sy + 0.5f) / n});
                    const std::array<float, 4> s = premultipliedAt(source, at.x, at.y);
                    for (int k = 0; k < 4; ++k) sum[k] += s[k];
                }
            const float alpha = sum[3] / static_cast<float>(n * n);
            if (alpha < 0.5f) continue;  // rounds to clear
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::min(255.0f, v))); };
            // Both sums run over the same samples, so n * n cancels out: sums of 100 for red and
            // 127.5 for alpha give a factor of 2 and red 200.
            const float unpremultiply = 255.0f / sum[3];
            out.image.setPixel(x, y, {byte(sum[0] * unpremultiply), byte(sum[1] * unpremultiply),
                                      byte(sum[2] * unpremultiply), byte(alpha)});
        }
    return out;
}

}  // namespace ml
