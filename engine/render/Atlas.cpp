#include "engine/render/Atlas.h"

#include <algorithm>
#include <vector>

namespace ml {

const Atlas::Place* Atlas::find(const std::string& key) const {
    const auto it = places_.find(key);
    return it == places_.end() ? nullptr : &it->second;
}

// A picture taller than a quarter of the atlas goes on its own: a few would fill it.
bool Atlas::takes(int width, int height) const {
    return width > 0 && height > 0 && width + 2 * kBorder <= side_ && height + 2 * kBorder <= side_ / 4;
}

SDL_Texture* Atlas::texture(const std::shared_ptr<SDL_Renderer>& renderer) {
    if (!texture_.get() || !texture_.livesOn(renderer)) {
        texture_ = GpuTexture::unfilled(renderer, side_, side_);
        const std::vector<std::uint8_t> white(kWhite * kWhite * 4, 255);
        const SDL_Rect patch{0, 0, kWhite, kWhite};
        if (texture_.get() && SDL_UpdateTexture(texture_.get(), &patch, white.data(), kWhite * 4) != 0)
            texture_ = GpuTexture{};
        empty();
    }
    return texture_.get();
}

void Atlas::nextFrame() {
    if (++framesSinceStart_ >= kFramesBetweenStarts && full_) {
        empty();
        ++startsOver_;
        framesSinceStart_ = 0;
    }
    full_ = false;
}

void Atlas::empty() {
    places_.clear();
    shelves_ = {{0, kWhite, kWhite}};  // the white patch's
    nextShelfY_ = kWhite;
}

// The shelf least taller than the picture with room left, if not much taller; else a new one.
bool Atlas::room(int w, int h, SDL_Point& at) {
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_)
        if (shelf.height >= h && shelf.height * 3 <= h * 4 + 12 && shelf.x + w <= side_ &&
            (!best || shelf.height < best->height))
            best = &shelf;
    if (!best) {
        if (nextShelfY_ + h > side_) return false;
        shelves_.push_back({nextShelfY_, h, 0});
        nextShelfY_ += h;
        best = &shelves_.back();
    }
    at = {best->x, best->y};
    best->x += w;
    return true;
}

const Atlas::Place* Atlas::insert(const std::string& key, const RgbaImage& image, Place extra,
                                  const std::shared_ptr<SDL_Renderer>& renderer, bool forNow) {
    if (!takes(image.width, image.height) || !texture(renderer)) return nullptr;
    const int w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
    SDL_Point at;
    if (!room(w, h, at)) {
        full_ = full_ || forNow;
        return nullptr;
    }
    // The picture with its edge pixels repeated around it: filtering near its edge, as when it
    // is drawn scaled, reads those and not the neighbour's.
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - kBorder, 0, image.width - 1), sy = std::clamp(y - kBorder, 0, image.height - 1);
            std::copy_n(&image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4], 4,
                        &framed[(static_cast<std::size_t>(y) * w + x) * 4]);
        }
    const SDL_Rect where{at.x, at.y, w, h};
    if (SDL_UpdateTexture(texture_.get(), &where, framed.data(), w * 4) != 0) return nullptr;
    extra.rect = {where.x + kBorder, where.y + kBorder, image.width, image.height};
    return &(places_[key] = extra);
}

}  // namespace ml
