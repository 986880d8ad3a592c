/*
 * Makes a picture lazily and keeps one renderer copy of it. image() runs a pending draw function
 * and stores the result; gpuTexture() goes through empty(), and so through image(), before
 * uploading, which is why s.image is filled by then.
 */
#include "engine/render/Texture.h"

#include <utility>

#include "engine/render/GpuTexture.h"
#include "engine/render/RenderTarget.h"

namespace ml {

struct Texture::State {
    RgbaImage image;
    std::function<RgbaImage()> draw;  // until the picture is first needed
    GpuTexture gpu;
    bool refused = false;  // the renderer said no once; don't retry every frame
};

Texture Texture::fromImage(RgbaImage image) {
    Texture t;
    t.state_ = std::make_shared<State>();
    t.state_->image = std::move(image);
    return t;
}

Texture Texture::drawnOnFirstUse(std::function<RgbaImage()> draw) {
    Texture t;
    t.state_ = std::make_shared<State>();
    t.state_->draw = std::move(draw);
    return t;
}

const RgbaImage& Texture::image() const {
    static const RgbaImage none;
    if (!state_) return none;
    // The function is cleared before it is called, so it runs once even if it throws or returns an
    // empty image.
    if (state_->draw) state_->image = std::exchange(state_->draw, nullptr)();
    return state_->image;
}

SDL_Texture* Texture::gpuTexture(RenderTarget& target) const {
    if (empty()) return nullptr;
    State& s = *state_;
    if (s.gpu.livesOn(target.rendererHandle())) return s.gpu.get();
    if (s.refused && !s.gpu.get()) return nullptr;
    // Replaces a copy made for another renderer, so alternating between two renderers uploads each
    // time.
    s.gpu = GpuTexture::upload(target.rendererHandle(), s.image);
    s.refused = !s.gpu.get();
    return s.gpu.get();
}

}  // namespace ml
