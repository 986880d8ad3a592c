// One texture on one renderer. It knows whether its renderer still exists: SDL frees a
// renderer's textures with it, so a texture that outlives its target must not free again.
#pragma once

#include <memory>

#include "engine/render/RgbaImage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ml {

class GpuTexture {
public:
    GpuTexture() = default;
    // Null texture (and an SDL error) if the renderer refuses the image, e.g. when too big.
    static GpuTexture upload(const std::shared_ptr<SDL_Renderer>& renderer, const RgbaImage& image);
    // One of RGBA pixels not set yet, to be filled piece by piece.
    static GpuTexture unfilled(const std::shared_ptr<SDL_Renderer>& renderer, int width, int height);
    // A picture of 32-bit pixels in an SDL `format` of its own (one without alpha, say); null
    // `pixels` leaves them unset.
    static GpuTexture opaque(const std::shared_ptr<SDL_Renderer>& renderer, unsigned format, const void* pixels,
                             int width, int height);
    ~GpuTexture();
    GpuTexture(GpuTexture&& other) noexcept;
    GpuTexture& operator=(GpuTexture&& other) noexcept;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    SDL_Texture* get() const { return texture_; }
    bool livesOn(const std::shared_ptr<SDL_Renderer>& renderer) const;
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }

private:
    void release();

    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<SDL_Renderer> renderer_;
    const SDL_Renderer* rendererAddress_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace ml
