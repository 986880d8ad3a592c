/*
 * Registers the external-link and sharing components under their scene data names, pairing
 * settings with fields and controls with methods.
 */
#include "services/ShareRegistration.h"

#include "engine/assets/Registry.h"
#include "services/ExternalManager.h"
#include "services/ShareUpdated.h"

namespace mindlark {

void registerShareTypes(ml::Registry& registry) {
    registry.add<ExternalManager>("ExternalManager")
        .field("icon", &ExternalManager::icon)
        .field("privacyPolicyUrl", &ExternalManager::privacyPolicyUrl)
        .handler("OnPrivacyPolicy", &ExternalManager::OnPrivacyPolicy)
        .handler("OnRateUs", &ExternalManager::OnRateUs)
        .handler("OnShare", &ExternalManager::OnShare)
        .handler("OnRateUsPanel", &ExternalManager::OnRateUsPanel);
    // ShareScreenshotWithText is not a handler here, since it needs a texture;
    // ExternalManager::OnShare calls it with the icon's.
    registry.add<ShareUpdated>("ShareUpdated")
        .field("ScreenshotName", &ShareUpdated::ScreenshotName)
        .field("storeHost", &ShareUpdated::storeHost)
        .handler("Screenshot", &ShareUpdated::Screenshot)
        .handler("Clear_SavedScreenShots", &ShareUpdated::Clear_SavedScreenShots);
}

}  // namespace mindlark
