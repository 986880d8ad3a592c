// How well one colour reads against another, by the usual relative-luminance measure: from 1
// (the same) to 21 (black on white). Alpha is ignored; blend first where it matters.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace ml {

inline float relativeLuminance(Color c) {
    auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

inline float contrastRatio(Color a, Color b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace ml
