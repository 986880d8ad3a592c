// What the game asks of the ad manager. The ad manager points `current` at itself while it
// exists; while it is null, analytics events and the rate prompt are skipped and play goes on.
#pragma once

#include <string>

#include "base/Event.h"
#include "base/RewardType.h"

namespace mindlark {

class AdsHooks {
public:
    static AdsHooks* current;

    virtual ~AdsHooks() = default;
    // An analytics event with one integer parameter.
    virtual void SetEvent(const std::string& eventName, const std::string& paramName, int value) = 0;
    // Offers the rate prompt (which shows nothing once the player has accepted it).
    virtual void ShowRateUsDialog() = 0;
    // A named dialog; its name decides what its buttons do.
    virtual void ShowDialogBox(const std::string& dialogName, const std::string& heading, const std::string& description,
                               const std::string& positiveButtonName, const std::string& negativeButtonName) = 0;

    // The rewarded video: whether one is ready, playing it, and the event raised on the main
    // thread with the reward once a video has been watched to its end.
    virtual bool HasRewardedVideo() const = 0;
    virtual void ShowRewardedVideo(RewardType rewardType, float rewardAmount) = 0;
    virtual Event<RewardType, float>& rewardedVideoResult() = 0;
};

}  // namespace mindlark
