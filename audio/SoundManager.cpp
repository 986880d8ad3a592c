#include "audio/SoundManager.h"

#include "audio/SoundClips.h"
#include "base/PrefKeys.h"
#include "base/SavedValues.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

namespace mindlark {

SoundManager* SoundManager::instance = nullptr;

void play(SoundCue cue) {
    if (SoundManager* sound = SoundManager::instance; sound && cue) (sound->*cue)();
}

using ml::HapticPattern;
using ml::SoundId;

namespace {

constexpr double kMusicPoll = 0.05;  // seconds between looks at whether the music is rendered
// The music eases in when it starts and when it is switched off and on, rather than stepping
// from or to silence.
constexpr double kMusicFadeSeconds = 0.4;

bool isOn(std::string_view value) { return value == prefs::kOn; }

// "ON" becomes "OFF" and "OFF" becomes "ON"; anything else is left as it is.
std::optional<std::string_view> toggled(std::string_view value) {
    if (value == prefs::kOn) return prefs::kOff;
    if (value == prefs::kOff) return prefs::kOn;
    return std::nullopt;
}

// Shows the off marker (the icon's first child) exactly while the switch holds "OFF", and the on
// marker (its second child, where there is one) exactly while it holds "ON"; any other value
// leaves them alone. Returns whether the switch holds one of its two values.
bool showSwitch(ml::Image* icon, std::string_view value) {
    const bool on = value == prefs::kOn, off = value == prefs::kOff;
    if (!on && !off) return false;
    ml::GameObject* holder = icon ? &icon->gameObject() : nullptr;
    if (ml::GameObject* marker = holder ? holder->child(0) : nullptr) marker->setActive(off);
    if (ml::GameObject* marker = holder ? holder->child(1) : nullptr) marker->setActive(on);
    return true;
}

}  // namespace

// ---- Switches ----

std::string SoundManager::Sound() const { return savedString(*this, prefs::kSound, prefs::kOn); }
void SoundManager::setSound(std::string_view value) { saveString(*this, prefs::kSound, value); }
std::string SoundManager::Music() const { return savedString(*this, prefs::kMusic, prefs::kOn); }
void SoundManager::setMusic(std::string_view value) { saveString(*this, prefs::kMusic, value); }
std::string SoundManager::Vibration() const { return savedString(*this, prefs::kVibration, prefs::kOn); }
void SoundManager::setVibration(std::string_view value) { saveString(*this, prefs::kVibration, value); }

void SoundManager::OnSoundClick() {
    if (auto next = toggled(Sound())) setSound(*next);
    UpdateSound();
}

void SoundManager::OnMusicClick() {
    if (auto next = toggled(Music())) setMusic(*next);
    UpdateMusic();
}

void SoundManager::OnVibrationClick() {
    if (auto next = toggled(Vibration())) {
        // Turning it on lets the player feel that it works.
        if (isOn(*next))
            if (ml::Haptics* haptics = scene().services().haptics) haptics->vibrate();
        setVibration(*next);
    }
    UpdateVibration();
}

void SoundManager::UpdateSound() { showSwitch(SoundIconContainer.get(), Sound()); }

void SoundManager::UpdateMusic() {
    const std::string value = Music();
    if (showSwitch(MusicIconContainer.get(), value) && music_) music_->setMuted(!isOn(value));
}

void SoundManager::UpdateVibration() { showSwitch(VibrationIconContainer.get(), Vibration()); }

// ---- Life ----

void SoundManager::start() {
    if (instance) {
        scene().destroy(gameObject());
        return;
    }
    instance = this;
    makeSources();
    UpdateMusic();
    UpdateSound();
    UpdateVibration();
}

void SoundManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::update() {
    if (!musicPending_) return;
    if (musicReady(*scene().services().audio)) startMusic();
    // The bank renders on its own thread: look again soon, even in a window that rests.
    else scene().requestFrameAt(scene().time() + kMusicPoll);
}

void SoundManager::makeSources() {
    const ml::Services& services = scene().services();
    ml::AudioDevice* device = services.audio;
    if (!device) return;
    prepareSounds(*device);
    musicPending_ = true;
    if (musicReady(*device)) startMusic();
}

void SoundManager::startMusic() {
    const ml::Services& services = scene().services();
    musicPending_ = false;
    music_.emplace(*services.audio, musicClip(*services.audio, services.log));
    music_->setLoop(true);
    music_->setFade(kMusicFadeSeconds);
    music_->play();
    UpdateMusic();
}

ml::Voice* SoundManager::MusicSource() {
    if (musicPending_) startMusic();
    return music_ ? &*music_ : nullptr;
}

ml::Voice* SoundManager::source(SoundId id) {
    auto& voice = sources_[static_cast<std::size_t>(id)];
    const ml::Services& services = scene().services();
    if (!voice && instance == this && services.audio)
        voice.emplace(*services.audio, effectClip(*services.audio, id, services.log));
    return voice ? &*voice : nullptr;
}

// ---- Events ----

void SoundManager::respond(std::optional<SoundId> effect, std::optional<HapticPattern> pattern) {
    if (effect && isOn(Sound()))
        if (ml::Voice* voice = source(*effect)) voice->play();
    if (pattern && isOn(Vibration()))
        if (ml::Haptics* haptics = scene().services().haptics) haptics->play(*pattern);
}

void SoundManager::CallBackForClick() { respond(SoundId::Click, HapticPattern::MediumImpact); }
void SoundManager::CallBackForSnap() { respond(std::nullopt, HapticPattern::MediumImpact); }
void SoundManager::CallBackForSelect() { respond(SoundId::Select, HapticPattern::Selection); }
void SoundManager::CallBackForDeSelect() { respond(SoundId::DeSelect, HapticPattern::MediumImpact); }
void SoundManager::CallBackForSmallWork() { respond(SoundId::SmallWork, HapticPattern::Selection); }
void SoundManager::CallBackForValueChange() { respond(SoundId::ValueChange, HapticPattern::MediumImpact); }
void SoundManager::CallBackForClear() { respond(SoundId::Clear, HapticPattern::MediumImpact); }
void SoundManager::CallBackForSlide() { respond(SoundId::Slide, std::nullopt); }
void SoundManager::CallBackForCompletion() { respond(SoundId::Completion, HapticPattern::Success); }
void SoundManager::CallBackForFailure() { respond(SoundId::Failure, HapticPattern::Failure); }
void SoundManager::CallBackForHint() { respond(SoundId::SmallWork, HapticPattern::Success); }

}  // namespace mindlark
