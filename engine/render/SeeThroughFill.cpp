/*
 * Covers a large blended rectangle with copies of a one-colour tile, the alpha travelling in the
 * quads' colour. Tiles are cached by colour without alpha, so a fade reuses one tile through all
 * its steps. When fill() returns false it has queued nothing, and the caller can draw the
 * rectangle itself.
 */
#include "engine/render/SeeThroughFill.h"

#include <algorithm>

namespace ml {

bool SeeThroughFill::fill(const std::shared_ptr<SDL_Renderer>& renderer, const SDL_Rect& where, SDL_Color color,
                          DrawBatch& batch) {
    // An area of 100 by 40 is 4000 pixels, under the 4096 needed, and is left to the caller.
    if (!renderer || where.w * where.h < kFromPixels || color.a == 255) return false;
    // Asked once per renderer, not per fill. The tiles go when the renderer changes, because a
    // texture works only with the renderer that made it.
    if (checked_ != renderer.get()) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        checked_ = renderer.get();
        tiles_.clear();
    }
    if (!software_) return false;
    const GpuTexture* tile = tileFor(renderer, color, batch);
    if (!tile) return false;
    batch.use(renderer.get(), tile->get(), SDL_BLENDMODE_BLEND);
    // Copied at its own size, tile by tile: a stretched copy takes the slow way again.
    constexpr float kSide = kTile;
    for (int y = where.y; y < where.y + where.h; y += kTile)
        for (int x = where.x; x < where.x + where.w; x += kTile) {
            // The last column and row are cut to fit: a width of 600 gives 256, 256 and 88, and 88
            // / 256 of the tile keeps one texel to a pixel.
            const int w = std::min(kTile, where.x + where.w - x), h = std::min(kTile, where.y + where.h - y);
            batch.quad({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)},
                       {0, 0, w / kSide, h / kSide}, {255, 255, 255, color.a});
        }
    return true;
}

const GpuTexture* SeeThroughFill::tileFor(const std::shared_ptr<SDL_Renderer>& renderer, SDL_Color color,
                                          DrawBatch& batch) {
    const Uint32 rgb = static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 | color.b;
    const auto found = std::find_if(tiles_.begin(), tiles_.end(), [rgb](const Tile& t) { return t.rgb == rgb; });
    if (found != tiles_.end()) {
        // Moves the found tile to the end and keeps the others in order, so the front is the one
        // longest unused.
        std::rotate(found, found + 1, tiles_.end());
        return &tiles_.back().texture;
    }
    // No alpha channel: the blitter then takes the picture's alpha from the copy alone.
    const std::vector<Uint32> pixels(static_cast<std::size_t>(kTile) * kTile, 0xff000000u | rgb);
    GpuTexture texture = GpuTexture::opaque(renderer, SDL_PIXELFORMAT_RGB888, pixels.data(), kTile, kTile);
    // Leaves before the cache is touched, so a failed texture costs no existing tile.
    if (!texture.get()) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    if (tiles_.size() >= kColours) {
        batch.flush();  // what waits to be drawn may copy the tile let go
        tiles_.erase(tiles_.begin());
    }
    tiles_.push_back({rgb, std::move(texture)});
    return &tiles_.back().texture;
}

}  // namespace ml
