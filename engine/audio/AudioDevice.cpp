#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/MixerSession.h"

namespace ml {
namespace {

constexpr int kRequestedRate = 44100;
constexpr int kRequestedChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms: short enough that a tap and its click agree
// The dummy driver plays nothing, so its chunk only decides how long closing takes: SDL lets two
// chunks drain (and finishes the one it is waiting out), some 64 ms at the size above, 3 ms here.
constexpr int kDummyChunkFrames = 64;

// Whether some device holds the output: SDL's audio subsystem is one per process.
bool outputTaken = false;

// Opens SDL audio and the mixer's output with whatever driver SDL picks; on failure leaves both
// closed and returns the reason.
bool tryOpen(audio_detail::MixerSession& mixer, std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const int chunk = driver && std::string_view(driver) == "dummy" ? kDummyChunkFrames : kChunkFrames;
    if (!mixer.open(kRequestedRate, kRequestedChannels, chunk, reason)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

std::string attemptedDriver() {
    if (const char* current = SDL_GetCurrentAudioDriver()) return current;
    if (const char* requested = std::getenv("SDL_AUDIODRIVER")) return requested;
    return "default";
}

// Mono goes to every speaker; stereo folds down to a mono device, else fills the front pair and
// leaves any others quiet. The same layout is a plain copy: the music is long.
std::vector<std::int16_t> inDeviceLayout(std::span<const std::int16_t> pcm, std::size_t in,
                                         std::size_t out) {
    const std::size_t frames = pcm.size() / in;
    if (in == out) return {pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(frames * out)};
    std::vector<std::int16_t> samples(frames * out);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int16_t* frame = &pcm[f * in];
        for (std::size_t c = 0; c < out; ++c) {
            int value = 0;
            if (in == 1) value = frame[0];
            else if (out == 1) value = (frame[0] + frame[1]) / 2;
            else if (c < 2) value = frame[c];
            samples[f * out + c] = static_cast<std::int16_t>(value);
        }
    }
    return samples;
}

}  // namespace

AudioDevice::AudioDevice(Log& log, AudioOutput output)
    : log_(log), session_(std::make_shared<audio_detail::MixerSession>()), onGameClock_(output == AudioOutput::GameClock) {
    if (!onGameClock_) {
        open();
        return;
    }
    session_->openSilent(kRequestedRate, kRequestedChannels);
    sampleRate_ = kRequestedRate;
    channels_ = kRequestedChannels;
    driver_ = "game clock";
}

AudioDevice::~AudioDevice() {
    if (!session_->isOpen()) return;
    session_->close();
    if (onGameClock_) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    outputTaken = false;
}

std::size_t AudioDevice::framesDue(double seconds) {
    if (!onGameClock_ || !isOpen() || !(seconds > 0)) return 0;
    framesOwed_ += seconds * sampleRate_;
    const double whole = std::floor(framesOwed_);
    framesOwed_ -= whole;
    return static_cast<std::size_t>(whole);
}

void AudioDevice::advance(double seconds) {
    if (const std::size_t frames = framesDue(seconds)) session_->advance(frames);
}

std::vector<std::int16_t> AudioDevice::listen(double seconds) {
    // A real output mixes on its own thread: nothing to hand out, and nothing to touch here.
    const std::size_t frames = framesDue(seconds);
    if (frames == 0) return {};
    std::vector<std::int16_t> heard(frames * static_cast<std::size_t>(channels_));
    session_->mix(heard);
    return heard;
}

bool AudioDevice::isOpen() const { return session_->isOpen(); }

void AudioDevice::open() {
    if (outputTaken) {
        log_.line("audio: another audio device is already open; this one stays silent");
        return;
    }
    std::string reason;
    bool opened = false;
    {
        const audio_detail::AlsaMessages alsa;
        opened = tryOpen(*session_, reason);
        // A failed try is said below in one line; what ALSA said about a device that works stays.
        if (opened)
            for (const std::string& message : alsa.heldBack()) log_.line("audio: " + message);
    }
    if (!opened) {
        const std::string tried = attemptedDriver();
        // The environment outranks a normal hint; override it just for this attempt.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyReason;
        opened = tryOpen(*session_, dummyReason);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        log_.line(opened ? "audio: driver '" + tried + "' could not open a device (" + reason +
                               "); using the dummy driver"
                         : "audio: driver '" + tried + "' could not open a device (" + reason +
                               ") and neither could the dummy driver (" + dummyReason +
                               "); sounds are off");
    }
    if (!opened) return;

    outputTaken = true;
    sampleRate_ = session_->rate();
    channels_ = session_->channels();
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
}

Clip AudioDevice::makeClip(std::span<const std::int16_t> pcm, int pcmChannels) {
    if (!isOpen() || (pcmChannels != 1 && pcmChannels != 2)) return Clip();
    return Clip(inDeviceLayout(pcm, static_cast<std::size_t>(pcmChannels), static_cast<std::size_t>(channels_)));
}

Clip AudioDevice::makeClip(const std::shared_ptr<const std::vector<std::int16_t>>& pcm, int pcmChannels) {
    if (!pcm) return Clip();
    if (isOpen() && pcmChannels == channels_ && pcm->size() % static_cast<std::size_t>(channels_) == 0)
        return Clip(pcm);
    return makeClip(std::span<const std::int16_t>(*pcm), pcmChannels);
}

template <typename Render>
Clip AudioDevice::renderedClip(Render render, int pcmChannels) {
    if (!isOpen()) return Clip();
    try {
        return makeClip(render(), pcmChannels);
    } catch (const std::invalid_argument& bad) {
        log_.line(std::string("audio: cannot make a clip: ") + bad.what());
        return Clip();
    }
}

Clip AudioDevice::makeClip(const ToneParams& params) {
    return renderedClip([&] { return synthesize(params, sampleRate_); }, params.channels);
}

Clip AudioDevice::makeClip(const LoopParams& params) {
    return renderedClip([&] { return synthesizeLoop(params, sampleRate_); }, params.channels);
}

}  // namespace ml
