#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Voice.h"
#include "engine/platform/Log.h"

using namespace ml;

namespace {

// Chooses the driver for one test and puts the caller's choice back afterwards.
class DriverScope {
public:
    explicit DriverScope(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverScope() {
        if (saved_) setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> saved_;
};

// Long enough that the dummy driver, which plays in real time, is still on it when we look.
const ToneParams kLongTone{.duration = 5.0f};

std::vector<std::int16_t> samplesOf(const Clip& clip) {
    return {clip.samples().begin(), clip.samples().end()};
}

struct DummyDevice : ::testing::Test {
    DriverScope driver{"dummy"};
    RecordingLog log;
    AudioDevice device{log};
};

}  // namespace

TEST(AudioDeviceOpen, UsesTheRequestedDriverQuietly) {
    DriverScope driver("dummy");
    RecordingLog log;
    AudioDevice device(log);
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_GT(device.sampleRate(), 0);
    EXPECT_GT(device.channels(), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(AudioDeviceOpen, FallsBackToDummyWithOneLogLineWhenTheDriverFails) {
    DriverScope driver("no-such-driver");
    RecordingLog log;
    {
        AudioDevice device(log);
        EXPECT_TRUE(device.isOpen());
        EXPECT_EQ(device.driver(), "dummy");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("no-such-driver"));
        EXPECT_TRUE(log.contains("dummy"));
        Voice voice(device, device.makeClip(kLongTone));
        voice.play();
        EXPECT_TRUE(voice.isPlaying());
    }
    // The fallback is not left behind: the next device tries the requested driver again.
    AudioDevice again(log);
    EXPECT_EQ(log.lines().size(), 2u);
}

// On a machine without a sound card the ALSA library prints a screenful of its own errors while
// SDL tries it; the player sees the one fallback line instead. With a card, nothing is printed.
TEST(AudioDeviceOpen, TheAlsaLibraryPrintsNothingOfItsOwnOnTheTerminal) {
    DriverScope driver("alsa");
    RecordingLog log;
    testing::internal::CaptureStderr();
    {
        AudioDevice device(log);
        EXPECT_TRUE(device.isOpen());
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    if (log.contains("dummy")) {
        EXPECT_EQ(log.lines().size(), 1u) << "the fallback is said in one line";
        EXPECT_TRUE(log.contains("alsa"));
    }
}

TEST(AudioDeviceOpen, ASecondDeviceWhileOneIsOpenStaysSilentAndSaysSo) {
    DriverScope driver("dummy");
    RecordingLog log;
    AudioDevice first(log);
    AudioDevice second(log);
    EXPECT_TRUE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(log.contains("already open"));

    EXPECT_TRUE(second.makeClip(kLongTone).isNull());
    Voice voice(second, second.makeClip(kLongTone));
    voice.play();
    EXPECT_EQ(voice.playCount(), 1);
    EXPECT_FALSE(voice.isPlaying());
    // The open device is untouched by its silent twin.
    Voice real(first, first.makeClip(kLongTone));
    real.play();
    EXPECT_TRUE(real.isPlaying());
}

TEST_F(DummyDevice, ClipsComeInTheDeviceLayout) {
    ASSERT_EQ(device.channels(), 2);
    const std::vector<std::int16_t> mono = {100, -200, 300};
    const std::vector<std::int16_t> spread = {100, 100, -200, -200, 300, 300};
    EXPECT_EQ(samplesOf(device.makeClip(mono, 1)), spread);
    const std::vector<std::int16_t> stereo = {1, 2, 3, 4};
    EXPECT_EQ(samplesOf(device.makeClip(stereo, 2)), stereo);

    const ToneParams tone{.duration = 0.5f};
    EXPECT_EQ(device.makeClip(tone).samples().size(),
              static_cast<std::size_t>(device.sampleRate()) / 2 * 2);
}

TEST_F(DummyDevice, SharedPcmInTheDeviceLayoutIsSharedAndOtherwiseConverted) {
    const auto stereo = std::make_shared<const std::vector<std::int16_t>>(std::vector<std::int16_t>{1, 2, 3, 4});
    const Clip shared = device.makeClip(stereo, 2);
    EXPECT_EQ(shared.samples().data(), stereo->data());

    const auto mono = std::make_shared<const std::vector<std::int16_t>>(std::vector<std::int16_t>{7, -8});
    EXPECT_EQ(samplesOf(device.makeClip(mono, 1)), (std::vector<std::int16_t>{7, 7, -8, -8}));
    // Half a frame left over is dropped, as for a copied clip, so the buffer is not shared.
    const auto ragged = std::make_shared<const std::vector<std::int16_t>>(std::vector<std::int16_t>{1, 2, 3});
    EXPECT_EQ(samplesOf(device.makeClip(ragged, 2)), (std::vector<std::int16_t>{1, 2}));
    EXPECT_TRUE(device.makeClip(std::shared_ptr<const std::vector<std::int16_t>>(), 2).isNull());
}

TEST_F(DummyDevice, BadParametersGiveANullClipAndALogLine) {
    EXPECT_TRUE(device.makeClip(ToneParams{.volume = 3}).isNull());
    EXPECT_TRUE(log.contains("volume"));
    EXPECT_TRUE(device.makeClip(LoopParams{}).isNull());  // no chords
    EXPECT_TRUE(log.contains("chord"));
    EXPECT_TRUE(device.makeClip(std::vector<std::int16_t>{}, 1).isNull());
}

TEST_F(DummyDevice, PlayStartsAgainWhilePlayingAndCountsEveryPlay) {
    Voice voice(device, device.makeClip(kLongTone));
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(voice.playCount(), 0);
    voice.play();
    voice.play();
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.playCount(), 2);
    voice.stop();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(voice.playCount(), 2);
}

TEST_F(DummyDevice, MutingSilencesWithoutStoppingAndMutedPlaysStillCount) {
    Voice music(device, device.makeClip(kLongTone));
    music.setLoop(true);
    music.play();
    music.setMuted(true);
    EXPECT_TRUE(music.muted());
    EXPECT_TRUE(music.isPlaying());
    music.play();
    EXPECT_EQ(music.playCount(), 2);
    EXPECT_TRUE(music.muted());
    music.setMuted(false);
    EXPECT_FALSE(music.muted());
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(DummyDevice, EveryVoiceHasAChannelOfItsOwn) {
    // More voices than the mixer's usual channel count, all sounding at once.
    std::vector<Voice> voices;
    for (int i = 0; i < 12; ++i) voices.emplace_back(device, device.makeClip(kLongTone));
    for (Voice& v : voices) v.play();
    for (const Voice& v : voices) EXPECT_TRUE(v.isPlaying());

    // Dropping one frees its channel for a newcomer and leaves the others sounding.
    voices.erase(voices.begin() + 3);
    Voice newcomer(device, device.makeClip(kLongTone));
    newcomer.play();
    EXPECT_TRUE(newcomer.isPlaying());
    for (const Voice& v : voices) EXPECT_TRUE(v.isPlaying());
    newcomer.stop();
    for (const Voice& v : voices) EXPECT_TRUE(v.isPlaying());
}

TEST_F(DummyDevice, AMovedVoiceKeepsItsSoundAndItsCount) {
    Voice original(device, device.makeClip(kLongTone));
    original.play();
    original.setMuted(true);
    Voice moved(std::move(original));
    EXPECT_TRUE(moved.isPlaying());
    EXPECT_TRUE(moved.muted());
    EXPECT_EQ(moved.playCount(), 1);

    Voice other(device, device.makeClip(kLongTone));
    other.play();
    other = std::move(moved);  // other's own sound is let go; moved's carries on
    EXPECT_TRUE(other.isPlaying());
    EXPECT_EQ(other.playCount(), 1);
}

TEST(AudioVoice, WithoutAMixerPlaysAreCountedAndNothingBreaks) {
    std::optional<Voice> voice;
    {
        DriverScope driver("dummy");
        RecordingLog log;
        AudioDevice device(log);
        voice.emplace(device, device.makeClip(kLongTone));
        voice->play();
        EXPECT_TRUE(voice->isPlaying());
    }
    // The device is gone before its voice.
    EXPECT_FALSE(voice->isPlaying());
    voice->play();
    voice->setMuted(true);
    voice->stop();
    EXPECT_EQ(voice->playCount(), 2);

    Voice silent = std::move(*voice);
    voice.reset();
    EXPECT_EQ(silent.playCount(), 2);
}

// Headless runs race their virtual clock: their voices play on the game's clock and nothing is
// heard, without taking the sound card from anyone.
TEST(AudioGameClock, VoicesPlayOutOnTheGamesClockWithoutAnOutput) {
    RecordingLog log;
    AudioDevice device(log, AudioOutput::GameClock);
    ASSERT_TRUE(device.isOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(device.driver(), "game clock");

    Voice once(device, device.makeClip(ToneParams{.duration = 0.5f}));
    Voice loop(device, device.makeClip(ToneParams{.duration = 0.5f}));
    loop.setLoop(true);
    once.play();
    loop.play();
    for (int frame = 0; frame < 29; ++frame) device.advance(1.0 / 60);
    EXPECT_TRUE(once.isPlaying()) << "29 frames are less than half a second";
    device.advance(0.05);
    EXPECT_FALSE(once.isPlaying());
    device.advance(2.0);
    EXPECT_TRUE(loop.isPlaying());

    DriverScope driver("dummy");
    AudioDevice speakers(log);
    EXPECT_TRUE(speakers.isOpen()) << "the sound card is still free";
}
