// Between RgbaImage and SDL surfaces, for the render folder's own use.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "engine/render/RgbaImage.h"

namespace ml::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A copy of any surface as RGBA; empty if the surface is null or cannot be converted.
RgbaImage toImage(SDL_Surface* surface);

}  // namespace ml::sdl
