/*
 * Lookups and inserts put their entry at the list's front, stamped with the current frame, so
 * trimming can walk from the back and stop at the first picture still in use.
 */
#include "engine/render/TextureCache.h"

namespace ml {

const CachedTexture* TextureCache::find(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Splicing keeps the map's iterator valid.
    order_.splice(order_.begin(), order_, it->second);
    it->second->drawn = frame_;
    return &it->second->value;
}

const CachedTexture& TextureCache::insert(const std::string& key, CachedTexture value) {
    if (const auto it = entries_.find(key); it != entries_.end()) {
        bytes_ -= it->second->value.texture.bytes();
        order_.erase(it->second);
        entries_.erase(it);
    }
    bytes_ += value.texture.bytes();
    order_.push_front({key, std::move(value), frame_});
    entries_[key] = order_.begin();
    trim();
    return order_.front().value;
}

void TextureCache::nextFrame() {
    ++frame_;
    trim();
}

void TextureCache::clear() {
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

void TextureCache::trim() {
    if (order_.size() <= spareEntries_ && bytes_ <= spareBytes_) return;
    // The spare pictures are the list's tail, oldest last.
    std::size_t spareCount = 0, spareBytes = 0;
    // With frame_ at 5, drawn 3 is spare and 4 stays; frame_ - 1 would wrap at frame 0.
    for (auto it = order_.rbegin(); it != order_.rend() && it->drawn + 1 < frame_; ++it) {
        ++spareCount;
        spareBytes += it->value.texture.bytes();
    }
    // Ends at the latest when no spares remain, since both totals are then zero.
    while (spareCount > spareEntries_ || spareBytes > spareBytes_) {
        const std::size_t b = order_.back().value.texture.bytes();
        bytes_ -= b;
        spareBytes -= b;
        --spareCount;
        // The key lives in the list node, so the map entry goes first.
        entries_.erase(order_.back().key);
        order_.pop_back();
    }
}

}  // namespace ml
