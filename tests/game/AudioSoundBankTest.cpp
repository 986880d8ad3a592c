#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "audio/SoundBank.h"
#include "tests/engine/AudioTestSignals.h"

using namespace ml;
using namespace ml::testsignals;

namespace {

constexpr int kRate = 44100;

std::vector<double> render(SoundId id) {
    const ToneParams& p = soundParams(id);
    return mono(synthesize(p, kRate), p.channels);
}

// Pitch early in the sound against pitch later on, where it is still loud.
double pitchRise(SoundId id, double early, double late) {
    const std::vector<double> x = render(id);
    return dominantHz(part(x, late, late + 0.4), kRate, 1024) /
           dominantHz(part(x, early, early + 0.4), kRate, 1024);
}

double brightnessRise(SoundId id) {
    const std::vector<double> x = render(id);
    return centroidHz(part(x, 2.0 / 3.0, 1.0), kRate) / centroidHz(part(x, 0.0, 1.0 / 3.0), kRate);
}

}  // namespace

TEST(AudioSoundBank, EverySoundRendersAtTheRatesADeviceMayChoose) {
    for (SoundId id : kAllSounds) {
        for (int rate : {22050, 44100, 48000}) {
            EXPECT_NO_THROW(synthesize(soundParams(id), rate)) << soundName(id) << " at " << rate;
        }
    }
    EXPECT_NO_THROW(synthesizeLoop(musicParams(), 22050));
}

TEST(AudioSoundBank, EffectsAreShortAndTheCompletionChimeRingsLongest) {
    for (SoundId id : kAllSounds) {
        EXPECT_LE(soundParams(id).duration, 1.0f) << soundName(id);
        if (id != SoundId::Completion) {
            EXPECT_LT(soundParams(id).duration, soundParams(SoundId::Completion).duration)
                << soundName(id);
        }
    }
    EXPECT_NEAR(soundParams(SoundId::Completion).duration, 0.8f, 0.1f);
}

TEST(AudioSoundBank, EachSoundMovesTheWayItsEventDoes) {
    EXPECT_GT(pitchRise(SoundId::Completion, 0.0, 0.45), 1.4);  // well up the arpeggio
    EXPECT_GT(pitchRise(SoundId::Select, 0.0, 0.6), 1.1);
    EXPECT_LT(pitchRise(SoundId::DeSelect, 0.0, 0.6), 0.85);
    EXPECT_GT(brightnessRise(SoundId::Slide), 1.5);           // the whoosh opens up
    EXPECT_LT(brightnessRise(SoundId::Clear), 0.67);          // the swish wipes downward
}

TEST(AudioSoundBank, FailureIsTheLowestSound) {
    const std::vector<double> failure = render(SoundId::Failure);
    EXPECT_LT(dominantHz(failure, kRate), 200);
    const double failureCentroid = centroidHz(failure, kRate);
    EXPECT_LT(failureCentroid, 500);
    for (SoundId id : kAllSounds) {
        if (id != SoundId::Failure) {
            EXPECT_GT(centroidHz(render(id), kRate), 1.5 * failureCentroid) << soundName(id);
        }
    }
}

// Told apart with eyes closed: every pair differs clearly in length or brightness or both,
// measured as the distance between their logarithms.
TEST(AudioSoundBank, EveryPairOfSoundsDiffersInLengthOrBrightness) {
    struct Features {
        double logSeconds, logCentroid;
    };
    std::vector<Features> features;
    for (SoundId id : kAllSounds)
        features.push_back({std::log(soundParams(id).duration),
                            std::log(centroidHz(render(id), kRate))});
    for (std::size_t a = 0; a < kAllSounds.size(); ++a)
        for (std::size_t b = a + 1; b < kAllSounds.size(); ++b) {
            const double distance = std::hypot(features[a].logSeconds - features[b].logSeconds,
                                               features[a].logCentroid - features[b].logCentroid);
            EXPECT_GT(distance, 0.3) << soundName(kAllSounds[a]) << " vs "
                                     << soundName(kAllSounds[b]);
        }
}

TEST(AudioSoundBank, MusicIsAQuietSeamlessLoopUnderTheEffects) {
    const LoopParams music = musicParams();
    const std::vector<std::int16_t> pcm = synthesizeLoop(music, kRate);
    const double seconds =
        static_cast<double>(pcm.size()) / music.channels / static_cast<double>(kRate);
    EXPECT_GE(seconds, 40.0) << "heard again and again through an hour of play";
    EXPECT_LE(seconds, 60.0);
    for (int c = 0; c < music.channels; ++c)
        EXPECT_TRUE(joinsSmoothly(channel(pcm, music.channels, c))) << "channel " << c;

    for (SoundId id : kAllSounds)
        EXPECT_LT(peak(pcm), peak(synthesize(soundParams(id), kRate))) << soundName(id);
}

double loudness(SoundId id) {
    const ToneParams& p = soundParams(id);
    return loudnessLufs(synthesize(p, kRate), p.channels, kRate);
}

// A long loop that is one short phrase written out again would tire the ear just the same: no
// quarter of it sounds like another.
TEST(AudioSoundBank, NoQuarterOfTheMusicRepeatsAnother) {
    const LoopParams music = musicParams();
    const std::vector<double> x = mono(synthesizeLoop(music, kRate), music.channels);
    const std::size_t quarter = x.size() / 4;
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = a + 1; b < 4; ++b) {
            std::vector<double> difference(quarter);
            for (std::size_t i = 0; i < quarter; ++i) difference[i] = x[a * quarter + i] - x[b * quarter + i];
            EXPECT_GT(rms(difference), 0.5 * rms(x)) << "quarters " << a << " and " << b;
        }
}

// The most frequent event must not be the loudest: every effect is within about 3 LU of the
// others, and the failure buzz no louder than the middle of the set.
TEST(AudioSoundBank, EffectsAreBalancedAndTheFailureIsNoLouderThanTheRest) {
    std::vector<double> levels;
    for (SoundId id : kAllSounds) levels.push_back(loudness(id));
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*loudest - *quietest, 3.0) << soundName(kAllSounds[loudest - levels.begin()]) << " vs "
                                         << soundName(kAllSounds[quietest - levels.begin()]);
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LE(loudness(SoundId::Failure), sorted[sorted.size() / 2]);
}

// Effects carry the game's answers: even the music's loudest moment stays well under each.
TEST(AudioSoundBank, MusicLeavesTheEffectsAClearGap) {
    const LoopParams music = musicParams();
    const double musicLoudest = loudnessLufs(synthesizeLoop(music, kRate), music.channels, kRate);
    for (SoundId id : kAllSounds) EXPECT_GE(loudness(id) - musicLoudest, 9.0) << soundName(id);
}

TEST(AudioSoundBank, AnUnknownIdIsReported) {
    EXPECT_THROW(soundParams(static_cast<SoundId>(99)), std::invalid_argument);
}
