/*
 * Fills a texture cache past its limits on entries and bytes and checks which textures remain. The
 * fixture's small offscreen target exists to provide the renderer that the textures are uploaded
 * to.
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
    std::unique_ptr<RenderTarget> target;
};

TEST_F(RenderTextureCache, DropsTheLeastRecentlyUsedWhenFull) {
    TextureCache cache(2, 1 << 20);
    cache.insert("a", picture(2));
    cache.insert("b", picture(2));
    ASSERT_TRUE(cache.find("a"));  // now "b" is the oldest
    cache.insert("c", picture(2));
    EXPECT_TRUE(cache.find("a"));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(cache.find("c"));
}

TEST_F(RenderTextureCache, KeepsWithinItsByteBudgetButAlwaysKeepsTheNewest) {
    // Room for exactly three 16 by 16 pictures at four bytes a pixel, 3072 bytes, so the fourth
    // pushes out "a".
    TextureCache cache(100, 3 * 16 * 16 * 4);
    for (const char* key : {"a", "b", "c", "d"}) cache.insert(key, picture(16));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_FALSE(cache.find("a"));
    // At 16384 bytes this exceeds the budget alone: everything older goes, but the new entry
    // stays.
    cache.insert("huge", picture(64));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.find("huge"));
    EXPECT_EQ(cache.bytes(), 64u * 64 * 4);
}

TEST_F(RenderTextureCache, ReplacingAKeyCountsItsBytesOnce) {
    TextureCache cache(10, 1 << 20);
    cache.insert("a", picture(4));
    cache.insert("a", picture(8));
    EXPECT_EQ(cache.size(), 1u);
    // Only the replacement's 256 bytes; still counting the old 64 would give 320.
    EXPECT_EQ(cache.bytes(), 8u * 8 * 4);
    EXPECT_EQ(cache.find("a")->texture.width(), 8);
}

}  // namespace
}  // namespace ml
