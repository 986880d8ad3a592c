/*
 * Renders short tones with synthesize and judges the PCM by measurement, not by stored sample
 * data: its length, peak, silent edges, pitch, panning and spectrum. A typical test starts from
 * sine or varietyOfTones, changes a few fields, renders, and turns the result into doubles with
 * mono or channel; part then cuts out a window by fractions of the clip, and a meter such as rms,
 * zeroCrossingHz or dominantHz reads it. The packing step, synth::toPcm, is also called directly
 * with hand-made channels. Rejected input is tested by spoiling a valid tone and searching the
 * exception's message. The tests share constants and helpers but no mutable state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthSupport.h"
#include "tests/engine/AudioTestSignals.h"

using namespace ml;
using namespace ml::testsignals;

namespace {

constexpr int kRate = 44100;

// Sets only pitch and length, so the waveform, envelope, volume and channel count come from
// ToneParams' own defaults. Tests that depend on another field set it themselves.
ToneParams sine(float startHz, float endHz, float duration) {
    return {.startHz = startHz, .endHz = endHz, .duration = duration};
}

// A spread of tones that stress different paths: every waveform, full volume, sharp edges,
// stacked notes, a resonant sweep, stereo.
struct NamedTone {
    // Goes into SCOPED_TRACE, so a failure inside a loop over the tones says which one broke.
    const char* name;
    ToneParams params;
};

// Order matters: the repeatability test takes element 2, the four stacked notes, by index. Add new
// tones at the end, or adjust that index.
std::vector<NamedTone> varietyOfTones() {
    return {
        {"sine", sine(440, 440, 0.2f)},
        {"instant edges at full volume",
         {.waveform = Waveform::Square, .startHz = 220, .endHz = 220,
          .envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0},
          .duration = 0.1f, .volume = 1.0f}},
        {"four stacked notes",
         {.waveform = Waveform::Triangle, .startHz = 600, .endHz = 600,
          .notes = {{1, 0}, {1.25f, 0.02f}, {1.5f, 0.04f}, {2, 0.06f}},
          .envelope = {.attack = 0, .decay = 0.1f, .sustain = 0.8f, .release = 0},
          .duration = 0.3f, .volume = 1.0f}},
        {"resonant noise sweep",
         {.waveform = Waveform::Noise, .duration = 0.3f, .volume = 1.0f,
          .filter = {.kind = FilterKind::BandPass, .startHz = 200, .endHz = 8000, .q = 20}}},
        {"stereo with vibrato and low-pass",
         {.waveform = Waveform::Square, .startHz = 110, .endHz = 90,
          .notes = {{1, 0, -1}, {1.5f, 0.05f, 1}}, .duration = 0.25f,
          .vibrato = {.rate = 6, .depth = 0.05f},
          .filter = {.kind = FilterKind::LowPass, .startHz = 3000, .endHz = 300, .q = 5},
          .channels = 2}},
    };
}

// Largest magnitude in the span, whatever its sign; an empty span gives 0.
double loudest(std::span<const double> x) {
    double m = 0.0;
    for (double s : x) m = std::max(m, std::abs(s));
    return m;
}

// A cycle crosses zero twice, so half the crossings divided by the span's length in seconds is the
// frequency. One crossing more or less shifts the result by rate / (2 · size): 10 Hz for a 0.05 s
// window, which is why callers leave wide tolerances. Zero counts as positive, and the span must
// not be empty, as its size is the divisor.
double zeroCrossingHz(std::span<const double> x, int sampleRate) {
    int crossings = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if ((x[i - 1] < 0) != (x[i] < 0)) ++crossings;
    return crossings / 2.0 * sampleRate / static_cast<double>(x.size());
}

// The samples are packed over the floats they come from as they are read: every frame must
// still come out whole and in order, mono and stereo.
TEST(AudioSynth, PcmInterleavesTheChannelsScaledTogether) {
    struct Case {
        std::vector<std::vector<float>> channels;
        std::vector<std::int16_t> pcm;
    };
    // 0.89 · 32767 = 29162.6 rounds to 29163, and a half and a quarter of it to 14581 and 7291.
    // The rows with sound peak at magnitude 1, so that sample lands on full. The silent row must
    // stay at zero although it has no peak to scale by, and no channels at all must give no
    // samples.
    const std::int16_t full = 29163, half = 14581, quarter = 7291;  // 0.89 of full scale
    const Case cases[] = {
        {{{0.5f, -1, 0.25f, 0}}, {half, -full, quarter, 0}},
        {{{0.5f, -1, 0.25f}, {1, 0, -0.5f}}, {half, full, -full, 0, quarter, -half}},
        {{{0, 0}, {0, 0}}, {0, 0, 0, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // toPcm consumes the vectors it is given, while the case is const and its channel count is
        // still needed for the failure message, so a copy is handed over.
        auto channels = c.channels;
        EXPECT_EQ(synth::toPcm(std::move(channels), 1), c.pcm) << c.channels.size() << " channels";
    }
}

}  // namespace

TEST(AudioSynth, SameParametersGiveTheSameSamplesAndTheSeedVariesNoise) {
    ToneParams noise{.waveform = Waveform::Noise, .duration = 0.1f, .seed = 5};
    EXPECT_EQ(synthesize(noise, kRate), synthesize(noise, kRate));
    const ToneParams chime = varietyOfTones()[2].params;
    EXPECT_EQ(synthesize(chime, kRate), synthesize(chime, kRate));

    // Differs from noise in the seed alone, so unequal samples can have no other cause.
    ToneParams otherSeed = noise;
    otherSeed.seed = 6;
    EXPECT_NE(synthesize(noise, kRate), synthesize(otherSeed, kRate));
}

TEST(AudioSynth, LengthIsDurationTimesRateTimesChannels) {
    struct Case {
        float duration;
        int rate;
        int channels;
        std::size_t samples;
    } cases[] = {
        {0.5f, 44100, 1, 22050},
        {0.5f, 22050, 2, 22050},
        {0.01f, 48000, 1, 480},
        {1.25f, 8000, 2, 20000},
    };
    for (const Case& c : cases) {
        ToneParams p = sine(300, 300, c.duration);
        // With no release, the expected count is plainly duration · rate · channels, as in 1.25 ·
        // 8000 · 2 = 20000, even for the 0.01 s row.
        p.envelope.release = 0;
        p.channels = c.channels;
        EXPECT_EQ(synthesize(p, c.rate).size(), c.samples)
            << c.duration << " s at " << c.rate << " Hz, " << c.channels << " channels";
    }
}

TEST(AudioSynth, PeakMeetsTheVolumeWithHeadroomAndEdgesAreSilent) {
    for (const NamedTone& tone : varietyOfTones()) {
        SCOPED_TRACE(tone.name);
        const std::vector<std::int16_t> pcm = synthesize(tone.params, kRate);
        // At volume 1 this is 29163, just under the fixed limit of 0.9 · 32767 = 29490 checked
        // below. Quieter tones scale down in proportion, and the tolerance of 2 allows for
        // rounding.
        const double expectedPeak = tone.params.volume * 0.89 * kFullScale;
        EXPECT_NEAR(peak(pcm), expectedPeak, 2.0);
        EXPECT_LE(peak(pcm), 0.9 * kFullScale);

        // Every channel must start and end silent by itself; a mono mix could hide an edge where
        // two channels cancel. The tones with zero attack and release go through the same check,
        // so the synthesizer has to soften even those edges.
        for (int c = 0; c < tone.params.channels; ++c) {
            const std::vector<double> x = channel(pcm, tone.params.channels, c);
            EXPECT_LT(std::abs(x.front()), 0.001);
            EXPECT_EQ(x.back(), 0.0);
            // Level builds up and dies away over a few milliseconds rather than jumping.
            const std::size_t edge = kRate * 4 / 10000;
            // A quarter of the measured peak over all channels, so the bound follows each tone's
            // volume. The edge is 44100 · 4 / 10000, truncated to 17 samples, or about 0.4 ms.
            const double ceiling = 0.25 * peak(pcm) / kFullScale;
            EXPECT_LT(loudest(std::span(x).first(edge)), ceiling);
            EXPECT_LT(loudest(std::span(x).last(edge)), ceiling);
        }
    }
}

// The glide is exponential: pitch is 300 · 4^t, with t running from 0 to 1 over the clip. Each
// expected value is taken at the middle of its window, so 0.05 to 0.10 uses t = 0.075, about 333
// Hz, and halfway gives 600 Hz, not the linear 750.
TEST(AudioSynth, PitchGlidesFromStartToEndAtAnyRate) {
    for (int rate : {22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::vector<double> x = mono(synthesize(sine(300, 1200, 1.0f), rate), 1);
        EXPECT_NEAR(zeroCrossingHz(part(x, 0.05, 0.10), rate), 300 * std::pow(4.0, 0.075), 25);
        EXPECT_NEAR(zeroCrossingHz(part(x, 0.45, 0.55), rate), 600, 30);
        EXPECT_NEAR(zeroCrossingHz(part(x, 0.85, 0.90), rate), 300 * std::pow(4.0, 0.875), 50);
    }
}

TEST(AudioSynth, VibratoWobblesThePitchAroundItsCentre) {
    ToneParams p = sine(1000, 1000, 1.0f);
    // One wobble lasts 0.5 s, so pitch is highest at 0.125 s and lowest at 0.375 s, the centres of
    // the two windows measured below. The clip lasts 1 s, so fractions and seconds coincide.
    p.vibrato = {.rate = 2, .depth = 0.1f};
    const std::vector<double> x = mono(synthesize(p, kRate), 1);
    // Rate 2 Hz: the first quarter-cycle bends up, the third bends down.
    EXPECT_GT(zeroCrossingHz(part(x, 0.10, 0.15), kRate), 1060);
    EXPECT_LT(zeroCrossingHz(part(x, 0.35, 0.40), kRate), 940);
}

TEST(AudioSynth, NotesEnterAtTheirTimeAndPitch) {
    ToneParams p = sine(500, 500, 0.6f);
    p.envelope = {.attack = 0.005f, .decay = 0, .sustain = 1, .release = 0.01f};
    // The only note starts at 0.3 s of 0.6 s, halfway through, so everything before it must be
    // exactly zero. Its ratio doubles the 500 Hz base to 1000 Hz.
    p.notes = {{.ratio = 2.0f, .at = 0.3f}};
    const std::vector<double> x = mono(synthesize(p, kRate), 1);
    EXPECT_EQ(rms(part(x, 0.0, 0.49)), 0.0);
    EXPECT_GT(rms(part(x, 0.51, 0.9)), 0.3);
    // The tolerance is one spectrum bin: 44100 / 4096 = 10.8 Hz. The window must hold at least one
    // 4096-sample frame, and here it has about 10600 samples.
    EXPECT_NEAR(dominantHz(part(x, 0.55, 0.95), kRate), 1000, 11);
}

TEST(AudioSynth, PanPlacesANoteInTheStereoField) {
    ToneParams p = sine(440, 440, 0.2f);
    p.channels = 2;
    p.notes = {{.ratio = 1, .at = 0, .pan = -1}};
    const std::vector<std::int16_t> left = synthesize(p, kRate);
    EXPECT_GT(rms(channel(left, 2, 0)), 0.1);
    EXPECT_LT(rms(channel(left, 2, 1)), 1e-4);

    p.notes[0].pan = 0;
    const std::vector<std::int16_t> centre = synthesize(p, kRate);
    for (std::size_t i = 0; i + 1 < centre.size(); i += 2)
        ASSERT_NEAR(centre[i], centre[i + 1], 1) << "frame " << i / 2;
}

TEST(AudioSynth, FiltersShapeTheSpectrum) {
    ToneParams buzz{.waveform = Waveform::Square, .startHz = 200, .endHz = 200, .duration = 0.5f};
    const double open = centroidHz(mono(synthesize(buzz, kRate), 1), kRate);
    // Equal start and end hold the cutoff still, so the whole clip is filtered alike and one
    // centroid describes it.
    buzz.filter = {.kind = FilterKind::LowPass, .startHz = 500, .endHz = 500};
    const double muffled = centroidHz(mono(synthesize(buzz, kRate), 1), kRate);
    EXPECT_LT(muffled, open / 3);

    ToneParams whoosh{.waveform = Waveform::Noise,
                      .envelope = {.attack = 0.01f, .decay = 0, .sustain = 1, .release = 0.01f},
                      .duration = 1.0f,
                      .filter = {.kind = FilterKind::BandPass, .startHz = 300, .endHz = 4800,
                                 .q = 4}};
    const std::vector<double> x = mono(synthesize(whoosh, kRate), 1);
    // The band's centre sweeps exponentially: 600 Hz a quarter in, 1200 Hz halfway, and so on.
    for (const double at : {0.25, 0.5, 0.75}) {
        const double centre = 300 * std::pow(16.0, at);
        // The shorter frame fits seven half-overlapping frames into the window's 4410 or so
        // samples, where the default 4096 would fit one. Summing them evens out the noise's random
        // peaks, at the price of 43 Hz bins.
        EXPECT_NEAR(dominantHz(part(x, at - 0.05, at + 0.05), kRate, 1024), centre, 0.15 * centre)
            << at;
    }
}

TEST(AudioSynth, BadParametersAreRejectedWithTheirName) {
    struct Case {
        const char* expected;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*spoil)(ToneParams&);
    } cases[] = {
        {"duration", [](ToneParams& p) { p.duration = 0; }},
        {"duration", [](ToneParams& p) { p.duration = 120; }},
        {"volume", [](ToneParams& p) { p.volume = 1.5f; }},
        {"volume", [](ToneParams& p) { p.volume = 0; }},
        {"channels", [](ToneParams& p) { p.channels = 3; }},
        {"at most 4 notes", [](ToneParams& p) { p.notes.assign(5, Note{}); }},
        {"ratio", [](ToneParams& p) { p.notes = {{.ratio = 0}}; }},
        {"start must be in [0, duration)", [](ToneParams& p) { p.notes = {{.at = 0.2f}}; }},
        {"pan", [](ToneParams& p) { p.notes = {{.pan = 2}}; }},
        {"sustain", [](ToneParams& p) { p.envelope.sustain = -0.1f; }},
        {"release", [](ToneParams& p) { p.envelope.release = 1; }},
        {"attack", [](ToneParams& p) { p.envelope.attack = -1; }},
        {"start pitch", [](ToneParams& p) { p.startHz = 0; }},
        {"end pitch", [](ToneParams& p) { p.endHz = 30000; }},
        {"highest note pitch", [](ToneParams& p) { p.notes = {{.ratio = 60}}; }},
        {"depth", [](ToneParams& p) { p.vibrato.depth = 0.7f; }},
        {"cutoff", [](ToneParams& p) { p.filter = {.kind = FilterKind::LowPass, .endHz = 0}; }},
        {"q", [](ToneParams& p) { p.filter = {.kind = FilterKind::BandPass, .q = 0}; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid tone, so the spoiled field is the only reason to
        // refuse it. Some rows are bad only in combination: a note at 0.2 s equals the duration,
        // which the half-open range excludes, and a ratio of 60 lifts 440 Hz to 26400 Hz, above
        // half the sample rate.
        ToneParams p = sine(440, 440, 0.2f);
        c.spoil(p);
        try {
            synthesize(p, kRate);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted a bad " << c.expected;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // The tone itself is valid here; the sample rate of 100 is what must be refused.
    EXPECT_THROW(synthesize(sine(440, 440, 0.2f), 100), std::invalid_argument);
}

// The same zero start pitch is refused for a sine in the table above, so the pitch check has to
// depend on the waveform.
TEST(AudioSynth, NoiseNeedsNoPitch) {
    ToneParams p{.waveform = Waveform::Noise, .startHz = 0, .endHz = 0, .duration = 0.1f};
    EXPECT_NO_THROW(synthesize(p, kRate));
}
