// Large see-through rectangles (the veil behind a dialog, a panel fading) in the software
// renderer. It fills a blended rectangle pixel by pixel through a generic loop; copying an
// opaque picture of the same colour with the alpha applied goes through its fast blitter, some
// four times faster, to within two levels of a channel. Other renderers fill as they are.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "engine/render/DrawBatch.h"
#include "engine/render/GpuTexture.h"

namespace ml {

class SeeThroughFill {
public:
    // Fills smaller than this are left to the renderer: the copy is no faster there.
    static constexpr int kFromPixels = 64 * 64;

    // Fills `where` with the see-through `color` (its alpha below 255) on `renderer`, through
    // `batch`, if this is the faster way there; false when the caller should fill it itself.
    bool fill(const std::shared_ptr<SDL_Renderer>& renderer, const SDL_Rect& where, SDL_Color color,
              DrawBatch& batch);

private:
    static constexpr int kTile = 256;
    static constexpr std::size_t kColours = 8;  // the few veils and panels of a screen
    struct Tile {
        Uint32 rgb;
        GpuTexture texture;
    };
    const GpuTexture* tileFor(const std::shared_ptr<SDL_Renderer>& renderer, SDL_Color color, DrawBatch& batch);

    const SDL_Renderer* checked_ = nullptr;
    bool software_ = false;
    std::vector<Tile> tiles_;  // most recently used last
};

}  // namespace ml
