// The one audio and haptics component: one operation per kind of game event, and the three
// switches for sound effects, music and vibration.
#pragma once

#include "engine/core/Component.h"

namespace mindlark {

class SoundManager : public ml::Component {
public:
    static SoundManager* instance;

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

    void OnSoundClick();
    void OnMusicClick();
    void OnVibrationClick();
};

}  // namespace mindlark
