// Large see-through rectangles take a faster way in the software renderer: the result must
// still be the blend of the colour over what was there, on every pixel of the rectangle (none
// outside it or its clip), whatever its size against the pieces it is copied in.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PainterTestFixture.h"

namespace ml::test {
namespace {

using PainterSeeThrough = PainterTest;

// The colour over what was there, by its alpha.
Pixel over(Pixel below, Color c) {
    auto mix = [&](int was, float now) { return static_cast<std::uint8_t>(std::lround(static_cast<float>(was) + (now * 255 - static_cast<float>(was)) * c.a)); };
    return {mix(below.r, c.r), mix(below.g, c.g), mix(below.b, c.b), 255};
}

TEST_F(PainterSeeThrough, ALargeVeilBlendsOverEveryPixelItCoversAndNoOther) {
    struct Case {
        const char* name;
        Rect veil;            // logical
        Rect clip;            // logical; what of the veil shows
    };
    const Case cases[] = {
        {"the whole screen", {0, 0, 720, 1280}, {0, 0, 720, 1280}},
        {"a size that is no multiple of the pieces", {37, 41, 611, 777}, {0, 0, 720, 1280}},
        {"clipped", {0, 0, 720, 1280}, {100, 200, 301, 403}},
    };
    const Color striped{0.9f, 0.2f, 0.1f, 1};
    const Color veil{0.15f, 0.2f, 0.22f, 0.45f};
    for (const Case& c : cases) {
        painter->clear(kPaper);
        // Something under the veil that is not one colour.
        for (float y = 0; y < 1280; y += 80) painter->fillRect({}, {0, y, 720, 40}, striped);
        const RgbaImage below = frame();
        painter->pushClip(c.clip);
        painter->fillRect({}, c.veil, veil);
        painter->popClip();
        const RgbaImage img = frame();

        Rect shown{std::max(c.veil.x, c.clip.x), std::max(c.veil.y, c.clip.y), 0, 0};
        shown.w = std::min(c.veil.right(), c.clip.right()) - shown.x;
        shown.h = std::min(c.veil.bottom(), c.clip.bottom()) - shown.y;
        int wrong = 0, outsideTouched = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Vec2 logical{(x + 0.5f) * 2, (y + 0.5f) * 2};
                const bool inside = logical.x > shown.x && logical.x < shown.right() && logical.y > shown.y &&
                                    logical.y < shown.bottom();
                if (inside && !near(img.pixel(x, y), over(below.pixel(x, y), veil), 3)) ++wrong;
                if (!inside && !(logical.x > shown.x - 2 && logical.x < shown.right() + 2 &&
                                 logical.y > shown.y - 2 && logical.y < shown.bottom() + 2) &&
                    !(img.pixel(x, y) == below.pixel(x, y)))
                    ++outsideTouched;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(outsideTouched, 0) << c.name;
    }
}

}  // namespace
}  // namespace ml::test
