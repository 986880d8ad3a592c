// A picture to draw: an RgbaImage kept in memory, copied to the renderer the first time it is
// drawn there. Copies of a Texture share one picture and one renderer copy, so components can
// hold them by value.
#pragma once

#include <functional>
#include <memory>

#include "engine/render/RgbaImage.h"

struct SDL_Texture;

namespace ml {

class RenderTarget;

class Texture {
public:
    Texture() = default;  // no picture; drawing it draws nothing
    static Texture fromImage(RgbaImage image);
    // A picture made by `draw` the first time anything needs it (to draw, measure or save it),
    // for pictures that may never be shown.
    static Texture drawnOnFirstUse(std::function<RgbaImage()> draw);

    bool empty() const { return image().empty(); }
    int width() const { return image().width; }
    int height() const { return image().height; }
    // The picture itself, e.g. to encode it as PNG. Empty image when there is none.
    const RgbaImage& image() const;

    // For the painter: this picture's copy on the target's renderer, made on first use.
    // Null when empty or when the renderer refuses it.
    SDL_Texture* gpuTexture(RenderTarget& target) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ml
