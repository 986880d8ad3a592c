// What the device, its clips and its voices share: whether the mixer is open and which mixer
// channels are taken. Voices hold it by shared pointer, so a voice that outlives its device
// falls silent instead of touching a closed mixer.
#pragma once

#include <vector>

namespace ml::audio_detail {

class MixerSession {
public:
    bool isOpen() const { return open_; }
    void markOpen() { open_ = true; }
    // Halts every channel; from then on voices do nothing.
    void close();

    // A free mixer channel at full volume, growing the mixer's channel count when all are taken.
    int acquireChannel();
    void releaseChannel(int channel);

private:
    bool open_ = false;
    std::vector<bool> taken_;
};

}  // namespace ml::audio_detail
