#include "engine/audio/SynthSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace ml::synth {

void require(bool ok, std::string_view what, std::string_view rule, double value) {
    if (ok) return;
    std::ostringstream message;
    message << what << ": " << rule << ", got " << value;
    throw std::invalid_argument(message.str());
}

std::vector<std::int16_t> toPcm(std::vector<std::vector<float>>&& channels, float volume) {
    const std::size_t count = channels.size();
    require(count <= 2, "pcm", "channels must be 1 or 2", static_cast<double>(count));
    const std::size_t frames = count == 0 ? 0 : channels.front().size();
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float s : channel) peak = std::max(peak, std::abs(s));
    // A silent render stays silent rather than amplifying rounding noise.
    if (peak < 1e-9f) {
        channels.clear();
        return std::vector<std::int16_t>(frames * count);
    }

    // A frame's 16-bit samples take no more room than its first channel's float did, so they
    // are written over it as it is read; the other channel goes before the PCM is copied out.
    // A music loop so needs at most the room of its floats (tens of megabytes), not that and
    // its PCM besides.
    const float scale = volume * kPeakCeiling * 32767.0f / peak;
    auto* packed = reinterpret_cast<unsigned char*>(channels.front().data());
    for (std::size_t i = 0; i < frames; ++i) {
        std::int16_t frame[2];
        for (std::size_t c = 0; c < count; ++c) frame[c] = static_cast<std::int16_t>(std::lround(channels[c][i] * scale));
        std::memcpy(packed + i * count * sizeof(std::int16_t), frame, count * sizeof(std::int16_t));
    }
    if (count > 1) std::vector<float>().swap(channels.back());
    std::vector<std::int16_t> pcm(frames * count);
    std::memcpy(pcm.data(), packed, pcm.size() * sizeof(std::int16_t));
    channels.clear();
    return pcm;
}

}  // namespace ml::synth
