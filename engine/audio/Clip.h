// A sound ready to play: PCM in the device's own layout, shared with the mixer channels playing
// it, so a clip dropped mid-sound never pulls the samples from under them. A clip made without a
// working device is the null clip; voices play it as silence.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ml {

class Clip {
public:
    Clip() = default;
    Clip(Clip&& other) noexcept = default;
    Clip& operator=(Clip&& other) noexcept = default;
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    bool isNull() const { return samples_ == nullptr; }
    // Interleaved 16-bit samples at the device's rate and channel count; empty for the null clip.
    std::span<const std::int16_t> samples() const {
        return samples_ ? std::span<const std::int16_t>(*samples_) : std::span<const std::int16_t>();
    }

private:
    friend class AudioDevice;
    friend class Voice;
    // No samples make the null clip.
    explicit Clip(std::vector<std::int16_t> samples);
    explicit Clip(std::shared_ptr<const std::vector<std::int16_t>> samples);

    std::shared_ptr<const std::vector<std::int16_t>> samples_;
};

}  // namespace ml
