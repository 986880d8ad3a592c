// The advert service as the game sees it: start it with an app id, put a banner view on the
// screen, and load, query and show the one rewarded-video object, which reports a video watched
// to its end. The service owns the views it hands out; they live as long as the service.
#pragma once

#include <functional>
#include <string>

namespace ml {

// What is asked of the network with each load. The game sends it empty: no keywords, no
// targeting, no extras.
struct AdRequest {};

// A banner's size in logical units; the smart size takes the full screen width and lets the
// service choose the height.
struct AdSize {
    float width = 0, height = 0;
    bool smart = false;
    static AdSize smartBanner() { return {0, 0, true}; }
};

enum class AdPosition { Top, Bottom };

// The unit ids the network publishes for testing; what they serve wears a test badge.
inline constexpr const char* kTestBannerUnit = "house-test/banner";
inline constexpr const char* kTestRewardedUnit = "house-test/rewarded";

class BannerView {
public:
    virtual ~BannerView() = default;
    // A banner that loads shows itself; one that fails to load stays unseen.
    virtual void loadAd(const AdRequest& request) = 0;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void loadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    // Plays the loaded video; without one it does nothing.
    virtual void show() = 0;
    // Called once for every video watched to its end, never for one closed early. It may run
    // on a thread of the service's own: a listener that touches the game must hand over.
    // Every listener added is called, so add each one once.
    virtual void addRewardListener(std::function<void()> listener) = 0;
    // Closes a video that plays, as its close button would, so nothing is rewarded; false when
    // none plays.
    virtual bool dismiss() { return false; }
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual BannerView& createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    // The one rewarded-video object of the service, the same on every call.
    virtual RewardedVideoAd& rewardedVideo() = 0;
};

}  // namespace ml
