#include <gtest/gtest.h>

#include "engine/render/Resample.h"

namespace ml {
namespace {

const Pixel kRed{255, 0, 0, 255};
const Pixel kClear{0, 0, 0, 0};

TEST(RenderResample, KeepsAPictureDrawnAtItsOwnSize) {
    RgbaImage picture(3, 2, {0, 0, 1, 1});
    picture.setPixel(2, 1, kRed);
    const Resampled out = resample(picture, {});
    EXPECT_EQ(out.originX, 0);
    EXPECT_EQ(out.originY, 0);
    ASSERT_EQ(out.image.width, 3);
    ASSERT_EQ(out.image.height, 2);
    EXPECT_EQ(out.image.rgba, picture.rgba);
}

// A quarter turn clockwise takes (x, y) to (-y, x): the picture lies left of its anchor, on its side.
TEST(RenderResample, TurnsAPictureAroundItsAnchor) {
    RgbaImage picture(4, 2);
    picture.setPixel(0, 0, kRed);
    const Resampled out = resample(picture, Affine::trs({0, 0}, 90, {1, 1}));
    EXPECT_EQ(out.originX, -2);
    EXPECT_EQ(out.originY, 0);
    ASSERT_EQ(out.image.width, 2);
    ASSERT_EQ(out.image.height, 4);
    EXPECT_EQ(out.image.pixel(1, 0), kRed);
    EXPECT_EQ(out.image.pixel(0, 0), kClear);
    EXPECT_EQ(out.image.pixel(1, 3), kClear);
}

// Half red, half clear texels, shrunk: half as opaque, and still red, not darkened by the clear
// texels' black.
TEST(RenderResample, ShrinkingAveragesCoverageButKeepsTheColour) {
    RgbaImage checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0) checker.setPixel(x, y, kRed);
    const Resampled out = resample(checker, Affine::trs({0, 0}, 0, {0.25f, 0.25f}));
    ASSERT_EQ(out.image.width, 2);
    ASSERT_EQ(out.image.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const Pixel p = out.image.pixel(x, y);
            EXPECT_NEAR(p.a, 128, 8) << x << "," << y;
            EXPECT_EQ(p.r, 255) << x << "," << y;
            EXPECT_EQ(p.g, 0) << x << "," << y;
        }
}

// A lone opaque texel drawn four times larger spreads into a soft spot of the same ink, 4 x 4
// pixels' worth, however it is turned or mirrored: the pixels at the spot's faint rim, far
// from the texel, are sampled too.
TEST(RenderResample, GrowingALoneTexelKeepsAllOfItsInk) {
    RgbaImage dot(5, 5);
    dot.setPixel(2, 2, kRed);
    const Affine maps[] = {Affine::trs({0, 0}, 0, {4, 4}), Affine::trs({0, 0}, 30, {4, 4}),
                           Affine::trs({0, 0}, 0, {-4, 4}), Affine::trs({0, 0}, 135, {4, -4})};
    for (const Affine& map : maps) {
        const Resampled out = resample(dot, map);
        long ink = 0;
        for (int y = 0; y < out.image.height; ++y)
            for (int x = 0; x < out.image.width; ++x) ink += out.image.pixel(x, y).a;
        EXPECT_NEAR(ink, 16 * 255, 16 * 255 / 50) << map.a << " " << map.b << " " << map.c << " " << map.d;
    }
}

TEST(RenderResample, NothingToDrawGivesAnEmptyPicture) {
    EXPECT_TRUE(resample(RgbaImage(), {}).image.empty());
    EXPECT_TRUE(resample(RgbaImage(2, 2, {1, 0, 0, 1}), Affine{0, 0, 0, 0, 0, 0}).image.empty());
}

}  // namespace
}  // namespace ml
