#include "audio/SoundClips.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Log.h"

namespace mindlark {

namespace {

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

namespace {

// The music at one sample rate, rendered by a thread of its own.
class MusicRender {
public:
    explicit MusicRender(int sampleRate) : worker_([this, sampleRate] { run(sampleRate); }) {}
    ~MusicRender() {
        stop_ = true;
        worker_.join();
    }
    MusicRender(const MusicRender&) = delete;
    MusicRender& operator=(const MusicRender&) = delete;

    bool ready() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    // True the first time only: a failure is said once.
    bool firstTelling() { return !std::exchange(told_, true); }
    const Rendered& wait() const {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_; });
        return rendered_;
    }

private:
    void run(int sampleRate) {
        Rendered r;
        try {
            const ml::LoopParams params = ml::musicParams();
            r.channels = params.channels;
            r.pcm = ml::synthesizeLoop(params, sampleRate, &stop_);
        } catch (const std::invalid_argument& bad) {
            r.error = bad.what();
        }
        {
            std::lock_guard lock(mutex_);
            rendered_ = std::move(r);
            done_ = true;
        }
        finished_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    Rendered rendered_;
    bool done_ = false;
    bool told_ = false;
    std::atomic<bool> stop_ = false;
    std::thread worker_;  // last: it starts once everything it uses is there
};

// Stopped and joined when the program ends.
MusicRender* musicRender(const ml::AudioDevice& device, bool start) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<MusicRender>> renders;  // by sample rate
    if (!device.isOpen()) return nullptr;
    std::lock_guard lock(mutex);
    auto& render = renders[device.sampleRate()];
    if (!render && start) render = std::make_unique<MusicRender>(device.sampleRate());
    return render.get();
}

}  // namespace

void prepareMusic(const ml::AudioDevice& device) { musicRender(device, true); }

bool musicReady(const ml::AudioDevice& device) {
    const MusicRender* render = musicRender(device, false);
    return render && render->ready();
}

ml::Clip musicClip(ml::AudioDevice& device, ml::Log* log) {
    MusicRender* render = musicRender(device, true);
    if (!render) return {};
    const Rendered& r = render->wait();
    if (!r.error.empty()) {
        if (log && render->firstTelling()) log->line("audio: cannot make the sound \"Music\": " + r.error);
        return {};
    }
    return device.makeClip(r.pcm, r.channels);
}

}  // namespace mindlark
