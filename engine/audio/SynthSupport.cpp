/*
 * Reports rejected sound parameters by throwing, and turns rendered float channels into
 * interleaved 16-bit samples.
 */
#include "engine/audio/SynthSupport.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace ml::synth {

void require(bool ok, std::string_view what, std::string_view rule, double value) {
    if (ok) return;
    std::ostringstream message;
    message << what << ": " << rule << ", got " << value;
    throw std::invalid_argument(message.str());
}

std::vector<std::int16_t> toPcm(const std::vector<std::vector<float>>& channels, float volume) {
    const std::size_t frames = channels.empty() ? 0 : channels.front().size();
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float s : channel) peak = std::max(peak, std::abs(s));

    std::vector<std::int16_t> pcm(frames * channels.size());
    // A silent render stays silent rather than amplifying rounding noise.
    if (peak < 1e-9f) return pcm;
    // One scale for every channel keeps the stereo balance. With volume 0.5 and a peak of 2.0 it
    // is about 7290.7, so the loudest sample becomes 14581. The silence test above also keeps this
    // division away from zero.
    const float scale = volume * kPeakCeiling * 32767.0f / peak;
    for (std::size_t c = 0; c < channels.size(); ++c)
        for (std::size_t i = 0; i < frames; ++i)
            pcm[i * channels.size() + c] =
                static_cast<std::int16_t>(std::lround(channels[c][i] * scale));
    return pcm;
}

}  // namespace ml::synth
