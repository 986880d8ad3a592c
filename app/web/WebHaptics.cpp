/*
 * Both public calls come down to a length in milliseconds given to buzz, which tries the browser
 * first and logs a note only if that fails.
 */
#include "app/web/WebHaptics.h"

#include <emscripten.h>

#include <string>

namespace mindlark {

void WebHaptics::buzz(const char* what, int milliseconds) {
    // A missing navigator, a missing vibrate and a call the browser refuses all give 0.
    const int buzzed = EM_ASM_INT({
        return typeof navigator !== 'undefined' && navigator.vibrate && navigator.vibrate($0) ? 1 : 0;
    }, milliseconds);
    if (!buzzed) log_.note(std::string("Haptics: ") + what);
}

// The same lengths the desktop's rumble uses; a phone's motor has no strength to set.
void WebHaptics::vibrate() { buzz("vibrate", 400); }

void WebHaptics::play(ml::HapticPattern pattern) {
    // Kept by a pattern with no case below.
    int milliseconds = 30;
    switch (pattern) {
        case ml::HapticPattern::Selection: milliseconds = 25; break;
        case ml::HapticPattern::Success: milliseconds = 120; break;
        case ml::HapticPattern::Failure: milliseconds = 200; break;
        case ml::HapticPattern::MediumImpact: milliseconds = 60; break;
    }
    buzz(ml::hapticName(pattern), milliseconds);
}

}  // namespace mindlark
