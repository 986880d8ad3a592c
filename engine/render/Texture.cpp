#include "engine/render/Texture.h"

#include "engine/render/GpuTexture.h"
#include "engine/render/RenderTarget.h"

namespace ml {

struct Texture::State {
    RgbaImage image;
    GpuTexture gpu;
    bool refused = false;  // the renderer said no once; don't retry every frame
};

Texture Texture::fromImage(RgbaImage image) {
    Texture t;
    t.state_ = std::make_shared<State>();
    t.state_->image = std::move(image);
    return t;
}

const RgbaImage& Texture::image() const {
    static const RgbaImage none;
    return state_ ? state_->image : none;
}

SDL_Texture* Texture::gpuTexture(RenderTarget& target) const {
    if (empty()) return nullptr;
    State& s = *state_;
    if (s.gpu.livesOn(target.rendererHandle())) return s.gpu.get();
    if (s.refused && !s.gpu.get()) return nullptr;
    s.gpu = GpuTexture::upload(target.rendererHandle(), s.image);
    s.refused = !s.gpu.get();
    return s.gpu.get();
}

}  // namespace ml
