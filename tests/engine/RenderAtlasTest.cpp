#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/render/Atlas.h"
#include "engine/render/RenderTarget.h"

namespace ml::test {
namespace {

struct RenderAtlas : ::testing::Test {
    RenderAtlas() {
        std::string error;
        target = RenderTarget::offscreen(64, 64, error);
    }
    // The atlas's texture as it stands, copied whole onto the target.
    RgbaImage contents() {
        SDL_Renderer* r = target->sdlRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderClear(r);
        SDL_Texture* t = atlas.texture(target->rendererHandle());
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return target->readPixels();
    }
    const Atlas::Place* add(const std::string& key, int w, int h, Pixel colour, bool forNow = true) {
        RgbaImage image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, colour);
        image.setPixel(0, 0, {1, 2, 3, 4});
        return atlas.insert(key, image, {{}, 7, 0, 0, 0, 0}, target->rendererHandle(), forNow);
    }

    std::unique_ptr<RenderTarget> target;
    Atlas atlas{64};
};

TEST_F(RenderAtlas, PicturesLandWhereTheirPlaceSaysWithTheirEdgesRepeatedAround) {
    const Atlas::Place* a = add("a", 5, 3, {200, 0, 0, 255});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pad, 7) << "what the caller keeps with it";
    const SDL_Rect ra = a->rect;
    const Atlas::Place* b = add("b", 4, 4, {0, 200, 0, 128});
    ASSERT_TRUE(b);
    const SDL_Rect rb = b->rect;
    EXPECT_FALSE(SDL_HasIntersection(&ra, &rb));
    const RgbaImage img = contents();
    EXPECT_EQ(img.pixel(ra.x, ra.y), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(img.pixel(ra.x + 4, ra.y + 2), (Pixel{200, 0, 0, 255}));
    EXPECT_EQ(img.pixel(ra.x - 1, ra.y - 1), (Pixel{1, 2, 3, 4})) << "the corner pixel, repeated";
    EXPECT_EQ(img.pixel(ra.x + 5, ra.y + 1), (Pixel{200, 0, 0, 255})) << "the right edge, repeated";
    EXPECT_EQ(img.pixel(rb.x + 1, rb.y + 1), (Pixel{0, 200, 0, 128}));
    const SDL_FPoint w = atlas.white();
    EXPECT_EQ(img.pixel(static_cast<int>(w.x * 64), static_cast<int>(w.y * 64)), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(atlas.find("a")->rect.x, ra.x);
    EXPECT_EQ(atlas.find("c"), nullptr);
}

// Full, it refuses what does not fit; it starts over only between frames, and not again soon
// after: a screen that needs more than it holds has the rest drawn on its own instead of all
// its pictures made anew every frame.
TEST_F(RenderAtlas, WhenFullItRefusesThenStartsOverBetweenFramesButNotAgainSoon) {
    int added = 0;
    while (add("p" + std::to_string(added), 12, 12, {9, 9, 9, 255})) ++added;
    EXPECT_GT(added, 9) << "shelves of pictures fill it";
    EXPECT_NE(atlas.find("p0"), nullptr) << "refusing loses nothing";
    EXPECT_EQ(atlas.startsOver(), 0);

    atlas.nextFrame();
    EXPECT_EQ(atlas.startsOver(), 1);
    EXPECT_EQ(atlas.size(), 0u);
    EXPECT_EQ(atlas.find("p0"), nullptr);
    ASSERT_TRUE(add("q", 12, 12, {9, 9, 9, 255}));

    while (add("q" + std::to_string(added++), 12, 12, {9, 9, 9, 255})) {}
    int frames = 0;
    while (atlas.startsOver() == 1 && frames < 100) {
        add("r", 12, 12, {9, 9, 9, 255});  // still full
        atlas.nextFrame();
        ++frames;
    }
    EXPECT_EQ(atlas.startsOver(), 2);
    EXPECT_GE(frames, 30) << "a while later";

    atlas.nextFrame();
    for (int i = 0; i < 100; ++i) atlas.nextFrame();
    EXPECT_EQ(atlas.startsOver(), 2) << "not full, it keeps its pictures";
}

// A picture made ahead, for a screen still to come, goes elsewhere rather than have the
// pictures on screen now made anew.
TEST_F(RenderAtlas, APictureWantedLaterThatFindsItFullLeavesItAsItIs) {
    int added = 0;
    while (add("p" + std::to_string(added), 12, 12, {9, 9, 9, 255}, false)) ++added;
    atlas.nextFrame();
    EXPECT_EQ(atlas.startsOver(), 0);
    EXPECT_NE(atlas.find("p0"), nullptr);
    EXPECT_EQ(add("now", 12, 12, {9, 9, 9, 255}), nullptr);
    atlas.nextFrame();
    EXPECT_EQ(atlas.startsOver(), 1) << "one for the screen now still makes room";
}

// Starting over keeps what the last frame drew, each picture whole at its new place, so the
// screen's pictures need not be made anew at once; what it did not draw leaves its room free.
TEST_F(RenderAtlas, StartingOverKeepsWhatTheLastFrameDrewWholeAndFreesTheRest) {
    const auto colour = [](int i) { return Pixel{static_cast<Uint8>(20 + 9 * i), 90, static_cast<Uint8>(230 - 9 * i), 255}; };
    int added = 0;
    while (add("p" + std::to_string(added), 12, 12, colour(added))) ++added;
    ASSERT_GT(added, 9);
    for (int i = 1; i < added; i += 2) ASSERT_NE(atlas.drawn("p" + std::to_string(i)), nullptr);
    atlas.nextFrame();
    ASSERT_EQ(atlas.startsOver(), 1);
    EXPECT_EQ(atlas.size(), static_cast<std::size_t>(added / 2));

    const RgbaImage img = contents();
    for (int i = 0; i < added; ++i) {
        const Atlas::Place* p = atlas.find("p" + std::to_string(i));
        if (i % 2 == 0) {
            EXPECT_EQ(p, nullptr) << "p" << i << " was not drawn";
            continue;
        }
        ASSERT_NE(p, nullptr) << "p" << i;
        const SDL_Rect r = p->rect;
        EXPECT_EQ(p->pad, 7) << "what the caller keeps with it";
        EXPECT_EQ(r.w, 12);
        EXPECT_EQ(img.pixel(r.x - 1, r.y - 1), (Pixel{1, 2, 3, 4})) << "p" << i << ": its corner, repeated";
        EXPECT_EQ(img.pixel(r.x + 11, r.y + 12), colour(i)) << "p" << i << ": its bottom edge, repeated";
        EXPECT_EQ(img.pixel(r.x + 6, r.y + 6), colour(i)) << "p" << i;
    }
    int more = 0;
    while (add("q" + std::to_string(more), 12, 12, colour(0))) ++more;
    EXPECT_GE(more, added - added / 2) << "the room of those not drawn";
}

// A picture not drawn in every frame since it was made, as those made for the passing sizes of
// something that moves, keeps no copy: it costs nothing meanwhile, and a start-over drops it
// though it was drawn again just before.
TEST_F(RenderAtlas, APictureMissingFromAFrameIsNotPutBack) {
    const auto draw = [&](const std::string& key) { ASSERT_NE(atlas.drawn(key), nullptr) << key; };
    ASSERT_TRUE(add("steady", 12, 12, {9, 9, 9, 255}));
    ASSERT_TRUE(add("passing", 12, 12, {9, 9, 9, 255}));
    draw("steady");
    draw("passing");
    const std::size_t both = atlas.bytes();
    atlas.nextFrame();
    draw("steady");
    atlas.nextFrame();
    EXPECT_LT(atlas.bytes(), both);
    draw("steady");
    draw("passing");  // still there to draw
    for (int i = 0; add("f" + std::to_string(i), 12, 12, {9, 9, 9, 255}); ++i) {}
    atlas.nextFrame();
    ASSERT_EQ(atlas.startsOver(), 1);
    EXPECT_NE(atlas.find("steady"), nullptr);
    EXPECT_EQ(atlas.find("passing"), nullptr);
}

TEST_F(RenderAtlas, PicturesThatWouldCrowdItOutGoElsewhere) {
    struct Case {
        int w, h;
        bool taken;
    };
    for (const Case c : {Case{62, 14, true}, {63, 4, false}, {4, 15, false}, {0, 4, false}}) {
        EXPECT_EQ(atlas.takes(c.w, c.h), c.taken) << c.w << " x " << c.h;
        EXPECT_EQ(add("x", c.w, c.h, {1, 1, 1, 255}) != nullptr, c.taken) << c.w << " x " << c.h;
    }
    EXPECT_EQ(atlas.startsOver(), 0);
}

}  // namespace
}  // namespace ml::test
