/*
 * Stores and reads pixels as four bytes each at (y * width + x) * 4, and undoes premultiplied
 * alpha in place.
 */
#include "engine/render/RgbaImage.h"

#include <algorithm>
#include <cstring>

namespace ml {

// Negative sizes become 0, which leaves an empty buffer.
RgbaImage::RgbaImage(int w, int h, Color fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    const std::uint8_t px[4] = {Color::to8(fill.r), Color::to8(fill.g), Color::to8(fill.b),
                                Color::to8(fill.a)};
    // The cast comes first so that the product is computed in size_t and not in int.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

Pixel RgbaImage::pixel(int x, int y) const {
    if (!inside(x, y)) return {};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::setPixel(int x, int y, Pixel p) {
    if (!inside(x, y)) return;
    std::uint8_t* q = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    q[0] = p.r;
    q[1] = p.g;
    q[2] = p.b;
    q[3] = p.a;
}

bool straightenIfPremultiplied(RgbaImage& image) {
    auto& px = image.rgba;
    // The whole picture is checked before a byte changes, so a false result leaves it as it was.
    for (std::size_t i = 0; i < px.size(); i += 4)
        if (std::max({px[i], px[i + 1], px[i + 2]}) > px[i + 3]) return false;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: 64 at alpha 128 becomes 16384 / 128 = 128.
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>((px[i + c] * 255u + a / 2) / a);
    }
    return true;
}

}  // namespace ml
