/*
 * Draws a small four-coloured picture through the painter and reads pixels back from the frame to
 * check placement, tint and sharing. The quadrants differ in colour, so one sample in each tells a
 * mirrored or turned picture from an upright one.
 */
#include "PainterTestFixture.h"
#include "engine/render/Texture.h"

namespace ml::test {
namespace {

// Four quadrants: red, green / blue, white.
Texture quadrants() {
    RgbaImage image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, y < 2 ? (x < 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255})
                                       : (x < 2 ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 255, 255}));
    return Texture::fromImage(std::move(image));
}

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

using PainterTexture = PainterTest;

TEST_F(PainterTexture, PictureIsStretchedOverItsRectAndFollowsTheTransform) {
    // Moved to (360, 640), the rectangle covers x 160..560 and y 440..840. The first three samples
    // sit mid-quadrant, away from the edges where colours could mix; (150, 640) is 10 units
    // outside the left edge.
    const Rect r = Rect::centered({0, 0}, {400, 400});
    struct Case {
        const char* name;
        Affine transform;
        Pixel topLeft, topRight, bottomLeft;
    } cases[] = {
        {"upright", Affine::trs({360, 640}, 0, {1, 1}), kRed, kGreen, kBlue},
        {"mirrored", Affine::trs({360, 640}, 0, {-1, 1}), kGreen, kRed, {255, 255, 255, 255}},
        {"turned 90 clockwise", Affine::trs({360, 640}, 90, {1, 1}), kBlue, kRed, {255, 255, 255, 255}},
    };
    const Texture picture = quadrants();
    for (const Case& c : cases) {
        painter->clear({0.5f, 0.5f, 0.5f, 1});
        painter->drawTexture(c.transform, r, picture);
        const RgbaImage img = frame();
        EXPECT_EQ(at(img, {260, 540}), c.topLeft) << c.name;
        EXPECT_EQ(at(img, {460, 540}), c.topRight) << c.name;
        EXPECT_EQ(at(img, {260, 740}), c.bottomLeft) << c.name;
        EXPECT_EQ(at(img, {150, 640}), (Pixel{128, 128, 128, 255})) << c.name << ": outside";
    }
}

TEST_F(PainterTexture, TintMultipliesThePicture) {
    // Tint and picture multiply per channel: green (0, 255, 0) times (1, 0, 0) leaves black, which
    // at half alpha over white gives 128.
    painter->drawTexture({}, {100, 100, 400, 400}, quadrants(), {1, 0, 0, 0.5f});
    const RgbaImage img = frame();
    EXPECT_TRUE(near(at(img, {150, 150}), {255, 128, 128, 255})) << "red at half over white";
    EXPECT_TRUE(near(at(img, {450, 150}), {128, 128, 128, 255})) << "green loses its green";
}

TEST_F(PainterTexture, EmptyPictureDrawsNothing) {
    painter->drawTexture({}, {100, 100, 400, 400}, Texture{}, {1, 1, 1, 1});
    // A picture made from an image without pixels must behave like one that never had an image.
    painter->drawTexture({}, {100, 100, 400, 400}, Texture::fromImage(RgbaImage{}), {1, 1, 1, 1});
    EXPECT_EQ(inkEverywhere(frame()).count, 0);
}

TEST_F(PainterTexture, CopiesShareOnePicture) {
    const Texture a = quadrants();
    const Texture b = a;
    // Equal addresses prove that both refer to one image, which equal pixels would not.
    EXPECT_EQ(&a.image(), &b.image());
    EXPECT_EQ(b.width(), 4);
    EXPECT_TRUE(Texture{}.image().empty());
}

}  // namespace
}  // namespace ml::test
