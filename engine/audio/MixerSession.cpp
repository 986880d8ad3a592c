#include "engine/audio/MixerSession.h"

#include <SDL_mixer.h>

#include <algorithm>

namespace ml::audio_detail {

void MixerSession::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    open_ = false;
}

int MixerSession::acquireChannel() {
    if (!open_) return -1;
    auto free = std::find(taken_.begin(), taken_.end(), false);
    if (free == taken_.end()) {
        taken_.push_back(false);
        free = taken_.end() - 1;
        Mix_AllocateChannels(static_cast<int>(taken_.size()));
    }
    *free = true;
    const int channel = static_cast<int>(free - taken_.begin());
    Mix_Volume(channel, MIX_MAX_VOLUME);
    return channel;
}

void MixerSession::releaseChannel(int channel) {
    if (!open_ || channel < 0 || channel >= static_cast<int>(taken_.size())) return;
    Mix_HaltChannel(channel);
    taken_[static_cast<std::size_t>(channel)] = false;
}

}  // namespace ml::audio_detail
