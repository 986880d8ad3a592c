/*
 * Takes over or shares PCM, leaving the pointer null for missing or empty data, so a non-null clip
 * has samples.
 */
#include "engine/audio/Clip.h"

#include <utility>

namespace ml {

Clip::Clip(std::vector<std::int16_t> samples) {
    if (!samples.empty()) samples_ = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

Clip::Clip(std::shared_ptr<const std::vector<std::int16_t>> samples) {
    if (samples && !samples->empty()) samples_ = std::move(samples);
}

}  // namespace ml
