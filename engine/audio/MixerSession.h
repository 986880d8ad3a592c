// The game's own mixer, and what the device, its clips and its voices share: the open output and
// its channels. Voices hold it by shared pointer, so a voice that outlives its device falls
// silent instead of touching a closed output. A channel plays one clip from its first sample,
// once or looping; a muted channel goes on playing unheard. Calls from the game lock the output,
// so its thread never sees a channel half changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

    // Fills `out` (interleaved in the output's layout) with the sum of the playing channels,
    // clipped to 16 bits, and moves them on. Run by the output's thread; callable without one.
    void mix(std::span<std::int16_t> out);
    // Moves the playing channels on by `frames` frames, as an output playing them would.
    void advance(std::size_t frames);

private:
    struct Channel {
        Samples samples;
        std::size_t at = 0;
        bool taken = false;
        bool playing = false;
        bool loop = false;
        bool muted = false;
    };
    const Channel* channelAt(int channel) const;  // null when out of range
    Channel* channelAt(int channel);

    std::vector<Channel> channels_;
    std::vector<std::int32_t> sum_;
    bool open_ = false;
    std::uint32_t output_ = 0;  // SDL's device id; 0 while closed or silent
    int rate_ = 0;
    int channelCount_ = 0;
};

}  // namespace ml::audio_detail
