// The game's own mixer, and what the device, its clips and its voices share: the open output and
// its channels. Voices hold it by shared pointer, so a voice that outlives its device falls
// silent instead of touching a closed output. A channel plays one clip from its first sample,
// once or looping; a muted channel goes on playing unheard. Nothing the game does makes the
// output jump: playing a channel again or halting it fades the old sound out over a few
// milliseconds beside the new one, muting and unmuting ramp the level, a channel given a fade
// also starts from silence, and the sum goes through a soft limiter. Calls from the game lock
// the output, so its thread never sees a channel half changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/Limiter.h"

namespace ml::audio_detail {

// Interleaved 16-bit samples in the output's layout, shared by a clip and the channels playing it.
using Samples = std::shared_ptr<const std::vector<std::int16_t>>;

class MixerSession {
public:
    MixerSession() = default;
    ~MixerSession() { close(); }
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    // Opens SDL's default output for 16-bit samples, taking the rate and channel count it
    // offers nearest to those asked for; false with the reason otherwise.
    bool open(int rate, int channels, int chunkFrames, std::string& reason);
    // Opens without an output: nothing is heard, and the channels move on only by advance().
    void openSilent(int rate, int channels);
    bool isOpen() const { return open_; }
    int rate() const { return rate_; }
    int channels() const { return channelCount_; }
    // Halts every channel and closes the output; from then on voices do nothing.
    void close();

    // A free channel, unmuted; the table grows when all are taken.
    int acquireChannel();
    void releaseChannel(int channel);
    void play(int channel, Samples samples, bool loop);
    void halt(int channel);
    bool playing(int channel) const;
    void setMuted(int channel, bool muted);
    // How many frames the channel takes to start, mute and unmute; 0 (the default) starts at
    // full level, for clips that rise on their own, and mutes over a few milliseconds.
    void setFade(int channel, std::size_t frames);

    // Fills `out` (interleaved in the output's layout) with the limited sum of the playing
    // channels and moves them on. Run by the output's thread; callable without one.
    void mix(std::span<std::int16_t> out);
    // Moves the playing channels on by `frames` frames, as an output playing them would.
    void advance(std::size_t frames);

private:
    // One clip sounding on a channel at a level that glides towards its target.
    struct Playback {
        Samples samples;
        std::size_t at = 0;  // the next sample
        bool active = false;
        bool loop = false;
        float level = 1.0f;
        float target = 1.0f;
        float slope = 0.0f;  // level change per frame

        // Moves the level `frames` frames' worth towards its target.
        void glide(std::size_t frames);
    };
    struct Channel {
        Playback sound;
        // What play() and halt() cut short, on its way out; a few, for a sound struck every frame.
        std::array<Playback, 3> fading;
        bool taken = false;
        bool muted = false;
        std::size_t fade = 0;
    };
    const Channel* channelAt(int channel) const;  // null when out of range
    Channel* channelAt(int channel);
    void fadeOut(Channel& c);
    void endFaded(Channel& c);
    std::size_t frameSize() const;
    void mixInto(Playback& p, std::span<float> sum) const;
    void skip(Playback& p, std::size_t frames) const;

    std::vector<Channel> channels_;
    std::vector<float> sum_;
    Limiter limiter_;
    bool open_ = false;
    std::uint32_t output_ = 0;  // SDL's device id; 0 while closed or silent
    int rate_ = 0;
    int channelCount_ = 0;
};

}  // namespace ml::audio_detail
