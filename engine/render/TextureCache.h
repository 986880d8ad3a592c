// Drawn pictures (set text, emoji, shapes) by key, kept for as long as the screen shows them:
// a picture drawn this frame or the last always stays, so a screen is never made twice. Of the
// rest only the most recently drawn stay, within a small spare count and byte budget, for what
// comes back soon (a dialog reopened, a blink); the cache so holds what one screen needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/render/GpuTexture.h"

namespace ml {

struct CachedTexture {
    GpuTexture texture;
    // Where the picture sits relative to the thing it shows, in the picture's pixels; e.g. the
    // clear margin around set text.
    int pad = 0;
    int contentWidth = 0, contentHeight = 0;
    // For a picture made for one placement: where its top-left pixel goes, relative to the pixel
    // its anchor lands on.
    int originX = 0, originY = 0;
};

class TextureCache {
public:
    TextureCache(std::size_t spareEntries, std::size_t spareBytes)
        : spareEntries_(spareEntries), spareBytes_(spareBytes) {}

    // Null if absent; a hit counts as drawn this frame.
    const CachedTexture* find(const std::string& key);
    // Stays valid until the frame after next: pictures in use are never dropped.
    const CachedTexture& insert(const std::string& key, CachedTexture value);
    // A new frame begins: what was not drawn in the last one becomes spare.
    void nextFrame();
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    void clear();

private:
    struct Entry {
        std::string key;
        CachedTexture value;
        std::uint64_t drawn;  // the frame it was last drawn in
    };
    void trim();

    std::size_t spareEntries_, spareBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::list<Entry> order_;  // most recently drawn first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

}  // namespace ml
