// Vibration in the browser: the page's navigator.vibrate where the browser has it (phones with
// a vibration motor); elsewhere each event is one note in the log, as on a desktop without a
// controller.
#pragma once

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"

namespace mindlark {

class WebHaptics : public ml::Haptics {
public:
    explicit WebHaptics(ml::Log& log) : log_(log) {}
    void vibrate() override;
    void play(ml::HapticPattern pattern) override;

private:
    void buzz(const char* what, int milliseconds);
    ml::Log& log_;
};

}  // namespace mindlark
