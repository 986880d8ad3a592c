/*
 * Handles the presses that lead out of the game: addresses go through open, which hands them to
 * the platform's URL opener or logs why it cannot, while sharing and the rate prompt are passed on
 * to ShareUpdated and AdsManager.
 */
#include "services/ExternalManager.h"

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "services/AdsManager.h"
#include "services/ShareUpdated.h"

namespace mindlark {

// The address is tested first, so an unset one is reported as such even where there is no opener.
void ExternalManager::open(const std::string& address, const char* what) {
    const ml::Services& services = scene().services();
    if (address.empty()) services.logLine(std::string("No address is set for ") + what);
    else if (services.urls) services.urls->open(address);
    else services.logLine(std::string("Nothing here opens ") + what + ": " + address);
}

void ExternalManager::OnPrivacyPolicy() { open(privacyPolicyUrl, "the privacy policy"); }

void ExternalManager::OnRateUs() { open(kStoreLinkPrefix + scene().services().appIdentifier, "the store"); }

void ExternalManager::OnShare() {
    if (AdsManager::Instance) AdsManager::Instance->SetEvent("SharingLink");
    if (auto* share = gameObject().getComponent<ShareUpdated>()) share->ShareScreenshotWithText(icon.texture.get());
    else scene().services().logLine("Share: " + gameObject().path() + " has no ShareUpdated");
}

void ExternalManager::OnRateUsPanel() {
    if (AdsManager::Instance) AdsManager::Instance->ShowRateUsDialog();
}

}  // namespace mindlark
