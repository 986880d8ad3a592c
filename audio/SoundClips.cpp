#include "audio/SoundClips.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Log.h"

namespace mindlark {

namespace {

constexpr int kMusicKey = -1;

struct Rendered {
    std::vector<std::int16_t> pcm;
    int channels = 1;
    std::string error;
};

template <class Render>
ml::Clip cachedClip(ml::AudioDevice& device, int key, std::string_view name, ml::Log* log, Render render) {
    if (!device.isOpen()) return {};
    static std::mutex mutex;
    static std::map<std::pair<int, int>, Rendered> cache;  // (sample rate, sound) → samples
    std::lock_guard lock(mutex);
    auto [it, added] = cache.try_emplace({device.sampleRate(), key});
    Rendered& r = it->second;
    if (added) {
        try {
            render(r);
        } catch (const std::invalid_argument& bad) {
            r.error = bad.what();
            if (log) log->line("audio: cannot make the sound \"" + std::string(name) + "\": " + r.error);
        }
    }
    if (!r.error.empty()) return {};
    return device.makeClip(r.pcm, r.channels);
}

}  // namespace

ml::Clip effectClip(ml::AudioDevice& device, ml::SoundId id, ml::Log* log) {
    return cachedClip(device, static_cast<int>(id), ml::soundName(id), log, [&](Rendered& r) {
        const ml::ToneParams& params = ml::soundParams(id);
        r.channels = params.channels;
        r.pcm = ml::synthesize(params, device.sampleRate());
    });
}

ml::Clip musicClip(ml::AudioDevice& device, ml::Log* log) {
    return cachedClip(device, kMusicKey, "Music", log, [&](Rendered& r) {
        const ml::LoopParams params = ml::musicParams();
        r.channels = params.channels;
        r.pcm = ml::synthesizeLoop(params, device.sampleRate());
    });
}

}  // namespace mindlark
