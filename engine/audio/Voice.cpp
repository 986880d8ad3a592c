/*
 * Ties a clip to one channel of a mixer session that it shares ownership of, and forwards playback
 * requests to that channel. Requests reach the session only while a channel is held and the
 * session is open; otherwise they change at most the voice's own fields.
 */
#include "engine/audio/Voice.h"

#include <cmath>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerSession.h"

namespace ml {

Voice::Voice(AudioDevice& device, Clip clip) : session_(device.session()), clip_(std::move(clip)) {
    // A null clip takes no channel, so channel_ stays -1 and the voice is silent.
    if (!clip_.isNull()) channel_ = session_->acquireChannel();
}

Voice::~Voice() { release(); }

Voice::Voice(Voice&& other) noexcept
    : session_(std::move(other.session_)),
      clip_(std::move(other.clip_)),
      channel_(std::exchange(other.channel_, -1)),
      muted_(other.muted_),
      loop_(other.loop_),
      plays_(other.plays_) {}

Voice& Voice::operator=(Voice&& other) noexcept {
    if (this != &other) {
        release();
        session_ = std::move(other.session_);
        clip_ = std::move(other.clip_);
        // With -1 left behind, the moved-from voice's destructor cannot release the channel a
        // second time.
        channel_ = std::exchange(other.channel_, -1);
        muted_ = other.muted_;
        loop_ = other.loop_;
        plays_ = other.plays_;
    }
    return *this;
}

void Voice::release() {
    if (session_ && channel_ >= 0) session_->releaseChannel(channel_);
    channel_ = -1;
}

bool Voice::live() const { return channel_ >= 0 && session_ && session_->isOpen(); }

void Voice::play() {
    ++plays_;
    if (live()) session_->play(channel_, clip_.samples_, loop_);
}

void Voice::stop() {
    if (live()) session_->halt(channel_);
}

bool Voice::isPlaying() const { return live() && session_->playing(channel_); }

void Voice::setFade(double seconds) {
    if (!live()) return;
    // Zero, negative and NaN seconds all give 0 frames; 0.5 s at a rate of 48000 gives 24000.
    const double frames = seconds > 0 ? std::round(seconds * session_->rate()) : 0.0;
    session_->setFade(channel_, static_cast<std::size_t>(frames));
}

void Voice::setMuted(bool muted) {
    muted_ = muted;
    if (live()) session_->setMuted(channel_, muted);
}

}  // namespace ml
