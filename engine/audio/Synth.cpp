#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SynthSupport.h"

namespace ml {
namespace {

using synth::kTwoPi;
using synth::require;

// A note that starts at full level, or a clip cut off mid-wave, clicks; every edge gets at least
// this much ramp.
constexpr double kMinRampSeconds = 0.002;
constexpr std::size_t kMaxNotes = 4;

void validate(const ToneParams& p, int sampleRate) {
    require(sampleRate >= 8000 && sampleRate <= 192000, "tone", "sample rate must be 8000 … 192000 Hz",
            sampleRate);
    const double nyquist = sampleRate / 2.0;
    require(p.duration >= 0.001 && p.duration <= 60, "tone",
            "duration must be in [0.001, 60] seconds", p.duration);
    require(p.volume > 0 && p.volume <= 1, "tone", "volume must be in (0, 1]", p.volume);
    require(p.channels == 1 || p.channels == 2, "tone", "channels must be 1 or 2", p.channels);
    require(p.notes.size() <= kMaxNotes, "tone", "at most 4 notes", p.notes.size());

    const Envelope& e = p.envelope;
    require(e.attack >= 0, "tone envelope", "attack must not be negative", e.attack);
    require(e.decay >= 0, "tone envelope", "decay must not be negative", e.decay);
    require(e.sustain >= 0 && e.sustain <= 1, "tone envelope", "sustain must be in [0, 1]",
            e.sustain);
    require(e.release >= 0 && e.release <= p.duration, "tone envelope",
            "release must be in [0, duration]", e.release);

    require(p.vibrato.rate >= 0, "tone vibrato", "rate must not be negative", p.vibrato.rate);
    require(p.vibrato.depth >= 0 && p.vibrato.depth < 0.5, "tone vibrato",
            "depth must be in [0, 0.5)", p.vibrato.depth);

    double highestRatio = 1.0;
    for (const Note& n : p.notes) {
        require(n.ratio > 0, "tone note", "ratio must be positive", n.ratio);
        require(n.at >= 0 && n.at < p.duration, "tone note", "start must be in [0, duration)",
                n.at);
        require(n.pan >= -1 && n.pan <= 1, "tone note", "pan must be in [-1, 1]", n.pan);
        highestRatio = std::max(highestRatio, static_cast<double>(n.ratio));
    }
    if (p.waveform != Waveform::Noise) {
        require(p.startHz > 0 && p.startHz < nyquist, "tone", "start pitch must be in (0, rate/2) Hz",
                p.startHz);
        require(p.endHz > 0 && p.endHz < nyquist, "tone", "end pitch must be in (0, rate/2) Hz",
                p.endHz);
        const double highest =
            std::max(p.startHz, p.endHz) * highestRatio * (1 + p.vibrato.depth);
        require(highest < nyquist, "tone", "highest note pitch must stay below rate/2 Hz", highest);
    }

    const Filter& f = p.filter;
    if (f.kind != FilterKind::None) {
        require(f.startHz > 0 && f.startHz < nyquist, "tone filter",
                "start cutoff must be in (0, rate/2) Hz", f.startHz);
        require(f.endHz > 0 && f.endHz < nyquist, "tone filter",
                "end cutoff must be in (0, rate/2) Hz", f.endHz);
        require(f.q > 0 && f.q <= 50, "tone filter", "q must be in (0, 50]", f.q);
    }
}

// xorshift32: tiny, fast and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483648.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

// Softens the jumps of a naive square so high notes do not alias into harsh whistles.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double oscillate(Waveform wave, double phase, double step, Noise& noise) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(kTwoPi * phase);
    case Waveform::Triangle: {
        // Shifted a quarter cycle so the wave, like the sine, starts at zero.
        const double x = phase + 0.25 - std::floor(phase + 0.25);
        return 4.0 * std::abs(x - 0.5) - 1.0;
    }
    case Waveform::Square: {
        const double half = phase + 0.5 - std::floor(phase + 0.5);
        return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(half, step);
    }
    case Waveform::Noise:
        return noise.next();
    }
    return 0.0;
}

// The envelope one sample after another. Past the attack it falls towards the sustain level by
// the same factor every sample, so no sample pays for an exponential.
class EnvelopeCurve {
public:
    EnvelopeCurve(const Envelope& e, int sampleRate)
        : attackFrames_(std::max(static_cast<double>(e.attack), kMinRampSeconds) * sampleRate),
          sustain_(e.sustain),
          // exp(-4.6) ≈ 1 %: the decay time is when the level has all but reached the sustain level.
          fall_(e.decay > 0 ? std::exp(-4.6 / (e.decay * sampleRate)) : 0.0) {}

    double next() {
        const double n = static_cast<double>(frame_++);
        if (n < attackFrames_) return n / attackFrames_;
        if (fall_ == 0.0) return sustain_;
        // Where the first sample past the attack lies between two samples.
        if (excess_ < 0.0) excess_ = std::pow(fall_, n - attackFrames_);
        const double level = sustain_ + (1.0 - sustain_) * excess_;
        excess_ *= fall_;
        return level;
    }

private:
    double attackFrames_;
    double sustain_;
    double fall_;
    double excess_ = -1.0;  // share of the peak above the sustain level; unknown until used
    std::size_t frame_ = 0;
};

// Exponential glide, so a rise of an octave sounds even from start to end: the same factor every
// sample. Most sounds hold their pitch and skip the power.
class Glide {
public:
    Glide(double from, double to, double frames, double startFrame)
        : value_(from), step_(from == to ? 1.0 : std::pow(to / from, 1.0 / frames)) {
        if (step_ != 1.0) value_ *= std::pow(step_, startFrame);
    }
    double next() {
        const double v = value_;
        value_ *= step_;
        return v;
    }

private:
    double value_;
    double step_;
};

void renderNote(const ToneParams& p, const Note& note, int sampleRate, Noise& noise,
                std::vector<std::vector<float>>& out) {
    const std::size_t frames = out.front().size();
    const auto first = static_cast<std::size_t>(std::lround(note.at * sampleRate));
    // Equal-power pan: a centred note is as loud as one hard to the side.
    const double angle = (note.pan + 1.0) * kTwoPi / 8.0;
    const double gainLeft = std::cos(angle), gainRight = std::sin(angle);
    Glide pitch(p.startHz * note.ratio, p.endHz * note.ratio, p.duration * sampleRate,
                static_cast<double>(first));
    EnvelopeCurve envelope(p.envelope, sampleRate);
    const double vibratoStep = kTwoPi * p.vibrato.rate / sampleRate;

    double phase = 0.0;
    for (std::size_t i = first; i < frames; ++i) {
        const double wobble =
            p.vibrato.depth == 0 ? 1.0 : 1.0 + p.vibrato.depth * std::sin(vibratoStep * static_cast<double>(i));
        const double step = pitch.next() * wobble / sampleRate;
        const double s = oscillate(p.waveform, phase, step, noise) * envelope.next();
        phase += step;
        if (phase >= 1.0) phase -= std::floor(phase);
        if (out.size() == 1) {
            out[0][i] += static_cast<float>(s);
        } else {
            out[0][i] += static_cast<float>(s * gainLeft);
            out[1][i] += static_cast<float>(s * gainRight);
        }
    }
}

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps, right up to
// the top of the band.
class StateVariableFilter {
public:
    struct Out {
        double low, band;
    };
    Out process(double in, double g, double k) {
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1};
    }

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

void applyFilter(const Filter& f, int sampleRate, std::vector<float>& samples) {
    if (f.kind == FilterKind::None) return;
    const double k = 1.0 / f.q;
    // A single band-pass stage lets noise hiss through its gentle skirts; two make a whoosh.
    StateVariableFilter first, second;
    const double last = std::max<double>(1.0, static_cast<double>(samples.size() - 1));
    Glide cutoff(f.startHz, f.endHz, last, 0.0);
    auto gain = [&] { return std::tan(kTwoPi / 2.0 * cutoff.next() / sampleRate); };
    const bool sweeps = f.startHz != f.endHz;
    const double steady = sweeps ? 0.0 : gain();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double g = sweeps ? gain() : steady;
        const StateVariableFilter::Out out = first.process(samples[i], g, k);
        samples[i] = static_cast<float>(f.kind == FilterKind::LowPass
                                            ? out.low
                                            : second.process(out.band, g, k).band);
    }
}

void fadeOut(double releaseSeconds, int sampleRate, std::vector<float>& samples) {
    const double seconds = std::max(releaseSeconds, kMinRampSeconds);
    const std::size_t ramp =
        std::min(samples.size(), static_cast<std::size_t>(std::lround(seconds * sampleRate)));
    if (ramp == 0) return;
    const std::size_t begin = samples.size() - ramp;
    for (std::size_t i = begin; i < samples.size(); ++i)
        samples[i] *= static_cast<float>(samples.size() - 1 - i) / static_cast<float>(ramp);
}

}  // namespace

std::vector<std::int16_t> synthesize(const ToneParams& params, int sampleRate,
                                     const std::atomic<bool>* stop) {
    validate(params, sampleRate);
    const auto frames = static_cast<std::size_t>(std::lround(params.duration * sampleRate));
    std::vector<std::vector<float>> channels(static_cast<std::size_t>(params.channels),
                                             std::vector<float>(frames));
    const std::vector<Note> notes = params.notes.empty() ? std::vector<Note>{Note{}} : params.notes;
    Noise noise(params.seed);
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    for (const Note& note : notes) {
        if (stopped()) return {};
        renderNote(params, note, sampleRate, noise, channels);
    }
    for (auto& channel : channels) {
        applyFilter(params.filter, sampleRate, channel);
        fadeOut(params.envelope.release, sampleRate, channel);
    }
    return synth::toPcm(std::move(channels), params.volume);
}

}  // namespace ml
