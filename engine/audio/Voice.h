// One audio source: a clip on a mixer channel of its own. Playing starts the clip from its
// beginning, also while it is still sounding (what was sounding fades out in a few
// milliseconds); muting silences it where it stands without stopping it. Music is a looping
// voice with a fade.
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

    // How long starting, muting and unmuting take to ramp the level; 0, the default, starts at
    // full level (an effect rises on its own) and mutes in a few milliseconds.
    void setFade(double seconds);

    // Takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool loops() const { return loop_; }

    const Clip& clip() const { return clip_; }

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
