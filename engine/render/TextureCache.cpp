/*
 * Keeps a list ordered by use and a map from key to list position in step, with bytes_ as the sum
 * of the listed textures' sizes. Pointers and references handed out hold until their entry is
 * replaced, trimmed or cleared.
 */
#include "engine/render/TextureCache.h"

namespace ml {

const CachedTexture* TextureCache::find(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // splice moves the node itself, so the iterator stored in entries_ stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
}

const CachedTexture& TextureCache::insert(const std::string& key, CachedTexture value) {
    if (const auto it = entries_.find(key); it != entries_.end()) {
        bytes_ -= it->second->second.texture.bytes();
        order_.erase(it->second);
        entries_.erase(it);
    }
    bytes_ += value.texture.bytes();
    order_.emplace_front(key, std::move(value));
    entries_[key] = order_.begin();
    trim();
    return order_.front().second;
}

void TextureCache::clear() {
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

void TextureCache::trim() {
    // The newest entry always stays, even when it alone is over budget.
    while (order_.size() > 1 && (order_.size() > maxEntries_ || bytes_ > maxBytes_)) {
        bytes_ -= order_.back().second.texture.bytes();
        // The map goes first because the key lives in the node that pop_back destroys.
        entries_.erase(order_.back().first);
        order_.pop_back();
    }
}

}  // namespace ml
