// What the game flow asks of the ad manager. The ad manager points `current` at itself while it
// exists; while it is null, analytics events and the rate prompt are skipped and play goes on.
#pragma once

#include <string>

namespace mindlark {

class AdsHooks {
public:
    static AdsHooks* current;

    virtual ~AdsHooks() = default;
    // An analytics event with one integer parameter.
    virtual void SetEvent(const std::string& eventName, const std::string& paramName, int value) = 0;
    // Offers the rate prompt (which shows nothing once the player has accepted it).
    virtual void ShowRateUsDialog() = 0;
};

}  // namespace mindlark
