// The last stage of the mix: keeps the sum of many voices inside 16 bits without the flat tops
// and hard corners of clipping. Below the knee the sum passes untouched. Above it the level is
// turned down at once for the loudest frame, the more gently the harder it is pushed, so no
// frame ever reaches full scale; then the level comes back slowly, with no step of its own.
#pragma once

#include <cstddef>
#include <span>

namespace ml::audio_detail {

class Limiter {
public:
    static constexpr float kKnee = 0.7f * 32767.0f;     // about -3 dBFS
    static constexpr float kCeiling = 0.95f * 32767.0f;  // about -0.4 dBFS, never passed

    explicit Limiter(int sampleRate = 44100) { setRate(sampleRate); }
    void setRate(int sampleRate);

    // Scales one interleaved frame in place.
    void process(std::span<float> frame);
    // Lets the level come back as `frames` quiet frames would.
    void recover(std::size_t frames);
    float gain() const { return gain_; }

private:
    float gain_ = 1.0f;
    float keep_ = 0.0f;  // the share of the reduction still there one frame later
};

}  // namespace ml::audio_detail
