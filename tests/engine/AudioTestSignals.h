// Measurements for audio tests: listening by numbers. Shared by the engine's synthesis tests
// and the game's sound bank tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace ml::testsignals {

inline constexpr double kFullScale = 32767.0;

// One channel of interleaved PCM, as floats in [-1, 1].
inline std::vector<double> channel(std::span<const std::int16_t> pcm, int channels, int which) {
    std::vector<double> out;
    out.reserve(pcm.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = static_cast<std::size_t>(which); i < pcm.size();
         i += static_cast<std::size_t>(channels))
        out.push_back(pcm[i] / kFullScale);
    return out;
}

inline std::vector<double> mono(std::span<const std::int16_t> pcm, int channels) {
    std::vector<double> out = channel(pcm, channels, 0);
    for (int c = 1; c < channels; ++c) {
        const std::vector<double> other = channel(pcm, channels, c);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += other[i];
    }
    for (double& s : out) s /= channels;
    return out;
}

inline int peak(std::span<const std::int16_t> pcm) {
    int p = 0;
    for (std::int16_t s : pcm) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

inline double rms(std::span<const double> x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (double s : x) sum += s * s;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// The biggest jump between neighbouring samples: a click shows up as an outlier here.
inline double largestStep(std::span<const double> x) {
    double step = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, std::abs(x[i] - x[i - 1]));
    return step;
}

// A loop's seam is as smooth as the rest when the jump from its last sample back to its first is
// no bigger than the biggest jump between neighbours inside it.
inline bool joinsSmoothly(std::span<const double> loop) {
    return !loop.empty() && std::abs(loop.front() - loop.back()) <= largestStep(loop);
}

// Mean magnitude spectrum of Hann-windowed frames (bins 0 … frame/2), summed over the span.
inline std::vector<double> spectrum(std::span<const double> x, int frame) {
    const auto n = static_cast<std::size_t>(frame);
    const std::size_t bins = n / 2 + 1;
    std::vector<double> cosines(n), sines(n), window(n);
    const double twoPi = 6.283185307179586;
    for (std::size_t i = 0; i < n; ++i) {
        cosines[i] = std::cos(twoPi * i / n);
        sines[i] = std::sin(twoPi * i / n);
        window[i] = 0.5 - 0.5 * std::cos(twoPi * i / n);
    }
    std::vector<double> magnitude(bins, 0.0), windowed(n);
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        for (std::size_t i = 0; i < n; ++i) windowed[i] = x[start + i] * window[i];
        for (std::size_t k = 0; k < bins; ++k) {
            double re = 0.0, im = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t j = (k * i) % n;
                re += windowed[i] * cosines[j];
                im -= windowed[i] * sines[j];
            }
            magnitude[k] += std::sqrt(re * re + im * im);
        }
    }
    return magnitude;
}

// Where the spectrum's weight lies, in Hz: a brightness measure that works for noise too.
inline double centroidHz(std::span<const double> x, int sampleRate, int frame = 512) {
    const std::vector<double> m = spectrum(x, frame);
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < m.size(); ++k) {
        weighted += m[k] * static_cast<double>(k) * sampleRate / frame;
        total += m[k];
    }
    return total > 0 ? weighted / total : 0.0;
}

// The strongest frequency, in Hz, to the frame's resolution.
inline double dominantHz(std::span<const double> x, int sampleRate, int frame = 4096) {
    const std::vector<double> m = spectrum(x, frame);
    const auto best = std::max_element(m.begin() + 1, m.end()) - m.begin();
    return static_cast<double>(best) * sampleRate / frame;
}

// Loudness as a listener's meter gives it, in LUFS: K-weighted (a high-pass at 38 Hz and a
// +4 dB shelf above 1.5 kHz), summed over the speakers, taken over the loudest 400 ms (the
// momentary window) or the whole sound when it is shorter. A mono clip plays on both speakers.
inline double loudnessLufs(std::span<const std::int16_t> pcm, int channels, int sampleRate) {
    struct Biquad {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    const double twoPi = 6.283185307179586;
    auto shelf = [&] {
        const double a = std::pow(10.0, 4.0 / 40), w = twoPi * 1500 / sampleRate;
        const double alpha = std::sin(w) / (2 * (1 / std::sqrt(2.0))), c = std::cos(w), r = 2 * std::sqrt(a) * alpha;
        const double a0 = (a + 1) - (a - 1) * c + r;
        return Biquad{a * ((a + 1) + (a - 1) * c + r) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                      a * ((a + 1) + (a - 1) * c - r) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                      ((a + 1) - (a - 1) * c - r) / a0};
    };
    auto highPass = [&] {
        const double w = twoPi * 38 / sampleRate, alpha = std::sin(w) / (2 * 0.5), c = std::cos(w);
        const double a0 = 1 + alpha;
        return Biquad{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    };
    const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
    std::vector<double> power(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        Biquad first = shelf(), second = highPass();
        const std::vector<double> x = channel(pcm, channels, c);
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = second(first(x[i]));
            power[i] += y * y * (channels == 1 ? 2 : 1);
        }
    }
    const std::size_t window = std::min(frames, static_cast<std::size_t>(0.4 * sampleRate));
    if (window == 0) return -200;
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        sum += power[i];
        if (i >= window) sum -= power[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    return loudest > 0 ? -0.691 + 10 * std::log10(loudest) : -200;
}

inline std::span<const double> part(const std::vector<double>& x, double from, double to) {
    const auto a = static_cast<std::size_t>(from * static_cast<double>(x.size()));
    const auto b = static_cast<std::size_t>(to * static_cast<double>(x.size()));
    return std::span<const double>(x).subspan(a, b - a);
}

}  // namespace ml::testsignals
