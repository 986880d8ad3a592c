/*
 * Exercises TextureCache with real textures uploaded through a small offscreen target. Each test
 * inserts pictures under string keys and calls nextFrame to age them. Pictures inserted or found
 * during the last two frames stay whatever the budget; older ones are spares, limited by both the
 * count and the bytes given to the constructor.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"

namespace ml {
namespace {

class RenderTextureCache : public ::testing::Test {
protected:
    RenderTextureCache() {
        std::string error;
        target = RenderTarget::offscreen(8, 8, error);
    }
    CachedTexture picture(int side) {
        return {GpuTexture::upload(target->rendererHandle(), RgbaImage(side, side, {1, 1, 1, 1}))};
    }
    // Four bytes per RGBA pixel, so a side of 16 gives 16 * 16 * 4 = 1024.
    static std::size_t bytesOf(int side) { return static_cast<std::size_t>(side) * side * 4; }
    std::unique_ptr<RenderTarget> target;
};

TEST_F(RenderTextureCache, KeepsWhatTheLastTwoFramesDrewHoweverMuchItIs) {
    TextureCache cache(1, bytesOf(16));
    for (const char* key : {"a", "b", "c", "d"}) cache.insert(key, picture(16));
    EXPECT_EQ(cache.size(), 4u);  // one frame's screen, over any budget
    cache.nextFrame();
    EXPECT_EQ(cache.size(), 4u);  // the last screen
    // This lookup is itself the use that keeps "c" through the next frame change.
    ASSERT_TRUE(cache.find("c"));  // drawn again this frame
    cache.nextFrame();
    // "c" was drawn last frame; of the others, not drawn since, one spare stays: the newest.
    EXPECT_TRUE(cache.find("c"));
    EXPECT_TRUE(cache.find("d"));
    EXPECT_FALSE(cache.find("a"));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_EQ(cache.bytes(), 2 * bytesOf(16));
}

TEST_F(RenderTextureCache, SparePicturesGoLeastRecentlyDrawnFirstByCountAndBytes) {
    struct Case {
        std::size_t spareEntries, spareBytes;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {2, 1 << 20, {"c", "b"}},        // by count
        {10, bytesOf(16) + 1, {"c"}},    // by bytes
        {0, 1 << 20, {}},                // none spare: only the screen's own
    };
    for (const Case& c : cases) {
        TextureCache cache(c.spareEntries, c.spareBytes);
        for (const char* key : {"a", "b", "c"}) {
            cache.insert(key, picture(16));
            cache.nextFrame();
        }
        // Frames that draw nothing make even "c", the last inserted, a spare, so only the budget
        // decides what stays.
        cache.nextFrame();
        cache.nextFrame();
        std::vector<std::string> kept;
        // Looked up newest first, to match the order of the expected lists.
        for (const char* key : {"c", "b", "a"})
            if (cache.find(key)) kept.emplace_back(key);
        EXPECT_EQ(kept, c.kept) << c.spareEntries << " spare, " << c.spareBytes << " bytes";
    }
}

TEST_F(RenderTextureCache, ReplacingAKeyCountsItsBytesOnce) {
    TextureCache cache(10, 1 << 20);
    cache.insert("a", picture(4));
    cache.insert("a", picture(8));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), bytesOf(8));
    EXPECT_EQ(cache.find("a")->texture.width(), 8);
}

}  // namespace
}  // namespace ml
