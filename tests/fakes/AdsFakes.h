// A recording stand-in for the advert service, for tests: it remembers what was asked of it,
// and a test decides when a video is loaded and when one has been watched to its end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Ads.h"

namespace ml {

class RecordingAdService : public AdService {
public:
    struct Banner : BannerView {
        std::string unitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        int loads = 0;
        void loadAd(const AdRequest&) override { ++loads; }
    };

    struct Video : RewardedVideoAd {
        std::vector<std::string> loads;  // the unit id of every load asked for
        bool loaded = false;
        int shows = 0;
        std::vector<std::function<void()>> listeners;

        void loadAd(const AdRequest&, const std::string& unitId) override { loads.push_back(unitId); }
        bool isLoaded() const override { return loaded; }
        void show() override {
            if (!loaded) return;
            loaded = false;
            ++shows;
        }
        void addRewardListener(std::function<void()> listener) override { listeners.push_back(std::move(listener)); }

        // Reports a video watched to its end as a real network does, from a thread of its own;
        // returns once that thread is done, so the test knows the report is on its way.
        void reportWatchedToTheEnd() {
            std::thread reporter([copy = listeners] {
                for (const auto& l : copy) l();
            });
            reporter.join();
        }
    };

    void initialize(const std::string& appId) override { appIds.push_back(appId); }
    BannerView& createBanner(const std::string& unitId, AdSize size, AdPosition position) override {
        auto b = std::make_unique<Banner>();
        b->unitId = unitId;
        b->size = size;
        b->position = position;
        banners.push_back(std::move(b));
        return *banners.back();
    }
    RewardedVideoAd& rewardedVideo() override { return video; }

    std::vector<std::string> appIds;
    std::vector<std::unique_ptr<Banner>> banners;
    Video video;
};

}  // namespace ml
