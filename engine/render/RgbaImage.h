// A picture in memory: 8-bit RGBA, rows top to bottom, no padding. The common currency of
// screen captures, PNG files and textures.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace ml {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Pixel, Pixel) = default;
};

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    RgbaImage() = default;
    RgbaImage(int width, int height, Color fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Reading outside the picture gives a transparent pixel; writing outside does nothing.
    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);
};

// Turns premultiplied colours back into straight ones, unless some channel is above its
// alpha, which no premultiplied picture has. Whether it did.
bool straightenIfPremultiplied(RgbaImage& image);

}  // namespace ml
