// The mixer's sum, checked without an output: what the output's thread would be handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/audio/MixerSession.h"
#include "tests/engine/AudioTestSignals.h"

using namespace ml::testsignals;
using ml::audio_detail::Limiter;
using ml::audio_detail::MixerSession;
using ml::audio_detail::Samples;

namespace {

Samples samples(std::vector<std::int16_t> s) { return std::make_shared<const std::vector<std::int16_t>>(std::move(s)); }

// A sine of `seconds` at `amplitude`, on every one of `channels`.
std::vector<std::int16_t> tone(double hz, double seconds, double amplitude, int rate, int channels = 1) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<std::int16_t>(amplitude * std::sin(6.283185307179586 * hz * i / rate)));
    return out;
}

std::vector<std::int16_t> ramp(int length) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(length));
    std::iota(out.begin(), out.end(), std::int16_t{0});
    return out;
}

std::vector<std::int16_t> mixed(MixerSession& mixer, std::size_t count) {
    std::vector<std::int16_t> out(count, 7);  // garbage the mix must overwrite
    mixer.mix(out);
    return out;
}

}  // namespace

TEST(AudioMixer, SumsThePlayingChannelsExactlyWhileTheyFit) {
    MixerSession mixer;
    const int a = mixer.acquireChannel(), b = mixer.acquireChannel();
    EXPECT_NE(a, b);
    mixer.play(a, samples({1000, -1000, 12000, -20000}), false);
    mixer.play(b, samples({1, 2, 10000, -2000}), false);
    EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{1001, -998, 22000, -22000}));
}

// Two loud tones whose sum is twice full scale: the limiter keeps every sample below its ceiling
// without the flat tops and corners of clipping, and lets the level come back afterwards.
TEST(AudioMixer, LimitsASumThatWouldClipSoftlyAndRecovers) {
    constexpr int kRate = 44100;
    MixerSession mixer;
    mixer.openSilent(kRate, 1);
    const int a = mixer.acquireChannel(), b = mixer.acquireChannel();
    mixer.play(a, samples(tone(220, 0.5, 30000, kRate)), false);
    mixer.play(b, samples(tone(330, 0.5, 30000, kRate)), false);
    const std::vector<std::int16_t> loud = mixed(mixer, kRate / 2);
    EXPECT_LE(peak(loud), Limiter::kCeiling);
    EXPECT_GT(peak(loud), Limiter::kKnee);
    const std::vector<double> sum = mono(loud, 1);
    // An unlimited sum of these tones moves by at most 2 · 30000 · 2π · 330 / 44100 per sample.
    EXPECT_LT(largestStep(sum) * kFullScale, 2 * 30000 * 6.2832 * 330 / kRate);

    mixer.play(a, samples(tone(440, 1.0, 3000, kRate)), false);
    const std::vector<std::int16_t> quiet = mixed(mixer, kRate);
    EXPECT_NEAR(peak(std::span(quiet).subspan(kRate / 2)), 3000, 30) << "the level came back";
}

TEST(AudioMixer, AOneShotEndsAndALoopWrapsAround) {
    MixerSession mixer;
    const int once = mixer.acquireChannel(), loop = mixer.acquireChannel();
    mixer.play(once, samples({10, 20}), false);
    mixer.play(loop, samples({1, 2, 3}), true);
    EXPECT_EQ(mixed(mixer, 5), (std::vector<std::int16_t>{11, 22, 3, 1, 2}));
    EXPECT_FALSE(mixer.playing(once));
    EXPECT_TRUE(mixer.playing(loop));
    EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{3, 1, 2, 3}));
}

// A ramp clip tells where it is playing: sample i holds the value i.
TEST(AudioMixer, MutingRampsTheLevelWhileTheChannelGoesOnUnheard) {
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    mixer.play(c, samples(ramp(2000)), false);
    EXPECT_EQ(mixed(mixer, 100).back(), 99);
    mixer.setMuted(c, true);
    const std::vector<std::int16_t> muting = mixed(mixer, 300);
    EXPECT_GT(muting.front(), 0) << "a ramp, not a step";
    EXPECT_TRUE(std::all_of(muting.end() - 100, muting.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_LE(largestStep(mono(muting, 1)) * kFullScale, 2.0);
    mixer.setMuted(c, false);
    EXPECT_EQ(mixed(mixer, 300).back(), 699) << "unmuted where it stands";
}

TEST(AudioMixer, PlayingAgainStartsOverAndFadesTheOldSoundOutBesideIt) {
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    mixer.play(c, samples(std::vector<std::int16_t>(4000, 8000)), false);
    mixed(mixer, 100);
    mixer.play(c, samples(ramp(2000)), false);
    const std::vector<std::int16_t> after = mixed(mixer, 1000);
    EXPECT_EQ(after.front(), 8000) << "the old sound goes on at first";
    EXPECT_LE(largestStep(mono(after, 1)) * kFullScale, 20.0);
    EXPECT_EQ(after.back(), 999) << "then only the new one, from its start";

    mixer.halt(c);
    EXPECT_FALSE(mixer.playing(c));
    const std::vector<std::int16_t> halted = mixed(mixer, 1000);
    EXPECT_EQ(halted.front(), 1000);
    EXPECT_EQ(halted.back(), 0);
}

// Struck once a frame at 120 frames a second, faster than a cut fades: every cut still fades
// out whole instead of being cut again. The clip rises in 64 samples and holds.
TEST(AudioMixer, ASoundStruckEveryFrameLetsEachCutFadeOut) {
    std::vector<std::int16_t> rise(2000, 8000);
    for (int i = 0; i < 64; ++i) rise[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(125 * i);
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    std::vector<double> heard;
    for (int strike = 0; strike < 6; ++strike) {
        mixer.play(c, samples(rise), false);
        const std::vector<double> frame = mono(mixed(mixer, 368), 1);
        heard.insert(heard.end(), frame.begin(), frame.end());
    }
    EXPECT_LE(largestStep(heard) * kFullScale, 2 * 125);
}

TEST(AudioMixer, AChannelWithAFadeStartsMutesAndUnmutesOverIt) {
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    mixer.setFade(c, 1000);
    mixer.play(c, samples(std::vector<std::int16_t>(500, 10000)), true);
    const std::vector<std::int16_t> start = mixed(mixer, 1000);
    EXPECT_EQ(start.front(), 0);
    EXPECT_TRUE(std::is_sorted(start.begin(), start.end()));
    EXPECT_EQ(mixed(mixer, 1).front(), 10000);
    mixer.setMuted(c, true);
    const std::vector<std::int16_t> muting = mixed(mixer, 1001);
    EXPECT_TRUE(std::is_sorted(muting.rbegin(), muting.rend()));
    EXPECT_GT(muting[500], 4000);
    EXPECT_EQ(muting.back(), 0);

    // Muted before the first mix: it stays silent until unmuted.
    mixer.play(c, samples(std::vector<std::int16_t>(500, 10000)), true);
    EXPECT_EQ(peak(mixed(mixer, 2000)), 0);
}

TEST(AudioMixer, AReleasedChannelFallsSilentAndIsHandedOutAgainUnmuted) {
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    mixer.setMuted(c, true);
    mixer.play(c, samples({5, 5}), true);
    mixer.releaseChannel(c);
    EXPECT_FALSE(mixer.playing(c));
    EXPECT_EQ(mixer.acquireChannel(), c);
    mixer.play(c, samples({4}), false);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{4, 0}));
}

// Whatever the channels are doing, fading in, fading out or cut short, moving on without
// listening leaves them where mixing would (to a rounding; the sums stay below the limiter).
TEST(AudioMixer, AdvancingLeavesEveryFadeWhereMixingWould) {
    auto setUp = [](MixerSession& m) {
        m.openSilent(44100, 2);
        const int music = m.acquireChannel(), effect = m.acquireChannel();
        m.setFade(music, 700);
        m.play(music, samples(tone(200, 0.3, 6000, 44100, 2)), true);
        m.play(effect, samples(tone(500, 0.1, 6000, 44100, 2)), false);
        return std::pair{music, effect};
    };
    MixerSession listened, skipped;
    const auto [music, effect] = setUp(listened);
    setUp(skipped);
    for (MixerSession* m : {&listened, &skipped}) {
        if (m == &listened) mixed(*m, 2 * 300); else m->advance(300);
        m->play(effect, samples(tone(500, 0.1, 6000, 44100, 2)), false);
        m->setMuted(music, true);
        if (m == &listened) mixed(*m, 2 * 400); else m->advance(400);
    }
    const std::vector<std::int16_t> a = mixed(listened, 2 * 3000), b = mixed(skipped, 2 * 3000);
    EXPECT_GT(peak(a), 3000);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1) << "sample " << i;
}

TEST(AudioMixer, AdvancingMovesChannelsOnAsMixingWould) {
    MixerSession mixer;
    mixer.openSilent(44100, 1);
    const int once = mixer.acquireChannel(), loop = mixer.acquireChannel();
    mixer.play(once, samples({1, 2, 3, 4}), false);
    mixer.play(loop, samples({10, 20, 30}), true);
    mixer.advance(2);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{33, 14}));
    mixer.advance(1);
    EXPECT_FALSE(mixer.playing(once));
    EXPECT_EQ(mixed(mixer, 1), (std::vector<std::int16_t>{30}));
}
