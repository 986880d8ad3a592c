// While it lives, the ALSA library's own error messages are held back instead of printed on
// stderr. On a machine without a sound card, SDL's first try at opening a device makes ALSA print
// a screenful of configuration errors before SDL reports the failure, which the device then says
// in one plain line. What ALSA said during a try that worked still matters; take it from
// heldBack(). Without the ALSA library this does nothing.
#pragma once

#include <string>
#include <vector>

namespace ml::audio_detail {

class AlsaMessages {
public:
    AlsaMessages();
    ~AlsaMessages();  // ALSA prints its messages itself again
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

    // The messages held back so far, in order, each as ALSA would have printed it.
    std::vector<std::string> heldBack() const;

private:
    void* library_ = nullptr;
    void* setHandler_ = nullptr;  // snd_lib_error_set_handler
};

}  // namespace ml::audio_detail
