// A sound ready to play: PCM in the device's own layout plus the mixer's handle on it. A clip
// made without a working mixer is the null clip; voices play it as silence.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct Mix_Chunk;

namespace ml {

class Clip {
public:
    Clip() = default;
    ~Clip();
    Clip(Clip&& other) noexcept;
    Clip& operator=(Clip&& other) noexcept;
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    bool isNull() const { return chunk_ == nullptr; }
    // Interleaved 16-bit samples at the device's rate and channel count; empty for the null clip.
    std::span<const std::int16_t> samples() const { return samples_; }

private:
    friend class AudioDevice;
    friend class Voice;
    // Wraps the samples in a mixer chunk without copying; the clip keeps them alive.
    explicit Clip(std::vector<std::int16_t> samples);
    void release();

    std::vector<std::int16_t> samples_;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace ml
