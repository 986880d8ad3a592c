// The music loop is rendered on a circle: every sound is written at its place modulo the loop's
// length, so a tail that rings past the end lands at the start, exactly where the repeat will
// need it. That is what makes the seam inaudible.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthSupport.h"

namespace ml {
namespace {

using synth::kTwoPi;
using synth::require;

constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};
constexpr int kHighestDegree = 15;
constexpr double kPadDetune = 0.002;        // the two halves of a pad note beat slowly: warmth
constexpr double kPadFadeSeconds = 1.2;     // neighbouring chords cross-fade over this
constexpr double kPluckAttackSeconds = 0.005;
constexpr double kPluckTailSeconds = 0.02;  // the last, inaudible bit of a pluck fades to zero
constexpr double kPluckRingTimes = 6.0;     // a pluck sounds for this many decay times
constexpr double kArpeggioPan = 0.3;

double semitones(double hz, double steps) { return hz * std::pow(2.0, steps / 12.0); }

double degreeHz(double rootHz, int degree) {
    return semitones(rootHz * 2.0, kPentatonic[degree % 5] + 12 * (degree / 5));
}

int totalSteps(const LoopParams& p) {
    return static_cast<int>(p.chords.size()) * p.beatsPerChord * p.stepsPerBeat;
}

void validate(const LoopParams& p, int sampleRate) {
    require(sampleRate >= 8000 && sampleRate <= 192000, "music loop",
            "sample rate must be 8000 … 192000 Hz", sampleRate);
    require(p.beatsPerMinute >= 20 && p.beatsPerMinute <= 300, "music loop",
            "tempo must be 20 … 300 beats per minute", p.beatsPerMinute);
    require(p.beatsPerChord >= 1, "music loop", "beats per chord must be at least 1",
            p.beatsPerChord);
    require(p.stepsPerBeat >= 1, "music loop", "steps per beat must be at least 1",
            p.stepsPerBeat);
    require(!p.chords.empty(), "music loop", "needs at least one chord", 0);
    const double seconds = 60.0 / p.beatsPerMinute * p.beatsPerChord * p.chords.size();
    require(seconds <= 60, "music loop", "must last at most 60 seconds", seconds);
    require(p.rootHz >= 20 && degreeHz(p.rootHz, kHighestDegree) < sampleRate / 2.0, "music loop",
            "root must be at least 20 Hz and its highest arpeggio note below rate/2", p.rootHz);
    for (const auto& chord : p.chords) {
        require(!chord.empty(), "music loop chord", "needs at least one note", 0);
        for (int step : chord)
            require(step >= -24 && step <= 24, "music loop chord",
                    "notes must lie within two octaves of the root", step);
    }
    require(!p.arpeggio.empty() && totalSteps(p) % static_cast<int>(p.arpeggio.size()) == 0,
            "music loop", "arpeggio length must divide the loop's steps", p.arpeggio.size());
    for (int degree : p.arpeggio)
        require(degree >= -1 && degree <= kHighestDegree, "music loop arpeggio",
                "degrees must be -1 (rest) … 15", degree);
    require(p.noteDecay > 0 && p.noteDecay <= 4, "music loop", "note decay must be in (0, 4] seconds",
            p.noteDecay);
    require(p.padLevel >= 0 && p.arpeggioLevel >= 0 && p.padLevel + p.arpeggioLevel > 0,
            "music loop", "layer levels must not be negative and not both zero",
            p.padLevel + p.arpeggioLevel);
    require(p.volume > 0 && p.volume <= 1, "music loop", "volume must be in (0, 1]", p.volume);
    require(p.channels == 1 || p.channels == 2, "music loop", "channels must be 1 or 2",
            p.channels);
}

// Where a sound goes on the loop's circle: from its first frame on, wrapping at the end, panned
// equal-power in stereo. The gains are worked out once per sound, not per sample.
class Circle {
public:
    explicit Circle(std::vector<std::vector<float>>& channels) : channels_(channels) {}

    class Writer {
    public:
        void add(double sample) {
            if (right_) {
                left_[at_] += static_cast<float>(sample * gainLeft_);
                right_[at_] += static_cast<float>(sample * gainRight_);
            } else {
                left_[at_] += static_cast<float>(sample);
            }
            if (++at_ == size_) at_ = 0;
        }

    private:
        friend class Circle;
        float* left_;
        float* right_;
        std::size_t size_, at_;
        double gainLeft_, gainRight_;
    };

    Writer from(long long frame, double pan) {
        Writer w;
        w.size_ = channels_.front().size();
        const auto n = static_cast<long long>(w.size_);
        w.at_ = static_cast<std::size_t>(((frame % n) + n) % n);
        w.left_ = channels_[0].data();
        w.right_ = channels_.size() > 1 ? channels_[1].data() : nullptr;
        const double angle = (pan + 1.0) * kTwoPi / 8.0;
        w.gainLeft_ = std::cos(angle);
        w.gainRight_ = std::sin(angle);
        return w;
    }

private:
    std::vector<std::vector<float>>& channels_;
};

// sin(2π · phase) for a phase that grows by the same step every sample, by turning a unit
// vector instead of calling sin each time: the same wave, many times cheaper.
class Sine {
public:
    explicit Sine(double step) : turnCos_(std::cos(kTwoPi * step)), turnSin_(std::sin(kTwoPi * step)) {}
    double sin() const { return sin_; }
    double cos() const { return cos_; }
    void advance() {
        const double s = sin_ * turnCos_ + cos_ * turnSin_;
        cos_ = cos_ * turnCos_ - sin_ * turnSin_;
        sin_ = s;
    }

private:
    double turnCos_, turnSin_;
    double sin_ = 0.0, cos_ = 1.0;
};

// Raised-cosine edges: smooth at both ends, and two overlapping fades sum to a steady level.
double fadeGain(double t, double length, double fade) {
    if (t < fade) return 0.5 - 0.5 * std::cos(kTwoPi / 2.0 * t / fade);
    if (t > length - fade) return 0.5 - 0.5 * std::cos(kTwoPi / 2.0 * (length - t) / fade);
    return 1.0;
}

// Gives up between two notes once `stopped` says so.
template <class Stopped>
void renderPad(const std::vector<int>& chord, double rootHz, double start, double bar,
               double level, int sampleRate, Circle& circle, Stopped stopped) {
    const double fade = std::min(kPadFadeSeconds, bar / 2.0);
    const double length = bar + fade;
    const auto first = std::lround((start - fade / 2.0) * sampleRate);
    const auto frames = std::lround(length * sampleRate);
    const double noteLevel = level / static_cast<double>(chord.size());
    // Every note of the chord shares one fade.
    std::vector<double> gain(static_cast<std::size_t>(frames));
    for (long f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / sampleRate;
        gain[static_cast<std::size_t>(f)] = noteLevel * 0.5 * fadeGain(t, length, fade);
    }
    for (int step : chord) {
        if (stopped()) return;
        const double hz = semitones(rootHz, step);
        // The detuned pair is split across the field, so the chord breathes in stereo.
        for (const double side : {-1.0, 1.0}) {
            Sine wave(hz * (1.0 + side * kPadDetune) / sampleRate);
            Circle::Writer out = circle.from(first, 0.6 * side);
            for (const double g : gain) {
                out.add(wave.sin() * g);
                wave.advance();
            }
        }
    }
}

void renderPluck(double hz, double start, double decay, double level, double pan, int sampleRate,
                 Circle& circle) {
    const double length = kPluckRingTimes * decay + kPluckTailSeconds;
    const auto frames = std::lround(length * sampleRate);
    Sine wave(hz / sampleRate);
    // exp(-t / decay), one sample further each time.
    const double fall = std::exp(-1.0 / (decay * sampleRate));
    double ring = 1.0;
    Circle::Writer out = circle.from(std::lround(start * sampleRate), pan);
    for (long f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / sampleRate;
        const double rise = std::min(1.0, t / kPluckAttackSeconds);
        const double tail = std::min(1.0, (length - t) / kPluckTailSeconds);
        // The octave partial dies away twice as fast, as on a plucked string.
        const double octave = 2.0 * wave.sin() * wave.cos();
        const double body = wave.sin() * ring + 0.25 * octave * ring * ring;
        out.add(level * rise * tail * body);
        wave.advance();
        ring *= fall;
    }
}

}  // namespace

struct LoopSynth::State {
    State(const LoopParams& p, int rate)
        : params(p), sampleRate(rate), beat(60.0 / p.beatsPerMinute), bar(beat * p.beatsPerChord),
          frames(static_cast<std::size_t>(std::lround(bar * p.chords.size() * rate))),
          channels(static_cast<std::size_t>(p.channels)), circle(channels) {
        for (std::vector<float>& channel : channels) channel.reserve(frames);
    }

    const LoopParams params;
    const int sampleRate;
    const double beat, bar;
    const std::size_t frames;
    std::vector<std::vector<float>> channels;  // reserved; cleared by the first piece
    Circle circle;
    std::size_t piece = 0;  // the chords' pads first, then one bar of plucks each
    bool stopped = false;
};

LoopSynth::LoopSynth(const LoopParams& params, int sampleRate) {
    validate(params, sampleRate);
    state_ = std::make_unique<State>(params, sampleRate);
}

LoopSynth::~LoopSynth() = default;

bool LoopSynth::finished() const { return !state_->stopped && state_->piece == 2 * state_->params.chords.size(); }

bool LoopSynth::renderNext(const std::atomic<bool>* stop) {
    State& s = *state_;
    const LoopParams& p = s.params;
    auto stopped = [&s, stop] { return s.stopped = s.stopped || (stop && stop->load(std::memory_order_relaxed)); };
    const std::size_t bars = p.chords.size();
    if (stopped() || s.piece >= 2 * bars) return false;
    // Cleared here rather than when made, a second at a time with a look at `stop` between: a
    // run that ends before its music is needed does not wait for tens of megabytes of zeros.
    for (std::vector<float>& channel : s.channels)
        while (channel.size() < s.frames) {
            if (stopped()) return false;
            channel.resize(std::min(s.frames, channel.size() + static_cast<std::size_t>(s.sampleRate)));
        }
    if (s.piece < bars) {
        renderPad(p.chords[s.piece], p.rootHz, s.bar * s.piece, s.bar, p.padLevel, s.sampleRate, s.circle, stopped);
    } else {
        const double stepSeconds = s.beat / p.stepsPerBeat;
        const int perBar = p.beatsPerChord * p.stepsPerBeat;
        const int first = static_cast<int>(s.piece - bars) * perBar;
        for (int step = first; step < first + perBar; ++step) {
            const int degree = p.arpeggio[step % p.arpeggio.size()];
            if (degree < 0) continue;
            if (stopped()) return false;
            const double pan = step % 2 == 0 ? -kArpeggioPan : kArpeggioPan;
            renderPluck(degreeHz(p.rootHz, degree), stepSeconds * step, p.noteDecay, p.arpeggioLevel, pan,
                        s.sampleRate, s.circle);
        }
    }
    if (stopped()) return false;
    ++s.piece;
    return s.piece < 2 * bars;
}

std::vector<std::int16_t> LoopSynth::take() {
    return finished() ? synth::toPcm(std::move(state_->channels), state_->params.volume) : std::vector<std::int16_t>{};
}

std::vector<std::int16_t> synthesizeLoop(const LoopParams& params, int sampleRate,
                                         const std::atomic<bool>* stop) {
    LoopSynth loop(params, sampleRate);
    while (loop.renderNext(stop)) {
    }
    return loop.take();
}

}  // namespace ml
