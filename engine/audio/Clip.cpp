#include "engine/audio/Clip.h"

#include <SDL_mixer.h>

#include <utility>

namespace ml {

Clip::Clip(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {
    if (samples_.empty()) return;
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                               static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
    if (!chunk_) samples_.clear();
}

Clip::~Clip() { release(); }

// Moving a vector keeps its buffer, so the chunk's pointer into it stays valid.
Clip::Clip(Clip&& other) noexcept
    : samples_(std::move(other.samples_)), chunk_(std::exchange(other.chunk_, nullptr)) {}

Clip& Clip::operator=(Clip&& other) noexcept {
    if (this != &other) {
        release();
        samples_ = std::move(other.samples_);
        chunk_ = std::exchange(other.chunk_, nullptr);
    }
    return *this;
}

void Clip::release() {
    // The chunk does not own the samples (quick-loaded), so freeing it leaves them to the vector.
    if (chunk_) Mix_FreeChunk(std::exchange(chunk_, nullptr));
    samples_.clear();
}

}  // namespace ml
