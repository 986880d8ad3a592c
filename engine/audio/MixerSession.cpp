/*
 * Mixes the channels' clips into 16-bit output, on SDL's audio thread or whenever a caller asks.
 * play() fills a channel's main slot, and what it or halt() cuts short moves to a fading slot;
 * both step through their samples and glide their levels alike. mix() adds them into a float
 * buffer, then limits and rounds each frame, while advance() moves the same state on without
 * producing sound. The channel count that frames are measured in comes from open() or
 * openSilent().
 */
#include "engine/audio/MixerSession.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ml::audio_detail {

namespace {

// Holds the output's lock, so its thread is not mixing meanwhile; nothing to hold while closed.
class OutputLock {
public:
    explicit OutputLock(std::uint32_t output) : output_(output) {
        if (output_) SDL_LockAudioDevice(output_);
    }
    ~OutputLock() {
        if (output_) SDL_UnlockAudioDevice(output_);
    }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    std::uint32_t output_;
};

// A sound cut short fades out over this many frames instead of stopping mid-wave (about 12 ms
// at 44.1 kHz): enough for even the low buzz to lose only a sliver of its swing per sample, too
// short to be heard as an echo of the sound that replaces it.
constexpr std::size_t kCutFrames = 512;
// Muting a channel without a fade of its own still ramps, over about 2 ms.
constexpr std::size_t kShortestRamp = 96;

float slopeOver(std::size_t frames) { return 1.0f / static_cast<float>(std::max<std::size_t>(frames, 1)); }

// SDL holds the device's lock while it runs this callback, so mix() takes none itself. SDL counts
// in bytes: 4096 bytes are 2048 samples, or 1024 stereo frames.
void SDLCALL fill(void* session, Uint8* stream, int bytes) {
    static_cast<MixerSession*>(session)->mix(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t)});
}

}  // namespace

bool MixerSession::open(int rate, int channels, int chunkFrames, std::string& reason) {
    close();
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = static_cast<Uint16>(chunkFrames);
    want.callback = fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID output = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (output == 0) {
        reason = SDL_GetError();
        return false;
    }
    // Only the rate and channel count may differ from the request; SDL converts the format if it
    // must, so mix() can rely on 16-bit samples.
    rate_ = have.freq;
    channelCount_ = have.channels;
    limiter_.setRate(rate_);
    // Sized ahead, so the output's thread does not allocate.
    sum_.resize(static_cast<std::size_t>(have.samples) * have.channels);
    output_ = output;
    open_ = true;
    // The device opens paused, so the callback first runs after this line, when the rate, layout
    // and buffer are already set.
    SDL_PauseAudioDevice(output_, 0);
    return true;
}

void MixerSession::openSilent(int rate, int channels) {
    close();
    rate_ = rate;
    channelCount_ = channels;
    limiter_.setRate(rate_);
    open_ = true;
}

void MixerSession::close() {
    if (!open_) return;
    // Closing waits for a running callback to end, so the loop below needs no lock. The id is
    // zeroed too, which turns later OutputLocks into no-ops.
    if (output_) SDL_CloseAudioDevice(std::exchange(output_, 0));
    open_ = false;
    for (Channel& c : channels_) {
        c.sound.active = false;
        for (Playback& f : c.fading) f.active = false;
    }
}

// At least 1, so the divisions by it hold even before the first open.
std::size_t MixerSession::frameSize() const { return static_cast<std::size_t>(std::max(channelCount_, 1)); }

void MixerSession::Playback::glide(std::size_t frames) {
    const float moved = slope * static_cast<float>(frames);
    // Clamping lands exactly on the target instead of stepping past it, which the comparisons with
    // 0.0f elsewhere depend on.
    level = level < target ? std::min(target, level + moved) : std::max(target, level - moved);
}

void MixerSession::skip(Playback& p, std::size_t frames) const {
    if (!p.active) return;
    const std::size_t size = p.samples->size();
    const std::size_t to = p.at + frames * frameSize();
    if (to < size) {
        p.at = to;
    } else {
        // A loop carries the overshoot into its next round: with 8 stereo samples, 3 frames on
        // from sample 6 gives 12, so it resumes at 4.
        p.at = p.loop ? to % size : 0;
        p.active = p.loop;
    }
    p.glide(frames);
}

void MixerSession::advance(std::size_t frames) {
    const OutputLock lock(output_);
    // As mix() moves on, without summing samples nobody hears.
    for (Channel& c : channels_) {
        skip(c.sound, frames);
        for (Playback& f : c.fading) skip(f, frames);
        endFaded(c);
    }
    limiter_.recover(frames);
}

const MixerSession::Channel* MixerSession::channelAt(int channel) const {
    // The sign is tested first because the cast would turn a negative number into a huge one.
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size()) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

MixerSession::Channel* MixerSession::channelAt(int channel) {
    return const_cast<Channel*>(std::as_const(*this).channelAt(channel));
}

int MixerSession::acquireChannel() {
    const OutputLock lock(output_);
    auto free = std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.taken; });
    // Growing may move the table, so callers get an index rather than a pointer.
    if (free == channels_.end()) free = channels_.emplace(channels_.end());
    *free = Channel{.taken = true};
    return static_cast<int>(free - channels_.begin());
}

void MixerSession::releaseChannel(int channel) {
    const OutputLock lock(output_);
    if (Channel* c = channelAt(channel)) *c = Channel{};
}

void MixerSession::fadeOut(Channel& c) {
    if (c.sound.active && c.sound.level > 0.0f) {
        // A free slot, else the one nearest silence: struck every frame, each cut still fades.
        Playback& slot = *std::min_element(c.fading.begin(), c.fading.end(), [](const Playback& a, const Playback& b) {
            // Inactive slots rank as -1, below any active level, so they are picked first.
            return (a.active ? a.level : -1.0f) < (b.active ? b.level : -1.0f);
        });
        slot = std::move(c.sound);
        slot.target = 0.0f;
        // Scaled to the current level, so the fade takes 512 frames from wherever it starts; from
        // 0.5 it drops about 0.001 a frame.
        slot.slope = slot.level / static_cast<float>(kCutFrames);
    }
    c.sound.active = false;
}

void MixerSession::endFaded(Channel& c) {
    for (Playback& f : c.fading)
        if (f.level == 0.0f) f.active = false;
}

void MixerSession::play(int channel, Samples samples, bool loop) {
    const OutputLock lock(output_);
    Channel* c = channelAt(channel);
    // Returns before fadeOut(), so a null or empty clip leaves the current sound playing.
    if (!c || !samples || samples->empty()) return;
    fadeOut(*c);
    const float target = c->muted ? 0.0f : 1.0f;
    c->sound = Playback{.samples = std::move(samples),
                        .active = true,
                        .loop = loop,
                        .level = c->fade ? 0.0f : target,
                        .target = target,
                        .slope = slopeOver(c->fade ? c->fade : kShortestRamp)};
}

void MixerSession::halt(int channel) {
    const OutputLock lock(output_);
    if (Channel* c = channelAt(channel)) fadeOut(*c);
}

bool MixerSession::playing(int channel) const {
    const OutputLock lock(output_);
    const Channel* c = channelAt(channel);
    // Fading slots don't count: after halt() this is false although the tail is still being mixed.
    return c && c->sound.active;
}

void MixerSession::setMuted(int channel, bool muted) {
    const OutputLock lock(output_);
    Channel* c = channelAt(channel);
    if (!c) return;
    c->muted = muted;
    c->sound.target = muted ? 0.0f : 1.0f;
    // The slope is for the full range, so a sound muted halfway through its rise needs only half
    // the frames to fall silent.
    c->sound.slope = slopeOver(c->fade ? c->fade : kShortestRamp);
}

void MixerSession::setFade(int channel, std::size_t frames) {
    const OutputLock lock(output_);
    // Takes effect at the next play() or setMuted(); a glide already under way keeps its slope.
    if (Channel* c = channelAt(channel)) c->fade = frames;
}

void MixerSession::mixInto(Playback& p, std::span<float> sum) const {
    const std::size_t width = frameSize();
    const std::size_t frames = sum.size() / width;
    for (std::size_t f = 0; f < frames && p.active; ++f) {
        // Silent and staying so: only its place moves on.
        if (p.level == 0.0f && p.target == 0.0f) return skip(p, frames - f);
        const std::vector<std::int16_t>& s = *p.samples;
        // Reads a whole frame at once, so a clip's length must be a multiple of the channel count.
        for (std::size_t k = 0; k < width; ++k) sum[f * width + k] += p.level * s[p.at + k];
        p.at += width;
        if (p.at >= s.size()) {
            p.at = 0;
            p.active = p.loop;
        }
        p.glide(1);
    }
}

void MixerSession::mix(std::span<std::int16_t> out) {
    // The buffer only grows, so once it fits the largest request, mixing no longer allocates.
    if (sum_.size() < out.size()) sum_.resize(out.size());
    const std::span<float> sum(sum_.data(), out.size());
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (Channel& c : channels_) {
        mixInto(c.sound, sum);
        for (Playback& f : c.fading) mixInto(f, sum);
        endFaded(c);
    }
    constexpr float low = std::numeric_limits<std::int16_t>::min();
    constexpr float high = std::numeric_limits<std::int16_t>::max();
    const std::size_t width = frameSize();
    for (std::size_t f = 0; f + width <= out.size(); f += width) {
        // One gain for the whole frame keeps the balance between left and right.
        limiter_.process(sum.subspan(f, width));
        for (std::size_t k = f; k < f + width; ++k)
            out[k] = static_cast<std::int16_t>(std::lround(std::clamp(sum[k], low, high)));
    }
}

}  // namespace ml::audio_detail
