#include "engine/render/KeptPicture.h"

#include <SDL2/SDL.h>

#include "engine/render/RenderTarget.h"

namespace ml {

namespace {
// The software renderer's own format: reading back and copying in are then plain copies.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Rect toSdl(const PixelBox& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }
}  // namespace

bool KeptPicture::fits(const RenderTarget& target) const {
    const PixelSize size = target.pixelSize();
    return texture_.livesOn(target.rendererHandle()) && texture_.width() == size.width &&
           texture_.height() == size.height;
}

bool KeptPicture::take(RenderTarget& target) {
    // Only in software: a graphics device blends a veil for little, and stalls to read back.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(target.sdlRenderer(), &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
    if (!fits(target)) {
        const PixelSize size = target.pixelSize();
        texture_ = {};  // the old one goes before the new one is made
        texture_ = GpuTexture::streaming(target.rendererHandle(), kFormat, size.width, size.height);
        if (!texture_.get()) return false;
        // Copied over what is there, alpha and all, and never filtered: the same pixels back.
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    }
    const PixelBox whole{0, 0, texture_.width(), texture_.height()};
    return update(target, {&whole, 1});
}

bool KeptPicture::update(RenderTarget& target, std::span<const PixelBox> parts) {
    if (!texture_.get()) return false;
    target.sendPendingDrawing();
    for (const PixelBox& part : parts) {
        const SDL_Rect rect = toSdl(part);
        void* pixels = nullptr;
        int pitch = 0;
        bool read = SDL_LockTexture(texture_.get(), &rect, &pixels, &pitch) == 0;
        if (read) {
            read = SDL_RenderReadPixels(target.sdlRenderer(), &rect, kFormat, pixels, pitch) == 0;
            SDL_UnlockTexture(texture_.get());
        }
        if (!read) {
            drop();
            return false;
        }
    }
    return true;
}

void KeptPicture::show(RenderTarget& target, std::span<const PixelBox> parts) const {
    if (!texture_.get()) return;
    target.sendPendingDrawing();
    for (const PixelBox& part : parts) {
        const SDL_Rect rect = toSdl(part);
        SDL_RenderCopy(target.sdlRenderer(), texture_.get(), &rect, &rect);
    }
}

}  // namespace ml
