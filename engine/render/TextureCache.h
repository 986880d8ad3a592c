// Recently drawn pictures (set text, emoji) by key, so a string drawn every frame is made once.
// The least recently used go first when either the count or the byte budget is exceeded.
#pragma once

#include <cstddef>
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
    TextureCache(std::size_t maxEntries, std::size_t maxBytes)
        : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

    // Null if absent; a hit becomes the most recently used.
    const CachedTexture* find(const std::string& key);
    const CachedTexture& insert(const std::string& key, CachedTexture value);
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    void clear();

private:
    using Entry = std::pair<std::string, CachedTexture>;
    void trim();

    std::size_t maxEntries_, maxBytes_;
    std::size_t bytes_ = 0;
    std::list<Entry> order_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

}  // namespace ml
