#include "engine/render/Atlas.h"

#include <algorithm>
#include <vector>

namespace ml {

namespace {

// The picture with its edge pixels repeated `border` deep around it: filtering near its edge, as
// when it is drawn scaled, reads those and not the neighbour's.
std::vector<std::uint8_t> framed(const RgbaImage& image, int border) {
    const int w = image.width + 2 * border, h = image.height + 2 * border;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - border, 0, image.width - 1), sy = std::clamp(y - border, 0, image.height - 1);
            std::copy_n(&image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4], 4,
                        &out[(static_cast<std::size_t>(y) * w + x) * 4]);
        }
    return out;
}

}  // namespace

const Atlas::Place* Atlas::find(const std::string& key) const {
    const auto it = places_.find(key);
    return it == places_.end() ? nullptr : &it->second.place;
}

const Atlas::Place* Atlas::drawn(const std::string& key) {
    const auto it = places_.find(key);
    if (it == places_.end()) return nullptr;
    it->second.drawn = frame_;
    return &it->second.place;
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
        startOver();
        ++startsOver_;
        framesSinceStart_ = 0;
    }
    // Only what is drawn frame after frame would be put back, so only that keeps its copy.
    for (auto& [key, entry] : places_)
        if (entry.drawn != frame_ && !entry.rgba.empty()) {
            copiesBytes_ -= entry.rgba.size();
            entry.rgba = {};
        }
    full_ = false;
    ++frame_;
}

void Atlas::startOver() {
    std::vector<std::pair<std::string, Entry>> kept;
    for (auto& [key, entry] : places_)
        if (entry.drawn == frame_ && !entry.rgba.empty()) kept.emplace_back(key, std::move(entry));
    empty();
    // In the order they lay, so they go on shelves as before, only closer.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        const SDL_Rect &ra = a.second.place.rect, &rb = b.second.place.rect;
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    for (auto& [key, entry] : kept) {
        SDL_Point at;
        if (!room(entry.width, entry.height, at) || !put(entry, at)) continue;
        copiesBytes_ += entry.rgba.size();
        places_.emplace(std::move(key), std::move(entry));
    }
}

void Atlas::empty() {
    places_.clear();
    copiesBytes_ = 0;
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

bool Atlas::put(Entry& entry, SDL_Point at) {
    const SDL_Rect where{at.x, at.y, entry.width, entry.height};
    if (SDL_UpdateTexture(texture_.get(), &where, entry.rgba.data(), entry.width * 4) != 0) return false;
    entry.place.rect = {where.x + kBorder, where.y + kBorder, entry.width - 2 * kBorder, entry.height - 2 * kBorder};
    return true;
}

const Atlas::Place* Atlas::insert(const std::string& key, const RgbaImage& image, Place extra,
                                  const std::shared_ptr<SDL_Renderer>& renderer, bool forNow) {
    if (!takes(image.width, image.height) || !texture(renderer)) return nullptr;
    Entry entry{extra, image.width + 2 * kBorder, image.height + 2 * kBorder, {}, 0};
    SDL_Point at;
    if (!room(entry.width, entry.height, at)) {
        full_ = full_ || forNow;
        return nullptr;
    }
    entry.rgba = framed(image, kBorder);
    if (!put(entry, at)) return nullptr;
    if (const auto old = places_.find(key); old != places_.end()) copiesBytes_ -= old->second.rgba.size();
    copiesBytes_ += entry.rgba.size();
    return &(places_[key] = std::move(entry)).place;
}

}  // namespace ml
