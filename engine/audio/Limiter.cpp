#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace ml::audio_detail {

namespace {

constexpr double kReleaseSeconds = 0.08;  // long enough not to flutter on a low note's cycles

// The level a frame whose loudest sample is `peak` comes out at: itself up to the knee, then
// bending smoothly towards the ceiling.
float shaped(float peak) {
    if (peak <= Limiter::kKnee) return peak;
    constexpr float room = Limiter::kCeiling - Limiter::kKnee;
    return Limiter::kKnee + room * std::tanh((peak - Limiter::kKnee) / room);
}

}  // namespace

void Limiter::setRate(int sampleRate) {
    keep_ = static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * std::max(sampleRate, 1))));
}

void Limiter::process(std::span<float> frame) {
    gain_ = 1.0f - (1.0f - gain_) * keep_;
    float peak = 0.0f;
    for (float s : frame) peak = std::max(peak, std::abs(s));
    if (peak * gain_ > kKnee) gain_ = std::min(gain_, shaped(peak) / peak);
    if (gain_ == 1.0f) return;
    for (float& s : frame) s *= gain_;
}

void Limiter::recover(std::size_t frames) {
    gain_ = 1.0f - (1.0f - gain_) * static_cast<float>(std::pow(keep_, static_cast<double>(frames)));
}

}  // namespace ml::audio_detail
