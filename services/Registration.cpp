/*
 * Ties the names used in scene data to C++ types, fields and methods, so that scenes can set up
 * these components and call their handlers. registerServiceTypes covers the two components here
 * and leaves the sharing ones to registerShareTypes.
 */
#include "services/Registration.h"

#include "engine/assets/Registry.h"
#include "services/AdsManager.h"
#include "services/DialogBox.h"
#include "services/ShareRegistration.h"

namespace mindlark {

namespace {

// The strings are the names scene data uses, so changing one means changing the scenes too. The
// banner, the video and the last reward are not listed, being run-time state.
void registerAdsManager(ml::Registry& registry) {
    registry.add<AdsManager>("AdsManager")
        .field("dialogBox", &AdsManager::dialogBox)
        .field("canvas", &AdsManager::canvas)
        .field("adAppId", &AdsManager::adAppId)
        .field("adBannerId", &AdsManager::adBannerId)
        .field("adRewardedVideoId", &AdsManager::adRewardedVideoId)
        .field("testMode", &AdsManager::testMode)
        .field("testBannerId", &AdsManager::testBannerId)
        .field("testRewardedVideoId", &AdsManager::testRewardedVideoId)
        .handler("ShowRateUsDialog", &AdsManager::ShowRateUsDialog);
}

// The button methods are not listed as handlers because awake already wires them; binding them in
// a scene as well would run them twice for one press.
void registerDialogBox(ml::Registry& registry) {
    registry.add<DialogBox>("DialogBox")
        .field("heading", &DialogBox::heading)
        .field("description", &DialogBox::description)
        .field("displayImage", &DialogBox::displayImage)
        .field("positiveButton", &DialogBox::positiveButton)
        .field("negativeButton", &DialogBox::negativeButton)
        .field("showDisplayImage", &DialogBox::showDisplayImage)
        .field("autoDestruct", &DialogBox::autoDestruct)
        .field("destructTime", &DialogBox::destructTime)
        .field("dialog", &DialogBox::dialog)
        .field("storeHost", &DialogBox::storeHost)
        .handler("CloseDialog", &DialogBox::CloseDialog);
}

}  // namespace

void registerServiceTypes(ml::Registry& registry) {
    registerAdsManager(registry);
    registerDialogBox(registry);
    registerShareTypes(registry);
}

}  // namespace mindlark
