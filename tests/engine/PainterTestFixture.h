// A painter on a small off-screen target (360 × 640 pixels: half a pixel per logical unit),
// with helpers that look at the result in logical coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/platform/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/RgbaImage.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderTarget.h"

namespace ml::test {

inline const Color kPaper{1, 1, 1, 1};

struct Ink {
    int count = 0;
    Rect bounds;                 // logical units; empty when there is no ink
    Vec2 centroid;               // logical units
};

// Sum over red, green and blue, 0 to 765; alpha is left out, unlike in near below.
inline int difference(Pixel p, Color c) {
    return std::abs(p.r - Color::to8(c.r)) + std::abs(p.g - Color::to8(c.g)) +
           std::abs(p.b - Color::to8(c.b));
}

inline bool near(Pixel p, Pixel q, int tolerance = 2) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

class PainterTest : public ::testing::Test {
protected:
    // ASSERT macros cannot be used in a constructor, so a missing target is reported by throwing.
    // The painter draws on the target, so the target comes first.
    explicit PainterTest(int width = 360, int height = 640) {
        std::string error;
        target = RenderTarget::offscreen(width, height, error);
        if (!target) throw std::runtime_error(error);
        painter = std::make_unique<Painter>(*target, fonts, log);
        painter->clear(kPaper);
    }

    RgbaImage frame() const { return target->readPixels(); }

    Vec2 toPixel(Vec2 logical) const { return painter->letterbox().logicalToPixels().apply(logical); }

    Pixel at(const RgbaImage& image, Vec2 logical) const {
        // floor picks the pixel that contains the point: on the half size target, logical 201 is
        // 100.5 and gives pixel 100.
        const Vec2 p = toPixel(logical);
        return image.pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    // Pixels inside `area` (logical) that differ clearly from `background`.
    Ink inkIn(const RgbaImage& image, Rect area, Color background = kPaper) const {
        const Vec2 a = toPixel({area.x, area.y}), b = toPixel({area.right(), area.bottom()});
        const float scale = painter->letterbox().scale;
        Ink ink;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, sx = 0, sy = 0;
        for (int y = std::max(0, static_cast<int>(a.y)); y < std::min(image.height, static_cast<int>(std::ceil(b.y))); ++y)
            for (int x = std::max(0, static_cast<int>(a.x)); x < std::min(image.width, static_cast<int>(std::ceil(b.x))); ++x) {
                // A grey of 239 on white differs by 3 × 16 = 48 and still counts as background;
                // 238 gives 51 and counts as ink.
                if (difference(image.pixel(x, y), background) <= 48) continue;
                ++ink.count;
                // x + 1 is the pixel's far side, so a single pixel has a width of 1, not 0.
                x0 = std::min(x0, float(x)), x1 = std::max(x1, float(x + 1));
                y0 = std::min(y0, float(y)), y1 = std::max(y1, float(y + 1));
                sx += x + 0.5f, sy += y + 0.5f;
            }
        // Avoids a division by zero and keeps the starting extents of ±1e9 from reaching the
        // result.
        if (ink.count == 0) return ink;
        const Vec2 o = painter->letterbox().offset;
        // Positions lose the letterbox offset before scaling back; sizes need the scale alone.
        ink.bounds = {(x0 - o.x) / scale, (y0 - o.y) / scale, (x1 - x0) / scale, (y1 - y0) / scale};
        ink.centroid = {(sx / ink.count - o.x) / scale, (sy / ink.count - o.y) / scale};
        return ink;
    }

    Ink inkEverywhere(const RgbaImage& image, Color background = kPaper) const {
        return inkIn(image, {0, 0, 720, 1280}, background);
    }

    // Members are built in this order and destroyed in reverse: fonts needs log, and the painter,
    // which was given the target, fonts and log, goes first.
    RecordingLog log;
    std::unique_ptr<RenderTarget> target;
    Fonts fonts{log};
    std::unique_ptr<Painter> painter;
};

}  // namespace ml::test
