/*
 * Converts a surface to RGBA byte order, then copies it into a picture's tightly packed rows.
 */
#include "engine/render/SdlImage.h"

#include <cstring>

namespace ml::sdl {

RgbaImage toImage(SDL_Surface* surface) {
    if (!surface) return {};
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return {};
    RgbaImage out(rgba->w, rgba->h);
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface row may be padded: pitch can be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<std::size_t>(y) * out.width * 4], src + y * rgba->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba.get());
    return out;
}

}  // namespace ml::sdl
