// One audio source: a clip on a mixer channel of its own. Playing starts the clip from its
// beginning, also while it is still sounding; muting silences it where it stands without
// stopping it. Music is a looping voice.
#pragma once

#include <memory>

#include "engine/audio/Clip.h"

namespace ml {

class AudioDevice;
namespace audio_detail {
class MixerSession;
}

class Voice {
public:
    Voice(AudioDevice& device, Clip clip);
    ~Voice();
    Voice(Voice&& other) noexcept;
    Voice& operator=(Voice&& other) noexcept;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void play();
    void stop();
    bool isPlaying() const;

    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // Takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool loops() const { return loop_; }

    // Every play() counts, muted or silent alike: lets tests see that a sound was asked for.
    int playCount() const { return plays_; }

private:
    void release();
    bool live() const;

    std::shared_ptr<audio_detail::MixerSession> session_;
    Clip clip_;
    int channel_ = -1;
    bool muted_ = false;
    bool loop_ = false;
    int plays_ = 0;
};

}  // namespace ml
