// Pieces shared by the tone and loop renderers: parameter checks and the final step from float
// channels to interleaved 16-bit PCM.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ml::synth {

constexpr double kTwoPi = 6.283185307179586;

// Peaks are scaled to volume × this, so even a full-volume clip keeps about 1 dB of headroom and
// a mixer summing a few clips rarely saturates.
constexpr float kPeakCeiling = 0.89f;

// Throws std::invalid_argument("<what>: <rule>, got <value>") unless ok.
void require(bool ok, std::string_view what, std::string_view rule, double value);

// Scales the one or two channels together so their peak is volume × kPeakCeiling and
// interleaves them; the channels are used up on the way.
std::vector<std::int16_t> toPcm(std::vector<std::vector<float>>&& channels, float volume);

}  // namespace ml::synth
