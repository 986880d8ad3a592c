/*
 * Uploads an RGBA image to a renderer and owns the resulting texture, movable but not copyable. It
 * holds the renderer weakly, so a texture never keeps its renderer alive, and release destroys the
 * texture only while the renderer still exists.
 */
#include "engine/render/GpuTexture.h"

#include <SDL2/SDL.h>

#include <utility>

namespace ml {

GpuTexture GpuTexture::upload(const std::shared_ptr<SDL_Renderer>& renderer, const RgbaImage& image) {
    GpuTexture out;
    if (!renderer || image.empty()) return out;
    SDL_Texture* t = SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) return out;
    // out does not own t yet, so a failed pixel copy has to destroy it by hand. A row is width * 4
    // bytes, with no padding.
    if (SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4) != 0) {
        SDL_DestroyTexture(t);
        return out;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    out.texture_ = t;
    out.renderer_ = renderer;
    out.rendererAddress_ = renderer.get();
    out.width_ = image.width;
    out.height_ = image.height;
    return out;
}

GpuTexture::~GpuTexture() { release(); }

// The members start out null, so the release inside the assignment has nothing to free.
GpuTexture::GpuTexture(GpuTexture&& other) noexcept { *this = std::move(other); }

GpuTexture& GpuTexture::operator=(GpuTexture&& other) noexcept {
    if (this != &other) {
        release();
        texture_ = std::exchange(other.texture_, nullptr);
        renderer_ = std::move(other.renderer_);
        rendererAddress_ = std::exchange(other.rendererAddress_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

bool GpuTexture::livesOn(const std::shared_ptr<SDL_Renderer>& renderer) const {
    // The address alone is not enough: a new renderer may be allocated where a dead one was.
    return texture_ && !renderer_.expired() && rendererAddress_ == renderer.get();
}

void GpuTexture::release() {
    if (texture_ && !renderer_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderer_.reset();
    rendererAddress_ = nullptr;
}

}  // namespace ml
