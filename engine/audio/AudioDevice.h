// The sound output: SDL audio with the game's own mixer on top. When the chosen driver cannot
// open a device (a machine without a sound card) it falls back to the `dummy` driver and says so
// in one log line, so the game runs with working, if inaudible, voices rather than silent by
// accident. SDL_AUDIODRIVER, when set, chooses the first driver tried. One device is open at a
// time, and it owns SDL's audio subsystem: initialise SDL without SDL_INIT_AUDIO, or the fallback
// can't switch drivers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/Clip.h"
#include "engine/audio/Synth.h"
#include "engine/platform/Log.h"

namespace ml {

namespace audio_detail {
class MixerSession;
}

enum class AudioOutput {
    Speakers,  // the sound card, through SDL
    // Nothing is heard: voices play on the game's clock, moved on by advance(). Headless runs
    // race their virtual clock, so a real output could only ever be out of step.
    GameClock,
};

class AudioDevice {
public:
    explicit AudioDevice(Log& log, AudioOutput output = AudioOutput::Speakers);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const;
    // The driver in use ("dummy", "alsa", …, "game clock"); empty when no device could be opened.
    const std::string& driver() const { return driver_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // The null clip when the device is closed. Bad parameters are logged and give the null clip.
    Clip makeClip(const ToneParams& params);
    Clip makeClip(const LoopParams& params);
    // `pcm` is interleaved with `pcmChannels` (1 or 2) channels at sampleRate().
    Clip makeClip(std::span<const std::int16_t> pcm, int pcmChannels);
    // The same, sharing `pcm` instead of copying it when it is in the device's layout already.
    Clip makeClip(const std::shared_ptr<const std::vector<std::int16_t>>& pcm, int pcmChannels);

    // On the game's clock, plays `seconds` more of every voice; a real output keeps its own time.
    void advance(double seconds);
    // The same, returning what a speaker would have played meanwhile (interleaved): lets a test
    // listen to the game. Empty on a real output.
    std::vector<std::int16_t> listen(double seconds);

private:
    friend class Voice;
    const std::shared_ptr<audio_detail::MixerSession>& session() const { return session_; }
    void open();
    // Whole frames of the game's clock that `seconds` more bring due; 0 on a real output.
    std::size_t framesDue(double seconds);
    template <typename Render>
    Clip renderedClip(Render render, int pcmChannels);

    Log& log_;
    std::shared_ptr<audio_detail::MixerSession> session_;
    std::string driver_;
    int sampleRate_ = 44100;
    int channels_ = 2;
    bool onGameClock_ = false;
    double framesOwed_ = 0;  // the part of a frame advance() could not play yet
};

}  // namespace ml
