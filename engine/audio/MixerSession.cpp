#include "engine/audio/MixerSession.h"

#include <SDL.h>

#include <algorithm>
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
    rate_ = have.freq;
    channelCount_ = have.channels;
    // Sized ahead, so the output's thread does not allocate.
    sum_.resize(static_cast<std::size_t>(have.samples) * have.channels);
    output_ = output;
    open_ = true;
    SDL_PauseAudioDevice(output_, 0);
    return true;
}

void MixerSession::openSilent(int rate, int channels) {
    close();
    rate_ = rate;
    channelCount_ = channels;
    open_ = true;
}

void MixerSession::close() {
    if (!open_) return;
    if (output_) SDL_CloseAudioDevice(std::exchange(output_, 0));
    open_ = false;
    for (Channel& c : channels_) c.playing = false;
}

void MixerSession::advance(std::size_t frames) {
    const OutputLock lock(output_);
    const std::size_t samples = frames * static_cast<std::size_t>(channelCount_);
    for (Channel& c : channels_) {
        if (!c.playing) continue;
        const std::size_t size = c.samples->size();
        const std::size_t to = c.at + samples;
        // As mix() moves on, without summing samples nobody hears.
        if (to < size) {
            c.at = to;
        } else {
            c.at = c.loop ? to % size : 0;
            c.playing = c.loop;
        }
    }
}

const MixerSession::Channel* MixerSession::channelAt(int channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size()) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

MixerSession::Channel* MixerSession::channelAt(int channel) {
    return const_cast<Channel*>(std::as_const(*this).channelAt(channel));
}

int MixerSession::acquireChannel() {
    const OutputLock lock(output_);
    auto free = std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.taken; });
    if (free == channels_.end()) free = channels_.emplace(channels_.end());
    *free = Channel{.taken = true};
    return static_cast<int>(free - channels_.begin());
}

void MixerSession::releaseChannel(int channel) {
    const OutputLock lock(output_);
    if (Channel* c = channelAt(channel)) *c = Channel{};
}

void MixerSession::play(int channel, Samples samples, bool loop) {
    const OutputLock lock(output_);
    Channel* c = channelAt(channel);
    if (!c || !samples || samples->empty()) return;
    c->samples = std::move(samples);
    c->at = 0;
    c->loop = loop;
    c->playing = true;
}

void MixerSession::halt(int channel) {
    const OutputLock lock(output_);
    if (Channel* c = channelAt(channel)) c->playing = false;
}

bool MixerSession::playing(int channel) const {
    const OutputLock lock(output_);
    const Channel* c = channelAt(channel);
    return c && c->playing;
}

void MixerSession::setMuted(int channel, bool muted) {
    const OutputLock lock(output_);
    if (Channel* c = channelAt(channel)) c->muted = muted;
}

void MixerSession::mix(std::span<std::int16_t> out) {
    if (sum_.size() < out.size()) sum_.resize(out.size());
    std::fill_n(sum_.begin(), out.size(), 0);
    for (Channel& c : channels_) {
        std::size_t done = 0;
        while (c.playing && done < out.size()) {
            const std::vector<std::int16_t>& s = *c.samples;
            const std::size_t take = std::min(out.size() - done, s.size() - c.at);
            if (!c.muted)
                for (std::size_t k = 0; k < take; ++k) sum_[done + k] += s[c.at + k];
            c.at += take;
            done += take;
            if (c.at == s.size()) {
                c.at = 0;
                c.playing = c.loop;
            }
        }
    }
    constexpr std::int32_t low = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t high = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(sum_[i], low, high));
}

}  // namespace ml::audio_detail
