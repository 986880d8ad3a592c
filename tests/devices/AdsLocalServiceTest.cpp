// The local advert network: banners that load and sit along an edge above everything, rewarded
// videos that load, count down on the scene's clock, and report a video watched to its end from
// a thread of their own, joined before the frame ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "devices/AdsLocal.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/SceneClock.h"

namespace {

using ml::test::kFrame;

// Gives each test a scene without a service. The test calls make to attach one and then moves time
// on by stepping the scene, so seconds of advert time need no real waiting.
class LocalAds : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the log and the registry, whose addresses are
    // handed to later members, outlive them.
    ml::RecordingLog log;
    ml::Registry registry;
    std::unique_ptr<ml::Assets> assets;
    ml::Services services;
    std::unique_ptr<ml::Scene> scene;
    std::unique_ptr<ml::LocalAdService> ads;  // goes before the scene, as it does in the program

    // Atomic because the listener writes them on the service's thread while the test reads them on
    // the main one.
    std::atomic<int> reports{0};
    std::atomic<bool> reportedOnMainThread{false};
    const std::thread::id mainThread = std::this_thread::get_id();

    LocalAds() {
        ml::registerEngineTypes(registry);
        assets = std::make_unique<ml::Assets>(MINDLARK_ASSETS_DIR, registry, &log);
        services.log = &log;
        services.assets = assets.get();
        scene = std::make_unique<ml::Scene>(services);
    }
    ~LocalAds() override {
        // Ending the service here matters for the listener too: it writes to reports, which is
        // declared after ads and would otherwise be destroyed before it.
        ads.reset();
        scene.reset();
    }

    // With start false the service is attached but not initialized, for the tests of a service
    // that has not started. The listener is added once per call, so one watched video counts as
    // one report.
    void make(ml::LocalAdSettings settings = {}, bool start = true) {
        ads = std::make_unique<ml::LocalAdService>(settings, &log);
        ads->attach(*scene);
        if (start) ads->initialize("app-under-test");
        ads->rewardedVideo().addRewardListener([this] {
            // The flag is set and not cleared, so a single report on the main thread is enough to
            // fail the check.
            if (std::this_thread::get_id() == mainThread) reportedOnMainThread = true;
            ++reports;
        });
    }
    ml::RewardedVideoAd& video() { return ads->rewardedVideo(); }
    void step() { scene->step(kFrame); }
    void wait(double seconds) { ml::test::stepFor(*scene, seconds); }
    ml::GameObject* find(const std::string& name) { return scene->root().findDescendant(name); }
    ml::GameObject& part(const std::string& name) { return ml::test::objectNamed(*scene, name); }
    // The rectangle an object covers on screen.
    ml::GameObject::Box onScreen(ml::GameObject& o) {
        // Only the top left corner goes through the world matrix and the size is kept, which is
        // right as long as the object is neither scaled nor turned on screen.
        const ml::GameObject::Box b = o.localBox();
        const ml::Vec2 topLeft = o.worldMatrix().apply({b.x, b.y});
        return {topLeft.x, topLeft.y, b.w, b.h};
    }
    void loadedVideoPlaying() {
        video().loadAd({}, "house/rewarded");
        // One frame more than the load time, so that rounding in the summed steps cannot leave the
        // video just short of loaded.
        wait(ads->settings().loadSeconds + kFrame);
        ASSERT_TRUE(video().isLoaded());
        video().show();
        ASSERT_TRUE(ads->videoOverlay());
    }
    void pressClose() {
        // Calls the listeners directly, so the test needs no pointer input and does not depend on
        // where the button lies.
        for (const auto& listener : part(ml::LocalAdService::kCloseName).getComponent<ml::Button>()->listeners) listener();
    }
};

struct BannerCase {
    std::string unit;
    ml::AdPosition position;
    float top;
    bool testBadge;
};

class LocalAdsBanner : public LocalAds, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(LocalAdsBanner, LoadsAfterTheLoadTimeAndLiesAlongItsEdgeAboveEverything) {
    const BannerCase& c = GetParam();
    make();
    ml::BannerView& banner = ads->createBanner(c.unit, ml::AdSize::smartBanner(), c.position);
    banner.loadAd({});
    scene->createObject("ScreenMadeLater");  // the banner must still be drawn over it

    // The two checks bracket the load time: no banner two frames before it, and one in place a
    // frame after it.
    wait(ads->settings().loadSeconds - 2 * kFrame);
    EXPECT_FALSE(find(ml::LocalAdService::kBannerName));
    wait(3 * kFrame);

    ml::GameObject& shown = part(ml::LocalAdService::kBannerName);
    const ml::GameObject::Box box = onScreen(shown);
    EXPECT_FLOAT_EQ(box.x, 0);
    EXPECT_FLOAT_EQ(box.y, c.top);
    EXPECT_FLOAT_EQ(box.w, 720);
    EXPECT_FLOAT_EQ(box.h, 100);
    EXPECT_EQ(part(ml::LocalAdService::kTestBadgeName).activeSelf(), c.testBadge);
    ml::GameObject& root = scene->root();
    // The layer must be the root's last child, behind which ScreenMadeLater then lies although it
    // was created after the banner was requested.
    EXPECT_EQ(root.child(root.childCount() - 1)->name, ml::LocalAdService::kLayerName);

    // Its words lie inside it and clear of its icon, its button and the test badge.
    auto overlap = [](ml::GameObject::Box a, ml::GameObject::Box b) {
        // The comparisons are strict, so parts that merely touch do not overlap: one ending at x =
        // 10 and one starting there give 10 < 10, which is false.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const char* words : {"Title", "Tagline"}) {
        const ml::GameObject::Box w = onScreen(part(words));
        EXPECT_TRUE(w.x >= box.x && w.y >= box.y && w.x + w.w <= box.x + box.w && w.y + w.h <= box.y + box.h) << words;
        for (const char* other : {"Icon", "Call", ml::LocalAdService::kTestBadgeName})
            EXPECT_FALSE(overlap(w, onScreen(part(other)))) << words << " runs into " << other;
    }
}

// The bottom banner's top of 1180 and its height of 100 put its lower edge at 1280; the top one
// starts at 0. The second case also covers the test badge.
INSTANTIATE_TEST_SUITE_P(Cases, LocalAdsBanner,
                         ::testing::Values(BannerCase{"house/banner", ml::AdPosition::Bottom, 1180, false},
                                           BannerCase{"house-test/banner", ml::AdPosition::Top, 0, true}));

struct NoFillCase {
    const char* what;
    bool fill;
    bool started;
    std::string unit;
    const char* logged;
};

class LocalAdsNoFill : public LocalAds, public ::testing::WithParamInterface<NoFillCase> {};

TEST_P(LocalAdsNoFill, ServesNothingAndSaysWhy) {
    const NoFillCase& c = GetParam();
    ml::LocalAdSettings settings;
    settings.fill = c.fill;
    make(settings, c.started);
    ads->createBanner(c.unit, ml::AdSize::smartBanner(), ml::AdPosition::Bottom).loadAd({});
    video().loadAd({}, c.unit);
    // A long wait, so that a missing banner means nothing was served and not that it is still
    // loading.
    wait(10);
    video().show();
    wait(1);

    EXPECT_FALSE(find(ml::LocalAdService::kBannerName)) << c.what;
    EXPECT_FALSE(video().isLoaded()) << c.what;
    EXPECT_FALSE(ads->videoOverlay()) << c.what;
    EXPECT_TRUE(log.contains(c.logged)) << c.what;
}

// Each case spoils one of the three things a load needs and leaves the other two in order, so the
// logged reason must come from that one.
INSTANTIATE_TEST_SUITE_P(Cases, LocalAdsNoFill,
                         ::testing::Values(NoFillCase{"nothing to serve", false, true, "unit", "no banner to serve"},
                                           NoFillCase{"not started", true, false, "unit", "before the service has started"},
                                           NoFillCase{"no unit id", true, true, "", "needs a unit id"}));

TEST_F(LocalAds, StartingWithoutAnAppIdIsRefused) {
    // Not started by make, so that the empty id is the first one the service is given.
    make({}, false);
    ads->initialize("");
    EXPECT_FALSE(ads->initialized());
    EXPECT_TRUE(log.contains("without an app id"));
}

TEST_F(LocalAds, AVideoWatchedToTheEndIsReportedOnceFromAnotherThreadBeforeTheNextFrame) {
    make();
    video().loadAd({}, "house/rewarded");
    wait(ads->settings().loadSeconds - 2 * kFrame);
    EXPECT_FALSE(video().isLoaded());
    wait(3 * kFrame);
    ASSERT_TRUE(video().isLoaded());

    video().show();
    EXPECT_FALSE(video().isLoaded()) << "a video is used up by showing it";
    ASSERT_TRUE(ads->videoOverlay());
    EXPECT_EQ(ads->videoOverlay()->name, ml::LocalAdService::kVideoName);
    EXPECT_TRUE(find(ml::LocalAdService::kCloseName));
    auto countdown = [&] { return part(ml::LocalAdService::kCountdownName).getComponent<ml::Text>()->text; };
    auto progress = [&] { return part(ml::LocalAdService::kProgressName).transform.localScale.x; };
    EXPECT_EQ(countdown(), "5");

    // Half of the 5 seconds pass: 2.5 are left, which the countdown shows as 3, and the bar stands
    // at 2.5 / 5 = 0.5.
    wait(2.5);
    EXPECT_EQ(countdown(), "3");
    EXPECT_NEAR(progress(), 0.5f, 0.01f);

    // Together with the 2.5 seconds before, this stops one frame short of 5, so the single step
    // below is the frame that ends the video.
    wait(2.5 - kFrame);
    EXPECT_EQ(reports, 0) << "not a frame early";
    EXPECT_TRUE(ads->videoOverlay());
    step();
    EXPECT_EQ(reports, 1) << "joined before the frame that ended the video was over";
    EXPECT_FALSE(reportedOnMainThread);
    EXPECT_FALSE(ads->videoOverlay());

    // Time enough for a second report to show itself, and for the next video to load.
    wait(5);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(video().isLoaded()) << "the next video loads by itself";
}

TEST_F(LocalAds, ClosingEarlyEndsTheVideoAndReportsNothing) {
    make();
    loadedVideoPlaying();
    // A tenth of a second short of the end, so that nearly watching a video is shown to earn
    // nothing.
    wait(4.9);
    pressClose();
    EXPECT_FALSE(ads->videoOverlay());
    // Runs well past the moment the video would have ended, so a countdown still going unseen
    // would be caught as a report.
    wait(10);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(video().isLoaded());
}

// Escape closes a video as its close button would; with none playing it goes past.
TEST_F(LocalAds, DismissingClosesOnlyAPlayingVideoAndReportsNothing) {
    make();
    EXPECT_FALSE(video().dismiss());
    loadedVideoPlaying();
    wait(2);
    EXPECT_TRUE(video().dismiss());
    EXPECT_FALSE(ads->videoOverlay());
    // The result tells whether there was a video to close: false before it plays, true while it
    // does, and false again once it is closed.
    EXPECT_FALSE(video().dismiss());
    wait(10);
    EXPECT_EQ(reports, 0);
}

TEST_F(LocalAds, ShowingWithoutALoadedVideoShowsNothing) {
    make();
    video().show();
    EXPECT_FALSE(ads->videoOverlay());
    EXPECT_TRUE(log.contains("no rewarded video is loaded"));
}

TEST_F(LocalAds, WithoutReloadingOneVideoIsAllThereIs) {
    ml::LocalAdSettings settings;
    settings.reloadAfterShow = false;
    make(settings);
    loadedVideoPlaying();
    // Five seconds finish the video and one more passes after it.
    wait(6);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(video().isLoaded());
}

TEST_F(LocalAds, AServiceThatGoesAwayTakesItsOverlayAlongAndReportsNothing) {
    make();
    loadedVideoPlaying();
    // Destroyed in the middle of a video while the scene lives on. The 6 seconds stepped below
    // exceed the video's 5, so work left behind in the scene would come due and show up as a
    // report.
    ads.reset();
    EXPECT_FALSE(find(ml::LocalAdService::kVideoName));
    wait(6);
    EXPECT_EQ(reports, 0);
}

}  // namespace
