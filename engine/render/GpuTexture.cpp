/*
 * Creates, moves and frees one SDL texture together with a weak reference to its renderer. upload
 * and unfilled both go through opaque, which creates the texture and fills it in, and they then
 * set blending and smooth scaling on the result. On failure the caller gets a null texture, so
 * get() has to be tested before use.
 */
#include "engine/render/GpuTexture.h"

#include <SDL2/SDL.h>

#include <utility>

namespace ml {

GpuTexture GpuTexture::upload(const std::shared_ptr<SDL_Renderer>& renderer, const RgbaImage& image) {
    if (image.empty()) return {};
    GpuTexture out = opaque(renderer, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width, image.height);
    if (SDL_Texture* t = out.get()) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return out;
}

GpuTexture GpuTexture::unfilled(const std::shared_ptr<SDL_Renderer>& renderer, int width, int height) {
    GpuTexture out = opaque(renderer, SDL_PIXELFORMAT_RGBA32, nullptr, width, height);
    if (SDL_Texture* t = out.get()) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return out;
}

GpuTexture GpuTexture::opaque(const std::shared_ptr<SDL_Renderer>& renderer, unsigned format, const void* pixels,
                              int width, int height) {
    GpuTexture out;
    if (!renderer || width <= 0 || height <= 0) return out;
    SDL_Texture* t = SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return out;
    // Rows are taken as tightly packed at four bytes a pixel: a picture 100 wide has a pitch of
    // 400. The new texture has no owner yet, so a failed fill must destroy it here.
    if (pixels && SDL_UpdateTexture(t, nullptr, pixels, width * 4) != 0) {
        SDL_DestroyTexture(t);
        return out;
    }
    out.texture_ = t;
    out.renderer_ = renderer;
    out.rendererAddress_ = renderer.get();
    out.width_ = width;
    out.height_ = height;
    return out;
}

GpuTexture::~GpuTexture() { release(); }

GpuTexture::GpuTexture(GpuTexture&& other) noexcept { *this = std::move(other); }

// The texture held until now is freed before the other's is taken over, and the other is left null
// so that its destructor frees nothing.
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

// The address alone would not do, since a new renderer may be given the address of one already
// gone.
bool GpuTexture::livesOn(const std::shared_ptr<SDL_Renderer>& renderer) const {
    return texture_ && !renderer_.expired() && rendererAddress_ == renderer.get();
}

void GpuTexture::release() {
    if (texture_ && !renderer_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderer_.reset();
    rendererAddress_ = nullptr;
}

}  // namespace ml
