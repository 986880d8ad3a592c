#include <functional>
#include <string>
#include <vector>

#include "PainterTestFixture.h"
#include "engine/render/Texture.h"

namespace ml::test {
namespace {

struct PainterBatch : PainterTest {
    PainterBatch() : PainterTest(720, 1280) {}
};

TextStyle ink(Color color, float size = 28) {
    TextStyle s;
    s.size = size;
    s.color = color;
    return s;
}

const Color kBlue{0.1f, 0.3f, 0.8f, 1}, kRed{0.9f, 0.1f, 0.1f, 1}, kBlack{0, 0, 0, 1};

// Text and emoji share one picture of small pictures, so a run of them is one call.
TEST_F(PainterBatch, ARunOfTextAndEmojiIsOneDrawCall) {
    frame();
    const long before = painter->drawCalls();
    for (int i = 0; i < 8; ++i) {
        const float y = 100 + i * 120.0f;
        painter->drawText({}, {40, y, 400, 60}, ink(kBlack), "Label " + std::to_string(i));
        painter->drawEmoji({}, {500, y, 80, 80}, i % 2 ? "🍅" : "🎂");
    }
    const RgbaImage img = frame();
    EXPECT_EQ(painter->drawCalls() - before, 1);
    for (int i = 0; i < 8; ++i) {
        const float y = 100 + i * 120.0f;
        EXPECT_GT(inkIn(img, {40, y, 400, 60}).count, 100) << "label " << i;
        EXPECT_GT(inkIn(img, {500, y, 80, 80}).count, 1000) << "emoji " << i;
    }
}

// Whatever goes together, what is drawn later lies on top, across kinds of drawing and clips.
TEST_F(PainterBatch, LaterDrawingLiesOnTopAcrossBatches) {
    painter->fillRoundedRect({}, {100, 100, 520, 300}, 40, kBlue);
    painter->drawText({}, {120, 200, 480, 100}, ink(kBlack, 80), "WWWWWW");
    painter->fillRect({}, {100, 100, 260, 300}, kRed);  // over the left half of the text
    painter->pushClip({500, 100, 120, 300});
    painter->fillRect({}, {0, 0, 720, 1280}, kRed);     // only the clip's share
    painter->popClip();
    painter->drawEmoji({}, {150, 500, 200, 200}, "🍅");
    painter->fillRoundedRect({}, {100, 500, 100, 200}, 20, kBlue);  // over the emoji's left
    const RgbaImage img = frame();
    EXPECT_EQ(inkIn(img, {110, 110, 240, 280}, kRed).count, 0) << "the red covers the text";
    EXPECT_GT(inkIn(img, {370, 200, 120, 100}, kBlue).count, 200) << "the text shows on the blue";
    EXPECT_EQ(inkIn(img, {505, 110, 110, 280}, kRed).count, 0) << "the clipped red covers the rest";
    EXPECT_TRUE(near(at(img, {360, 800}), {255, 255, 255, 255})) << "the clip held";
    EXPECT_EQ(inkIn(img, {120, 520, 60, 160}, kBlue).count, 0) << "the blue covers the emoji";
    EXPECT_GT(inkIn(img, {220, 520, 100, 160}).count, 1000) << "the rest of the emoji shows";
}

// More pictures than the atlas holds: the rest are drawn on their own, and when it starts over
// between frames the screen is the same. The same too as sending every text at once.
TEST_F(PainterBatch, MorePicturesThanTheAtlasHoldsDrawTheSameFrameAfterFrame) {
    auto drawAll = [](Painter& p, const std::function<void()>& afterEach) {
        const Color colours[] = {kBlack, kBlue, kRed, kBlack, kBlue};
        for (int pass = 0; pass < 5; ++pass)
            for (int row = 0; row < 40; ++row) {
                p.drawText({}, {10, 10 + row * 31.0f, 700, 31}, ink(colours[pass], 40),
                           "Pass " + std::to_string(pass) + " row " + std::to_string(row) +
                               ": the quick brown fox jumps over the lazy dog");
                afterEach();
            }
    };
    RgbaImage reference;
    {
        Painter oneByOne(*target, fonts, log);
        oneByOne.clear(kPaper);
        drawAll(oneByOne, [&] { frame(); });
        reference = frame();
    }
    for (int frame = 0; frame < 70; ++frame) {  // long enough for the atlas to start over
        painter->clear(kPaper);
        drawAll(*painter, [] {});
        if (frame % 10 == 0) {
            EXPECT_EQ(this->frame().rgba, reference.rgba) << "frame " << frame;
        }
    }
    EXPECT_GT(inkIn(reference, {10, 10 + 39 * 31, 700, 31}).count, 1000) << "the last row shows";
}

// Pictures for a screen that fills the atlas are made once: when it starts over it keeps what
// the screen drew, rather than have them all made again in one frame.
TEST_F(PainterBatch, AScreenThatFillsTheAtlasMakesItsPicturesOnce) {
    long made = 0;
    for (int frame = 0; frame < 70; ++frame) {  // long enough for the atlas to start over
        painter->clear(kPaper);
        for (int row = 0; row < 120; ++row)
            painter->drawText({}, {10, 10 + (row % 40) * 31.0f, 700, 31}, ink(kBlack, 40),
                              "Row " + std::to_string(row) + ": the quick brown fox jumps over the lazy dog");
        if (frame == 0) made = painter->picturesMade();
    }
    EXPECT_GT(made, 100);
    EXPECT_EQ(painter->picturesMade(), made);
}

// With the atlas full, shapes and text still get all their pictures.
TEST_F(PainterBatch, AFullAtlasLeavesNothingOut) {
    for (int row = 0; row < 200; ++row)
        painter->drawText({}, {10, 10 + (row % 20) * 31.0f, 700, 31}, ink(kBlack, 40),
                          "Row " + std::to_string(row) + ": the quick brown fox");
    const Rect button{160, 800, 400, 300};  // corners too large for the room left
    auto drawButton = [&](Painter& p) {
        p.fillRoundedRect({}, button, 100, kBlue);
        p.strokeRoundedRect({}, button.inset(10), 90, 4, kRed);
        p.drawText({}, button, ink(kBlack), "OK");
    };
    drawButton(*painter);
    const RgbaImage full = frame();
    Painter fresh(*target, fonts, log);
    fresh.clear(kPaper);
    drawButton(fresh);
    const RgbaImage alone = frame();
    for (float y = button.y; y < button.bottom(); y += 1)
        for (float x = button.x; x < button.right(); x += 1)
            ASSERT_EQ(at(full, {x, y}), at(alone, {x, y})) << x << ", " << y;
}

// A burst of small tilted shapes heaped on one another (confetti as it starts) is one call, not
// two for each, and the same picture as drawing them one at a time.
TEST_F(PainterBatch, ABurstOfSmallOverlappingShapesIsOneCall) {
    auto burst = [](Painter& p, const std::function<void()>& afterEach) {
        const Color colours[] = {kBlue, kRed, kBlack};
        for (int i = 0; i < 60; ++i) {
            const Affine place = Affine::trs({300 + (i % 7) * 6.0f, 400 + (i % 5) * 5.0f}, i * 37.0f + 10, {1, 1});  // never upright
            p.fillRect(place, Rect::centered({0, 0}, {20, 12}), colours[i % 3]);
            afterEach();
        }
    };
    frame();
    const long before = painter->drawCalls();
    burst(*painter, [] {});
    const RgbaImage gathered = frame();
    EXPECT_EQ(painter->drawCalls() - before, 1);
    painter->clear(kPaper);
    burst(*painter, [&] { frame(); });
    EXPECT_EQ(frame().rgba, gathered.rgba);
}

// A small opaque shape blends its inside when that saves a call, and overwrites it when it can
// join other shapes' insides: the picture is the same either way.
TEST_F(PainterBatch, ASmallShapesInsideIsTheSameBlendedOrOverwritten) {
    const Affine tilted = Affine::trs({500, 800}, 30, {1, 1});
    const Rect piece = Rect::centered({0, 0}, {20, 12});
    painter->fillRect(tilted, piece, kRed);  // alone, it blends
    const RgbaImage alone = frame();
    painter->clear(kPaper);
    painter->fillRect(Affine::trs({200, 200}, 30, {1, 1}), Rect::centered({0, 0}, {200, 120}), kBlue);
    painter->fillRect(tilted, piece, kRed);  // after a large shape's inside, it joins that
    const RgbaImage joined = frame();
    EXPECT_GT(inkIn(alone, {480, 780, 40, 40}).count, 150);
    for (float y = 780; y < 820; ++y)
        for (float x = 480; x < 520; ++x) ASSERT_EQ(at(alone, {x, y}), at(joined, {x, y})) << x << ", " << y;
}

// A picture the caller lets go before the frame is shown is drawn all the same.
TEST_F(PainterBatch, APictureLetGoBeforeTheFrameIsShownStillDraws) {
    {
        RgbaImage red(2, 2, kRed);
        const Texture picture = Texture::fromImage(std::move(red));
        painter->drawTexture({}, {100, 100, 200, 200}, picture);
    }
    EXPECT_TRUE(near(at(frame(), {200, 200}), {230, 26, 26, 255}, 3));
}

}  // namespace
}  // namespace ml::test
