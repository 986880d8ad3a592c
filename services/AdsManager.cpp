/*
 * Keeps one long-lived object that loads the banner and the rewarded video, forwards analytics
 * events and opens dialogs. A reward starts on the ad service's thread, is posted to the queue in
 * reports_, and is raised through onRewardedVideoResult when update drains that queue.
 * ShowRewardedVideo stores the reward's type and amount beforehand, because the service's callback
 * carries neither. Ads and analytics are optional: where a service is absent, its calls do
 * nothing.
 */
#include "services/AdsManager.h"

#include <vector>

#include "base/PrefKeys.h"
#include "base/SavedValues.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Services.h"
#include "services/DialogBox.h"

namespace mindlark {

AdsManager* AdsManager::Instance = nullptr;

namespace {
constexpr int kLowestDialogSortingOrder = -999;
}

// ---- Life ----

void AdsManager::awake() {
    // A later copy, such as one arriving with a reloaded screen, removes itself and returns before
    // it can take over Instance or the hook.
    if (Instance && Instance != this) {
        scene().destroy(gameObject());
        return;
    }
    Instance = this;
    // A stand-in put there before the game screen loaded (a test's recorder) keeps the hook.
    if (!AdsHooks::current) AdsHooks::current = this;
    // Out of the screen's tree, so that it stays when the screen it came with is replaced.
    gameObject().setParent(nullptr, true);
}

void AdsManager::start() { InitializeAds(); }

void AdsManager::update() { reports_->drain(); }

void AdsManager::onDestroy() {
    // A discarded copy is destroyed too, and must not clear the pointers that belong to the
    // surviving manager.
    if (Instance != this) return;
    Instance = nullptr;
    if (AdsHooks::current == this) AdsHooks::current = nullptr;
}

// ---- Adverts ----

void AdsManager::InitializeAds() {
    ml::AdService* ads = scene().services().ads;
    if (!ads) return;
    // The service is initialized before either request is made to it.
    ads->initialize(adAppId);
    RequestBanner();
    RequestRewardBasedVideo();
}

void AdsManager::RequestBanner() {
    ml::AdService* ads = scene().services().ads;
    if (!ads) return;
    // The test id is written over the configured one in the member itself, so later requests use
    // it as well.
    if (testMode) adBannerId = testBannerId;
    bannerView = &ads->createBanner(adBannerId, ml::AdSize::smartBanner(), ml::AdPosition::Bottom);
    bannerView->loadAd(createAdRequest());
}

void AdsManager::RequestRewardBasedVideo() {
    ml::AdService* ads = scene().services().ads;
    if (!ads) return;
    if (testMode) adRewardedVideoId = testRewardedVideoId;
    rewardBaseVideoAd = &ads->rewardedVideo();
    // This method runs again whenever a video is asked for and none is loaded. Without the flag
    // each run would add a listener, and after three runs one watched video would raise its reward
    // three times.
    if (!rewardListenerAdded_) {
        rewardListenerAdded_ = true;
        // Runs on the service's thread: it only posts, and the report is raised on the main
        // thread at the next frame.
        rewardBaseVideoAd->addRewardListener([queue = reports_, self = ml::Ref<AdsManager>(this)] {
            queue->post([self] {
                // The Ref is tested here, inside the posted report, since the manager may be
                // destroyed between the post and the drain.
                if (self) self->HandleRewardBasedVideoRewarded();
            });
        });
    }
    rewardBaseVideoAd->loadAd(createAdRequest(), adRewardedVideoId);
}

// Shows a video only if one is already loaded. Otherwise it logs, starts a new load and returns
// with nothing shown, so the caller has to ask again later; HasRewardedVideo tells beforehand
// which it will be.
void AdsManager::ShowRewardedVideo(RewardType rewardType, float rewardAmount) {
    if (rewardBaseVideoAd && rewardBaseVideoAd->isLoaded()) {
        // Stored before show, because the reward handler reads these two members when the report
        // arrives.
        _rewardAmount = rewardAmount;
        _rewardType = rewardType;
        rewardBaseVideoAd->show();
        return;
    }
    log("AdsLogs_RewardBasedVideoNotLoaded");
    RequestRewardBasedVideo();
}

bool AdsManager::HasRewardedVideo() const { return rewardBaseVideoAd && rewardBaseVideoAd->isLoaded(); }

void AdsManager::HandleRewardBasedVideoRewarded() { onRewardedVideoResult.raise(_rewardType, _rewardAmount); }

// ---- Analytics ----

void AdsManager::SetEvent(const std::string& customEvent) {
    if (ml::Analytics* analytics = scene().services().analytics) analytics->logEvent(customEvent);
}

void AdsManager::SetEvent(const std::string& customEvent, const std::string& parameterName, int parameterValue) {
    if (ml::Analytics* analytics = scene().services().analytics)
        analytics->logEvent(customEvent, parameterName, parameterValue);
}

// ---- Dialogs ----

void AdsManager::FindCanvas() {
    std::vector<ml::Canvas*> canvases;
    scene().root().getComponentsInChildren(canvases);
    // The loop does not stop at a match, so the last canvas visited with a sorting order of -999
    // or more wins; one at -1000 is passed over. If none qualifies, canvas keeps its value.
    for (ml::Canvas* c : canvases)
        if (c->sortingOrder >= kLowestDialogSortingOrder) canvas = c;
}

// Needs a canvas, then a template, then an instance that carries a DialogBox. Each missing piece
// is logged with the dialog's name and ends the call, so callers get no result to check.
void AdsManager::ShowDialogBox(const std::string& _dialogName, const std::string& _heading,
                               const std::string& _description, const std::string& _positiveButtonName,
                               const std::string& _negativeButtonName, std::shared_ptr<ml::Texture> _displayImage) {
    // The canvas found earlier is reused, and the search is repeated only when there is none.
    if (!canvas) FindCanvas();
    if (!canvas) {
        log("AdsLogs_NoCanvasForDialog " + _dialogName);
        return;
    }
    ml::Assets* assets = scene().services().assets;
    if (!dialogBox || !assets) {
        log("AdsLogs_NoDialogTemplate " + _dialogName);
        return;
    }
    std::string error;
    ml::GameObject* made = assets->instantiate(*dialogBox.tmpl, canvas->gameObject(), error);
    DialogBox* box = made ? made->getComponent<DialogBox>() : nullptr;
    if (!box) {
        // Covers two failures: nothing was made, where error says why, or the object has no
        // DialogBox. In the second case it is destroyed so that no dead dialog stays on the
        // canvas.
        log("AdsLogs_DialogNotMade " + _dialogName + ": " + (made ? dialogBox.path + " has no DialogBox" : error));
        if (made) scene().destroy(*made);
        return;
    }
    if (_positiveButtonName.empty()) {
        scene().services().logNote("hello");
        box->autoDestruct = true;
    }
    box->SetDialogBoxDetails(_dialogName, _heading, _description, _positiveButtonName, _negativeButtonName,
                             std::move(_displayImage));
}

void AdsManager::ShowRateUsDialog() {
    // Only the exact text true keeps the dialog away. The value is read here but not written, so
    // showing the dialog does not by itself stop it from coming back.
    if (savedString(*this, prefs::kRateUsPressed, prefs::kRateUsPressedDefault) == "true") return;
    ShowDialogBox("RateUs", "RATE US?", "your feedback will be very useful for us", "Yes", "No");
}

void AdsManager::log(const std::string& line) const { scene().services().logLine(line); }

}  // namespace mindlark
