#include "engine/render/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ml {

namespace {

// Along one axis: the texel whose centre is at or before a point, and how far past it the point is.
struct Tap {
    int texel;
    float past;
};

Tap tapAt(float v) {
    const float f = v - 0.5f;
    const int texel = static_cast<int>(std::floor(f));
    return {texel, f - static_cast<float>(texel)};
}

// Bilinear sample at a point in source pixels, premultiplied so transparent texels add no colour
// (they are skipped: most of an emoji's square is clear).
std::array<float, 4> premultipliedAt(const RgbaImage& src, Tap x, Tap y) {
    const int x0 = x.texel, y0 = y.texel;
    const float tx = x.past, ty = y.past;
    std::array<float, 4> sum{};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            if (!src.inside(x0 + dx, y0 + dy)) continue;  // transparent outside
            const std::uint8_t* p = &src.rgba[(static_cast<std::size_t>(y0 + dy) * src.width + x0 + dx) * 4];
            if (p[3] == 0) continue;
            const float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty) * (p[3] / 255.0f);
            sum[0] += w * p[0];
            sum[1] += w * p[1];
            sum[2] += w * p[2];
            sum[3] += w * 255.0f;
        }
    return sum;
}

// Counts of texels with any alpha in every rectangle of a picture, from one table of sums: a
// new pixel whose samples can only fall on clear texels is clear, and needs no sampling.
class InkCount {
public:
    explicit InkCount(const RgbaImage& src) : w_(src.width), h_(src.height), sums_((w_ + 1) * (h_ + 1), 0) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const bool ink = src.rgba[(static_cast<std::size_t>(y) * w_ + x) * 4 + 3] != 0;
                at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + (ink ? 1 : 0);
            }
    }
    // Whether any texel in columns x0…x1 and rows y0…y1 (clamped to the picture) has ink.
    bool any(int x0, int y0, int x1, int y1) const {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_ - 1), y1 = std::min(y1, h_ - 1);
        if (x0 > x1 || y0 > y1) return false;
        return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0) > 0;
    }

private:
    int& at(int x, int y) { return sums_[static_cast<std::size_t>(y) * (w_ + 1) + x]; }
    int at(int x, int y) const { return sums_[static_cast<std::size_t>(y) * (w_ + 1) + x]; }
    int w_, h_;
    std::vector<int> sums_;
};

}  // namespace

Resampled resample(const RgbaImage& source, const Affine& linear) {
    Resampled out;
    const Affine m{linear.a, linear.b, linear.c, linear.d, 0, 0};
    const Affine back = m.inverse();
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
    out.originX = static_cast<int>(std::floor(x0 + kSlack));
    out.originY = static_cast<int>(std::floor(y0 + kSlack));
    out.image = RgbaImage(static_cast<int>(std::ceil(x1 - kSlack)) - out.originX,
                          static_cast<int>(std::ceil(y1 - kSlack)) - out.originY);

    // Shrinking takes several samples per new pixel, so no source texel is skipped.
    const float stretch = std::max(std::hypot(back.a, back.b), std::hypot(back.c, back.d));
    const int n = std::clamp(static_cast<int>(std::ceil(stretch)), 1, 4);
    const InkCount ink(source);
    auto sampleAt = [&](int x, int y, int sx, int sy) {
        return back.apply({static_cast<float>(out.originX + x) + (sx + 0.5f) / n,
                           static_cast<float>(out.originY + y) + (sy + 0.5f) / n});
    };
    // Unturned, a sample's place across depends on its column alone and its place down on its
    // row alone (the other term is nought): both are worked out once.
    const bool upright = back.b == 0 && back.c == 0;
    std::vector<Tap> columns, rows;
    if (upright) {
        for (int x = 0; x < out.image.width; ++x)
            for (int sx = 0; sx < n; ++sx) columns.push_back(tapAt(sampleAt(x, 0, sx, 0).x));
        for (int y = 0; y < out.image.height; ++y)
            for (int sy = 0; sy < n; ++sy) rows.push_back(tapAt(sampleAt(0, y, 0, sy).y));
    }
    for (int y = 0; y < out.image.height; ++y)
        for (int x = 0; x < out.image.width; ++x) {
            // The texels the pixel's samples can reach: those under its square mapped back, one
            // more on every side for the bilinear neighbour and rounding.
            const float px = static_cast<float>(out.originX + x), py = static_cast<float>(out.originY + y);
            const Vec2 reach[4] = {back.apply({px, py}), back.apply({px + 1, py}), back.apply({px, py + 1}),
                                   back.apply({px + 1, py + 1})};
            float sx0 = reach[0].x, sx1 = sx0, sy0 = reach[0].y, sy1 = sy0;
            for (Vec2 r : reach) {
                sx0 = std::min(sx0, r.x), sx1 = std::max(sx1, r.x);
                sy0 = std::min(sy0, r.y), sy1 = std::max(sy1, r.y);
            }
            if (!ink.any(static_cast<int>(std::floor(sx0)) - 2, static_cast<int>(std::floor(sy0)) - 2,
                         static_cast<int>(std::floor(sx1)) + 1, static_cast<int>(std::floor(sy1)) + 1))
                continue;
            std::array<float, 4> sum{};
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    Tap across, down;
                    if (upright) {
                        across = columns[static_cast<std::size_t>(x * n + sx)];
                        down = rows[static_cast<std::size_t>(y * n + sy)];
                    } else {
                        const Vec2 at = sampleAt(x, y, sx, sy);
                        across = tapAt(at.x), down = tapAt(at.y);
                    }
                    const std::array<float, 4> s = premultipliedAt(source, across, down);
                    for (int k = 0; k < 4; ++k) sum[k] += s[k];
                }
            const float alpha = sum[3] / static_cast<float>(n * n);
            if (alpha < 0.5f) continue;  // rounds to clear
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::min(255.0f, v))); };
            const float unpremultiply = 255.0f / sum[3];
            out.image.setPixel(x, y, {byte(sum[0] * unpremultiply), byte(sum[1] * unpremultiply),
                                      byte(sum[2] * unpremultiply), byte(alpha)});
        }
    return out;
}

}  // namespace ml
