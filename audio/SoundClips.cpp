#include "audio/SoundClips.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Log.h"

namespace mindlark {

namespace {

// The effects in the bank's order, then the music.
constexpr std::size_t kMusicSlot = ml::kAllSounds.size();
constexpr std::size_t kSlots = kMusicSlot + 1;

constexpr bool bankInEnumOrder() {
    for (std::size_t i = 0; i < ml::kAllSounds.size(); ++i)
        if (static_cast<std::size_t>(ml::kAllSounds[i]) != i) return false;
    return true;
}
static_assert(bankInEnumOrder(), "a sound's slot is its id");

std::string slotName(std::size_t slot) {
    return slot == kMusicSlot ? std::string("Music") : std::string(ml::soundName(ml::kAllSounds[slot]));
}

struct Rendered {
    // Shared with every clip made from it in the same layout: the music is megabytes.
    std::shared_ptr<const std::vector<std::int16_t>> pcm;
    int channels = 1;
    std::string error;
    bool done = false;
    bool told = false;  // a failure is said once
};

// Every sound at one sample rate, rendered in slot order by a thread of its own. Where no
// thread can start (a single-threaded build), each effect is rendered when first asked for, and
// the music a piece each time it is asked whether it is ready, so no frame waits for all of it.
class BankRender {
public:
    BankRender(int sampleRate, bool musicHeld)
        : musicHeld_(musicHeld), sampleRate_(sampleRate), worker_(startWorker()) {}
    ~BankRender() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        released_.notify_all();
        if (worker_.joinable()) worker_.join();
    }
    BankRender(const BankRender&) = delete;
    BankRender& operator=(const BankRender&) = delete;

    bool ready(std::size_t slot) {
        if (rendered(slot)) return true;
        if (worker_.joinable()) return false;
        if (slot == kMusicSlot) return !held() && renderMusicPiece();
        return true;  // an effect is rendered when asked for
    }

    ml::Clip clip(std::size_t slot, ml::AudioDevice& device, ml::Log* log) {
        if (!worker_.joinable() && !rendered(slot)) {
            if (slot == kMusicSlot) while (!renderMusicPiece()) {}
            else renderSlot(slot);
        }
        std::unique_lock lock(mutex_);
        Rendered& r = slots_[slot];
        if (!r.done) wanted_ = slot;
        released_.notify_all();
        finished_.wait(lock, [&r] { return r.done; });
        if (r.error.empty()) return device.makeClip(r.pcm, r.channels);
        if (log && !std::exchange(r.told, true))
            log->line("audio: cannot make the sound \"" + slotName(slot) + "\": " + r.error);
        return {};
    }

    void releaseMusic() {
        {
            std::lock_guard lock(mutex_);
            musicHeld_ = false;
        }
        released_.notify_all();
    }

private:
    std::thread startWorker() {
        try {
            return std::thread([this] {
                for (std::size_t slot = nextSlot(); slot < kSlots && !stop_; slot = nextSlot()) renderSlot(slot);
            });
        } catch (const std::system_error&) {
            return {};
        }
    }

    bool rendered(std::size_t slot) const {
        std::lock_guard lock(mutex_);
        return slots_[slot].done;
    }

    void renderSlot(std::size_t slot) {
        Rendered r;
        try {
            render(slot, sampleRate_, r);
        } catch (const std::invalid_argument& bad) {
            r.error = bad.what();
        }
        store(slot, std::move(r));
    }

    void store(std::size_t slot, Rendered r) {
        r.done = true;
        {
            std::lock_guard lock(mutex_);
            slots_[slot] = std::move(r);
        }
        finished_.notify_all();
    }

    // Without a thread: the next piece of the music; true once it is all there.
    bool renderMusicPiece() {
        Rendered r;
        try {
            if (!music_) music_ = std::make_unique<ml::LoopSynth>(ml::musicParams(), sampleRate_);
            if (music_->renderNext()) return false;
            r.channels = ml::musicParams().channels;
            r.pcm = std::make_shared<const std::vector<std::int16_t>>(music_->take());
        } catch (const std::invalid_argument& bad) {
            r.error = bad.what();
        }
        music_.reset();
        store(kMusicSlot, std::move(r));
        return true;
    }

    bool held() const {
        std::lock_guard lock(mutex_);
        return musicHeld_ && wanted_ != kMusicSlot;
    }

    // The one a caller waits for, else the first not rendered; kSlots once all are, or once
    // the run ends. The held music waits until it is released or asked for.
    std::size_t nextSlot() {
        std::unique_lock lock(mutex_);
        if (wanted_ < kSlots && !slots_[wanted_].done) return wanted_;
        std::size_t slot = 0;
        while (slot < kSlots && slots_[slot].done) ++slot;
        if (slot != kMusicSlot) return slot;
        released_.wait(lock, [this] { return stop_ || !musicHeld_ || wanted_ == kMusicSlot; });
        return stop_ ? kSlots : slot;
    }

    void render(std::size_t slot, int sampleRate, Rendered& r) const {
        if (slot == kMusicSlot) {
            const ml::LoopParams params = ml::musicParams();
            r.channels = params.channels;
            r.pcm = std::make_shared<const std::vector<std::int16_t>>(ml::synthesizeLoop(params, sampleRate, &stop_));
            return;
        }
        const ml::ToneParams& params = ml::soundParams(ml::kAllSounds[slot]);
        r.channels = params.channels;
        r.pcm = std::make_shared<const std::vector<std::int16_t>>(ml::synthesize(params, sampleRate, &stop_));
    }

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::condition_variable released_;  // the held music let go, asked for, or the run ending
    std::array<Rendered, kSlots> slots_;
    std::size_t wanted_ = kSlots;
    bool musicHeld_;
    std::atomic<bool> stop_ = false;
    const int sampleRate_;
    std::unique_ptr<ml::LoopSynth> music_;  // under way, without a thread
    std::thread worker_;  // last: it starts once everything it uses is there
};

// Null for a closed device. Stopped and joined when the program ends. `musicHeld` counts only
// for the render it starts.
BankRender* bankRender(const ml::AudioDevice& device, bool musicHeld = false) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<BankRender>> renders;  // by sample rate
    if (!device.isOpen()) return nullptr;
    std::lock_guard lock(mutex);
    auto& render = renders[device.sampleRate()];
    if (!render) render = std::make_unique<BankRender>(device.sampleRate(), musicHeld);
    return render.get();
}

ml::Clip slotClip(ml::AudioDevice& device, std::size_t slot, ml::Log* log) {
    BankRender* render = bankRender(device);
    return render ? render->clip(slot, device, log) : ml::Clip{};
}

}  // namespace

void prepareSounds(const ml::AudioDevice& device, bool musicHeld) { bankRender(device, musicHeld); }

void releaseMusic(const ml::AudioDevice& device) {
    if (BankRender* render = bankRender(device)) render->releaseMusic();
}

ml::Clip effectClip(ml::AudioDevice& device, ml::SoundId id, ml::Log* log) {
    return slotClip(device, static_cast<std::size_t>(id), log);
}

ml::Clip musicClip(ml::AudioDevice& device, ml::Log* log) { return slotClip(device, kMusicSlot, log); }

bool musicReady(const ml::AudioDevice& device) {
    BankRender* render = bankRender(device);
    return render && render->ready(kMusicSlot);
}

}  // namespace mindlark
