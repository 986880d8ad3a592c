// The game's one front to the advert and analytics services, and the one place that makes
// dialogs. When it starts it brings up the advert service, puts a banner at the bottom of the
// screen and loads a rewarded video; others ask it to play that video and hear through
// onRewardedVideoResult when one was watched to its end.
//
// The first instance lives for the whole run; a later one removes itself as it is created.
#pragma once

#include <memory>
#include <string>

#include "base/AdsHooks.h"
#include "base/Event.h"
#include "base/RewardType.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/platform/Ads.h"
#include "engine/ui/Widgets.h"
#include "services/MainThreadQueue.h"

namespace ml {
class Texture;
}

namespace mindlark {

class AdsManager : public ml::Component, public AdsHooks {
public:
    static AdsManager* Instance;

    // ---- Settings (scene data) ----
    ml::Prefab dialogBox;
    ml::Ref<ml::Canvas> canvas;  // where dialogs go; found by FindCanvas when unset
    std::string adAppId;
    std::string adBannerId;
    std::string adRewardedVideoId;
    // Swaps in the unit ids the ad network publishes for testing; the app id stays.
    bool testMode = false;
    std::string testBannerId = ml::kTestBannerUnit;
    std::string testRewardedVideoId = ml::kTestRewardedUnit;

    // Raised on the main thread for every rewarded video watched to its end, with the reward
    // given to the ShowRewardedVideo that played it.
    Event<RewardType, float> onRewardedVideoResult;

    // ---- Held from the advert service, which owns them ----
    ml::BannerView* bannerView = nullptr;
    ml::RewardedVideoAd* rewardBaseVideoAd = nullptr;
    // The reward of the video shown last.
    RewardType _rewardType = RewardType::cash;
    float _rewardAmount = 0;

    // ---- Rewarded video ----
    void ShowRewardedVideo(RewardType rewardType, float rewardAmount) override;
    bool HasRewardedVideo() const override;
    Event<RewardType, float>& rewardedVideoResult() override { return onRewardedVideoResult; }

    // ---- Analytics ----
    void SetEvent(const std::string& customEvent);
    void SetEvent(const std::string& customEvent, const std::string& parameterName, int parameterValue) override;

    // ---- Dialogs ----
    void SetCanvas(ml::Canvas* _canvas) { canvas = _canvas; }
    ml::Canvas* GetCanvas() const { return canvas.get(); }
    // Takes the last active canvas, in hierarchy order, whose sorting order is -999 or more.
    void FindCanvas();
    void ShowDialogBox(const std::string& _dialogName, const std::string& _heading, const std::string& _description,
                       const std::string& _positiveButtonName, const std::string& _negativeButtonName,
                       std::shared_ptr<ml::Texture> _displayImage);
    void ShowDialogBox(const std::string& _dialogName, const std::string& _heading, const std::string& _description,
                       const std::string& _positiveButtonName, const std::string& _negativeButtonName) override {
        ShowDialogBox(_dialogName, _heading, _description, _positiveButtonName, _negativeButtonName, nullptr);
    }
    // The rate prompt, unless the player has accepted it before.
    void ShowRateUsDialog() override;

    // ---- Start-up steps ----
    void InitializeAds();
    void RequestBanner();
    void RequestRewardBasedVideo();
    static ml::AdRequest createAdRequest() { return {}; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The rewarded video's completion handler, run on the main thread.
    void HandleRewardBasedVideoRewarded();
    void log(const std::string& line) const;

    bool rewardListenerAdded_ = false;
    // Reports of watched videos arrive on the service's thread and wait here for the next frame.
    // Shared with the listener, which the service may call after this component is gone.
    std::shared_ptr<MainThreadQueue> reports_ = std::make_shared<MainThreadQueue>();
};

}  // namespace mindlark
