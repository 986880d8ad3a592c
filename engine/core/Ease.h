// Easing curves, by the classic formulas. Each maps 0 → 0 and 1 → 1 exactly.
#pragma once

#include <cmath>
#include <cstdint>

namespace ml {

enum class Ease : std::uint8_t { Linear, OutExpo, OutBack, OutBounce };

inline float outBounce(float t) {
    // n is d squared, so the arcs meet at 1: at t = 2/d the second gives 7.5625 · (0.5/2.75)² +
    // 0.75 = 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float applyEase(Ease e, float t) {
    if (t <= 0) return 0;
    // OutExpo needs this: its formula reaches only about 0.999 at t = 1.
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::OutBack: {
            // s sets the overshoot: the result peaks near 1.1 around t = 0.58, then falls back to
            // 1.
            constexpr float s = 1.70158f;
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutBounce: return outBounce(t);
    }
    return t;
}

}  // namespace ml
