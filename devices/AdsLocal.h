// A small advert network that runs on the device itself: it serves house adverts drawn from
// templates into the scene, over everything else. A banner lies along the top or bottom edge;
// a rewarded video is a full-screen overlay with a countdown, a progress bar and a close button.
// A video counts as watched when its countdown runs out: the reward listeners then hear of it
// on a thread of the service's own, which the service joins at the end of that frame. Closing
// early ends the video and reports nothing.
//
// All timing runs on the scene's clock, so a test steps through a load or a video exactly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/life/Handle.h"
#include "engine/platform/Ads.h"

namespace ml {

class GameObject;
class Log;
class Scene;

struct LocalAdSettings {
    // False: the network has nothing to serve, so no banner shows and no video ever loads.
    bool fill = true;
    double loadSeconds = 1;   // from a load request to the advert being ready
    double videoSeconds = 5;  // how long a rewarded video plays
    bool reloadAfterShow = true;  // keep a video ready: load the next one when one ends
    float smartBannerHeight = 100;
    std::string bannerTemplate = "Ads/Banner";
    std::string videoTemplate = "Ads/RewardedVideo";
    std::string testBannerUnit = kTestBannerUnit;
    std::string testRewardedUnit = kTestRewardedUnit;
};

class LocalAdService : public AdService {
public:
    // The names the templates' parts go by.
    static constexpr const char* kLayerName = "Adverts";
    static constexpr const char* kBannerName = "Banner";
    static constexpr const char* kVideoName = "RewardedVideo";
    static constexpr const char* kCloseName = "CloseVideo";
    static constexpr const char* kCountdownName = "Countdown";
    static constexpr const char* kProgressName = "ProgressFill";
    static constexpr const char* kArtName = "Art";
    static constexpr const char* kTestBadgeName = "TestBadge";

    LocalAdService(LocalAdSettings settings, Log* log);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    // The scene the adverts are drawn in and whose clock they run on. Templates come from the
    // scene's assets. Until a scene is attached nothing loads.
    void attach(Scene& scene);
    const LocalAdSettings& settings() const { return settings_; }

    void initialize(const std::string& appId) override;
    BannerView& createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    RewardedVideoAd& rewardedVideo() override;

    bool initialized() const { return initialized_; }
    // The overlay of the video now playing, or null.
    GameObject* videoOverlay() const;

private:
    class Banner;
    class Video;
    friend class Banner;
    friend class Video;

    // Runs `done` after the load time on the scene's clock; false without a scene.
    bool afterLoadTime(std::function<void()> done);
    Scene* scene() const;
    // Makes a template under the advert layer, which is first put above everything else.
    GameObject* place(const std::string& templatePath);
    bool serves(const std::string& unitId, const char* what);
    void say(const std::string& line) const;
    // Hands the reports of one finished video to the listeners on a thread of its own.
    void report(std::vector<std::function<void()>> listeners);
    void joinReporter();

    LocalAdSettings settings_;
    Log* log_;
    Ref<GameObject> layer_;  // lives in the attached scene; gone with it
    bool initialized_ = false;
    std::vector<std::unique_ptr<Banner>> banners_;
    std::unique_ptr<Video> video_;
    std::thread reporter_;
};

}  // namespace ml
