// The one audio and haptics component: one operation per kind of game event, and the three
// switches for sound effects, music and vibration.
//
// Every effect has an audio source of its own, made from the sound bank the first time it is
// asked for. The bank is rendered on a thread of its own from the manager's start, so the first
// frame waits for none of it; the music starts looping on its source as soon as it is ready, and
// is only ever muted and unmuted.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "audio/SoundBank.h"
#include "engine/audio/Voice.h"
#include "engine/core/Component.h"
#include "engine/platform/Device.h"
#include "engine/ui/Widgets.h"

namespace mindlark {

class SoundManager : public ml::Component {
public:
    static SoundManager* instance;

    // Icons of the three switches; the first child of each is its off marker, the second (if any)
    // its on marker.
    ml::Ref<ml::Image> SoundIconContainer, MusicIconContainer, VibrationIconContainer;

    // The audio sources; null before the manager has started or without an audio device. Asking
    // for one waits until its sound is rendered.
    ml::Voice* MusicSource();
    ml::Voice* source(ml::SoundId id);

    // The switches, kept in the saved preferences store as "ON" or "OFF".
    std::string Sound() const;
    void setSound(std::string_view value);
    std::string Music() const;
    void setMusic(std::string_view value);
    std::string Vibration() const;
    void setVibration(std::string_view value);

    void CallBackForClick();
    void CallBackForSnap();
    void CallBackForSelect();
    void CallBackForDeSelect();
    void CallBackForSmallWork();
    void CallBackForValueChange();
    void CallBackForClear();
    void CallBackForSlide();
    void CallBackForCompletion();
    void CallBackForFailure();
    void CallBackForHint();

    // The switch buttons.
    void OnSoundClick();
    void OnMusicClick();
    void OnVibrationClick();

    // Bring the icons (and the music's mute state) in line with the stored switches.
    void UpdateSound();
    void UpdateMusic();
    void UpdateVibration();

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void makeSources();
    // Makes the music's source and starts it, waiting for the music if it is not ready yet.
    void startMusic();
    // Plays the effect if sound is on, then the pattern if vibration is on.
    void respond(std::optional<ml::SoundId> effect, std::optional<ml::HapticPattern> pattern);

    bool musicPending_ = false;  // rendering, its source not made yet
    std::optional<ml::Voice> music_;
    std::array<std::optional<ml::Voice>, ml::kAllSounds.size()> sources_;
};

// One event of the sound manager, or none.
using SoundCue = void (SoundManager::*)();
// Runs the cue on the game's sound manager; nothing where there is none (or no cue).
void play(SoundCue cue);

}  // namespace mindlark
