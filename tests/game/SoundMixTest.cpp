// What the player hears at the worst moments: the real sound manager and sound bank through the
// mixer, listened to frame by frame on the game's clock. A click shows up as a step between
// neighbouring samples larger than the sounds make on their own; clipping as a peak at full
// scale. Exact samples are never compared.
#include "engine/audio/Limiter.h"
#include "tests/engine/AudioTestSignals.h"
#include "tests/game/SpineScreen.h"

using namespace spinetest;
using namespace ml::testsignals;
using ml::SoundId;
using mindlark::SoundManager;

namespace {

class SoundMix : public SpineScreen {
protected:
    SoundMix() {
        audio.reset();  // one output at a time: the quiet device goes first
        audio = std::make_unique<ml::AudioDevice>(log, ml::AudioOutput::GameClock);
        services.audio = audio.get();
    }

    void startWithMusic(const char* music, const char* effects = "ON") {
        prefs->setString("MusicIs", music);
        prefs->setString("SoundIs", effects);
        start();
        ASSERT_NE(sound().MusicSource(), nullptr);  // waits for the music to be rendered
        for (SoundId id : ml::kAllSounds) ASSERT_NE(sound().source(id), nullptr);
    }

    // Plays `seconds` more of the game, keeping the left speaker's samples.
    void listen(double seconds) {
        for (double t = 0; t < seconds - kFrame / 2; t += kFrame) {
            step();
            const std::vector<std::int16_t> pcm = audio->listen(kFrame);
            const std::vector<double> left = channel(pcm, audio->channels(), 0);
            heard.insert(heard.end(), left.begin(), left.end());
        }
    }
    std::span<const double> lastSeconds(double seconds) const {
        const auto n = static_cast<std::size_t>(seconds * audio->sampleRate());
        return std::span<const double>(heard).last(std::min(n, heard.size()));
    }
    // The largest step a clip takes on its own, on the left speaker.
    double ownStep(const ml::Voice* voice) const {
        return largestStep(channel(voice->clip().samples(), audio->channels(), 0));
    }

    std::vector<double> heard;
};

struct Retrigger {
    SoundId effect;
    void (SoundManager::*cue)();
    double gap;  // seconds between the two plays
};

void PrintTo(const Retrigger& r, std::ostream* os) { *os << ml::soundName(r.effect) << " again after " << r.gap << " s"; }

class SoundMixRetrigger : public SoundMix, public ::testing::WithParamInterface<Retrigger> {};

}  // namespace

// Two wrong answers in quick succession, or two quick clicks: the second start must not cut
// the first one off wherever its wave happens to be.
TEST_P(SoundMixRetrigger, PlayingAnEffectAgainNeverCutsItMidWave) {
    const Retrigger& r = GetParam();
    startWithMusic("OFF");
    listen(0.6);  // the slide of the first puzzle's arrival dies away first
    heard.clear();
    (sound().*r.cue)();
    listen(r.gap);
    (sound().*r.cue)();
    listen(1.0);
    ASSERT_GT(rms(heard), 0.0);
    EXPECT_LE(largestStep(heard), 1.5 * ownStep(sound().source(r.effect)));
}

INSTANTIATE_TEST_SUITE_P(
    Effects, SoundMixRetrigger,
    ::testing::Values(Retrigger{SoundId::Failure, &SoundManager::CallBackForFailure, 0.2},
                      Retrigger{SoundId::Failure, &SoundManager::CallBackForFailure, 0.05},
                      Retrigger{SoundId::Failure, &SoundManager::CallBackForFailure, 0.3},
                      Retrigger{SoundId::Completion, &SoundManager::CallBackForCompletion, 0.25},
                      Retrigger{SoundId::Slide, &SoundManager::CallBackForSlide, 0.15},
                      Retrigger{SoundId::SmallWork, &SoundManager::CallBackForSmallWork, 0.1}),
    [](const auto& info) { return std::string(ml::soundName(info.param.effect)) + "_" + std::to_string(info.index); });

// The music eases in when it starts and when it is switched back on, and out when switched off;
// switching still takes effect within a moment. Effects are off, so the music is heard alone.
TEST_F(SoundMix, MusicStartsMutesAndUnmutesWithoutAStep) {
    startWithMusic("ON", "OFF");
    const double musicStep = ownStep(sound().MusicSource());
    listen(1.3);
    sound().OnMusicClick();
    listen(0.7);
    EXPECT_EQ(rms(lastSeconds(0.2)), 0.0) << "off is silent";
    sound().OnMusicClick();
    listen(0.7);
    EXPECT_GT(rms(lastSeconds(0.2)), 0.0) << "on is heard again";
    EXPECT_LE(largestStep(heard), 1.1 * musicStep);
    EXPECT_LT(std::abs(heard.front()), 1e-3) << "starts from silence";
}

// Everything at once over the music, the failure struck five frames running: no sample reaches
// full scale. The clips' own edges may add up where they start together, but no cut and no
// corner of the limiter comes on top.
TEST_F(SoundMix, APileUpStaysBelowFullScaleWithoutClicks) {
    startWithMusic("ON");
    listen(1.0);
    double sharpest = ownStep(sound().MusicSource());
    for (SoundId id : ml::kAllSounds) sharpest = std::max(sharpest, ownStep(sound().source(id)));
    heard.clear();
    for (auto cue : {&SoundManager::CallBackForCompletion, &SoundManager::CallBackForSlide,
                     &SoundManager::CallBackForClick, &SoundManager::CallBackForSmallWork,
                     &SoundManager::CallBackForSelect, &SoundManager::CallBackForClear,
                     &SoundManager::CallBackForValueChange, &SoundManager::CallBackForDeSelect})
        (sound().*cue)();
    for (int i = 0; i < 5; ++i) {
        sound().CallBackForFailure();
        listen(kFrame);
    }
    listen(1.0);
    double loudest = 0;
    for (double s : heard) loudest = std::max(loudest, std::abs(s));
    EXPECT_LE(loudest * kFullScale, ml::audio_detail::Limiter::kCeiling);
    EXPECT_LE(largestStep(heard), 1.5 * sharpest);
}
