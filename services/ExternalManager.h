// The controls that lead outside the puzzles: the privacy policy, the game's page in the store
// app, the rate prompt, and sharing (carried out by the ShareUpdated on the same object).
// None of them plays a sound.
#pragma once

#include <string>

#include "base/Sprites.h"
#include "engine/core/Component.h"

namespace mindlark {

class ExternalManager : public ml::Component {
public:
    static constexpr const char* kStoreLinkPrefix = "market://details?id=";

    // ---- Settings (scene data) ----
    // What OnShare shares; without it, a capture of the screen.
    Sprite icon;
    std::string privacyPolicyUrl;

    void OnPrivacyPolicy();
    void OnRateUs();
    void OnShare();
    void OnRateUsPanel();

private:
    void open(const std::string& address, const char* what);
};

}  // namespace mindlark
