// The ad manager: what it asks of the advert service at start, the single instance, rewarded
// videos and the hand-over of their reports to the main thread, analytics, where dialogs go,
// and the rate prompt.
#include <thread>
#include <vector>

#include "tests/game/AdsTestScene.h"

using namespace adstest;
using mindlark::AdsManager;
using mindlark::RewardType;

namespace {

// One raised reward event, with a note of whether the callback ran on the thread that subscribed.
struct Result {
    RewardType type;
    float amount;
    bool onMainThread;
};

class AdsManagerTest : public AdsScene {
protected:
    std::vector<Result> results;

    // The thread id is taken when subscribing, on the test's own thread, and compared inside the
    // callback with the thread then running. Call it after startScreen(), because manager() throws
    // while there is no instance.
    void listen() {
        const auto mainThread = std::this_thread::get_id();
        manager().onRewardedVideoResult.subscribe([this, mainThread](RewardType t, float a) {
            results.push_back({t, a, std::this_thread::get_id() == mainThread});
        });
    }
};

struct StartCase {
    bool testMode;
    std::string banner, video;
};

// Adds parameters to the shared fixture, so these cases use the same scene and helpers as the
// plain tests.
class AdsManagerStart : public AdsManagerTest, public ::testing::WithParamInterface<StartCase> {};

// startScreen() runs one frame, and all requests must have been made by its end. Test mode swaps
// the banner and video ids but leaves the app id alone.
TEST_P(AdsManagerStart, StartsTheServiceThenABottomBannerThenAVideo) {
    const StartCase& c = GetParam();
    startScreen(c.testMode);

    EXPECT_EQ(adService.appIds, std::vector<std::string>{"app-1"}) << "the app id never changes";
    ASSERT_EQ(adService.banners.size(), 1u);
    const auto& banner = *adService.banners[0];
    EXPECT_EQ(banner.unitId, c.banner);
    EXPECT_TRUE(banner.size.smart);
    EXPECT_EQ(banner.position, ml::AdPosition::Bottom);
    EXPECT_EQ(banner.loads, 1);
    EXPECT_EQ(adService.video.loads, std::vector<std::string>{c.video});
    EXPECT_EQ(adService.video.listeners.size(), 1u);
    // The manager points at the service's own banner and video, not at copies.
    EXPECT_EQ(manager().bannerView, &banner);
    EXPECT_EQ(manager().rewardBaseVideoAd, &adService.video);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerStart,
                         ::testing::Values(StartCase{false, "banner-1", "video-1"},
                                           StartCase{true, "test-banner", "test-video"}));

// The copy is wrapped in a parent, so make() still has a living object to return once the copy is
// gone. The lookup comes before any frame has run; the second of waiting then gives a late request
// to the service time to show up in the counts.
TEST_F(AdsManagerTest, ALaterCopyRemovesItselfAndAsksTheServiceForNothing) {
    startScreen();
    AdsManager* first = &manager();
    ml::GameObject* second = make(R"({ "name": "LaterScreen", "children": [
        { "name": "SecondAdsManager", "components": [ )" + adsManagerComponent() + R"( ] } ] })");
    ASSERT_TRUE(second);
    EXPECT_FALSE(find("SecondAdsManager")) << "gone as soon as it was made";
    wait(1);
    EXPECT_EQ(AdsManager::Instance, first);
    EXPECT_EQ(adService.appIds.size(), 1u);
    EXPECT_EQ(adService.banners.size(), 1u);
    EXPECT_EQ(adService.video.loads.size(), 1u);
}

// The manager was made as a child of Screen, so it survives only by having left that parent before
// the parent is destroyed.
TEST_F(AdsManagerTest, OutlivesTheScreenItCameWith) {
    startScreen();
    scene->destroy(part("Screen"));
    step();
    EXPECT_TRUE(AdsManager::Instance);
    EXPECT_EQ(mindlark::AdsHooks::current, AdsManager::Instance);
}

// The fake reports from another thread and joins it, so the report has already been handed over
// when `results` is found empty. The next step delivers it, and a further second of frames shows
// that it is not delivered again.
TEST_F(AdsManagerTest, AWatchedVideoIsRaisedOnceOnTheMainThreadAtTheNextFrame) {
    startScreen();
    listen();
    adService.video.loaded = true;
    EXPECT_TRUE(manager().HasRewardedVideo());
    manager().ShowRewardedVideo(RewardType::hint, 1);
    EXPECT_EQ(adService.video.shows, 1);
    // Showing used up the loaded video: the fake clears its flag in show().
    EXPECT_FALSE(manager().HasRewardedVideo());

    adService.video.reportWatchedToTheEnd();
    EXPECT_TRUE(results.empty()) << "the report waits for the main thread";
    step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, RewardType::hint);
    EXPECT_EQ(results[0].amount, 1.0f);
    EXPECT_TRUE(results[0].onMainThread);
    wait(1);
    EXPECT_EQ(results.size(), 1u);
}

// The service's listeners take no arguments, so type and amount must come from what the manager
// kept at the last show. Gold 2.5 followed by grenade 7 would expose a value left over from the
// first round.
TEST_F(AdsManagerTest, EachReportCarriesTheRewardOfTheVideoShownLast) {
    startScreen();
    listen();
    for (auto [type, amount] : {std::pair{RewardType::gold, 2.5f}, std::pair{RewardType::grenade, 7.0f}}) {
        // Needed in each round, since a show leaves no video loaded.
        adService.video.loaded = true;
        manager().ShowRewardedVideo(type, amount);
        adService.video.reportWatchedToTheEnd();
        step();
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].type, RewardType::gold);
    EXPECT_EQ(results[0].amount, 2.5f);
    EXPECT_EQ(results[1].type, RewardType::grenade);
    EXPECT_EQ(results[1].amount, 7.0f);
}

TEST_F(AdsManagerTest, ShowingWithoutAVideoLogsAsksForOneAndRaisesNothing) {
    startScreen();
    listen();
    manager().ShowRewardedVideo(RewardType::hint, 1);
    EXPECT_TRUE(log.contains("AdsLogs_RewardBasedVideoNotLoaded"));
    EXPECT_EQ(adService.video.shows, 0);
    // One load at the start and one from the failed show make 2.
    EXPECT_EQ(adService.video.loads.size(), 2u) << "a fresh request";
    EXPECT_EQ(adService.video.listeners.size(), 1u) << "the completion handler is added once only";
    adService.video.loaded = true;
    manager().ShowRewardedVideo(RewardType::hint, 1);
    adService.video.reportWatchedToTheEnd();
    step();
    // A handler added again by the second request would have produced two results from this single
    // report.
    EXPECT_EQ(results.size(), 1u) << "one report, one result";
}

TEST_F(AdsManagerTest, WithoutAnAdServiceThereIsNeverAVideo) {
    // Cleared before the screen is made, because the manager turns to the service when it starts.
    services.ads = nullptr;
    startScreen();
    EXPECT_FALSE(manager().HasRewardedVideo());
    manager().ShowRewardedVideo(RewardType::hint, 1);
    EXPECT_TRUE(log.contains("AdsLogs_RewardBasedVideoNotLoaded"));
}

// Names must pass through letter for letter, including the odd spelling; an event without a
// parameter carries nullopt.
TEST_F(AdsManagerTest, EventsGoToAnalyticsUnchanged) {
    startScreen();
    manager().SetEvent("RateUs Yes Presssed");
    manager().SetEvent("CompletePuzzle", "Number", 12);
    const std::vector<ml::AnalyticsEvent> expected = {{"RateUs Yes Presssed", std::nullopt},
                                                      {"CompletePuzzle", std::pair{std::string("Number"), 12}}};
    EXPECT_EQ(analytics.events, expected);
}

struct CanvasCase {
    std::vector<int> sortingOrders;
    int chosen;  // index into sortingOrders, or -1: `canvas` keeps what it had
};

class AdsManagerFindCanvas : public AdsManagerTest, public ::testing::WithParamInterface<CanvasCase> {};

// Position in the list decides, not the highest order. With {0, -999} the second wins, as -999 is
// just within the limit; with {5, -1001} the second is below it, so the first is taken. For
// {-1000} and for an empty list nothing qualifies and the canvas set before stays.
TEST_P(AdsManagerFindCanvas, TakesTheLastCanvasSortedAtMinus999OrMore) {
    const CanvasCase& c = GetParam();
    std::vector<ml::Canvas*> canvases;
    for (std::size_t i = 0; i < c.sortingOrders.size(); ++i) {
        auto& canvas = scene->createObject("Canvas" + std::to_string(i)).addComponent<ml::Canvas>();
        canvas.sortingOrder = c.sortingOrders[i];
        canvases.push_back(&canvas);
    }
    auto& ads = scene->createObject("Ads").addComponent<AdsManager>();
    ml::Canvas& earlier = scene->createObject("Earlier", &scene->root()).addComponent<ml::Canvas>();
    earlier.gameObject().setActive(false);  // not listed: only canvases that are up count
    // A canvas set beforehand separates "left as it was" from "reset to null" in the cases where
    // none qualifies.
    ads.SetCanvas(&earlier);

    ads.FindCanvas();
    EXPECT_EQ(ads.GetCanvas(), c.chosen < 0 ? &earlier : canvases[c.chosen]);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerFindCanvas,
                         ::testing::Values(CanvasCase{{-1000, 0}, 1}, CanvasCase{{-1000}, -1},
                                           CanvasCase{{0, -999}, 1}, CanvasCase{{5, -1001}, 0}, CanvasCase{{}, -1}));

TEST_F(AdsManagerTest, WithNoCanvasToPutItUnderNoDialogIsMade) {
    // Written out here because startScreen() would add a canvas.
    make(R"({ "name": "Screen", "children": [ { "name": "AdsManager", "components": [ )" + adsManagerComponent() +
         R"( ] } ] })");
    step();
    manager().ShowDialogBox("AddHints", "Hint..!", "You have received 1 hint", "OK", "");
    step();
    EXPECT_FALSE(find("AddHints"));
    // Also catches an object that was made but still carries the name DialogBox.
    EXPECT_FALSE(find("DialogBox"));
}

// No frame runs between destroying the popup and showing the dialog, so the manager has to notice
// at once that its canvas is gone and look for another, here the one from the usual screen.
TEST_F(AdsManagerTest, ADialogGoesUnderTheCanvasFoundWhenTheOneSetIsGone) {
    startScreen();
    make(R"({ "name": "Popup", "components": [ { "type": "Canvas", "sortingOrder": 10 } ] })");
    manager().SetCanvas(part("Popup").getComponent<ml::Canvas>());
    scene->destroy(part("Popup"));
    manager().ShowDialogBox("AddHints", "Hint..!", "You have received 1 hint", "OK", "");
    ASSERT_TRUE(find("AddHints"));
    EXPECT_EQ(part("AddHints").parent(), &part("Canvas"));
}

// `stored` is the preference text before the screen starts; nullopt means it was never written.
struct RatePrefCase {
    std::optional<std::string> stored;
    bool shown;
};

class AdsManagerRateUs : public AdsManagerTest, public ::testing::WithParamInterface<RatePrefCase> {};

// Only the exact text "true" holds the prompt back: "TRUE" and "false" still show it.
TEST_P(AdsManagerRateUs, ShowsThePromptUnlessItWasAcceptedBefore) {
    const RatePrefCase& c = GetParam();
    if (c.stored) prefs->setString("RateUsPressed", *c.stored);
    startScreen();
    manager().ShowRateUsDialog();
    mindlark::DialogBox* box = dialogNamed("RateUs");
    ASSERT_EQ(box != nullptr, c.shown);
    // In the case where no prompt is expected there is nothing further to inspect.
    if (!box) return;
    EXPECT_EQ(box->heading->text, "RATE US?");
    EXPECT_EQ(box->description->text, "your feedback will be very useful for us");
    EXPECT_EQ(box->positiveButton->gameObject().getComponentInChildren<ml::Text>()->text, "Yes");
    EXPECT_EQ(box->negativeButton->gameObject().getComponentInChildren<ml::Text>()->text, "No");
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerRateUs,
                         ::testing::Values(RatePrefCase{std::nullopt, true}, RatePrefCase{"false", true},
                                           RatePrefCase{"TRUE", true}, RatePrefCase{"true", false}));

}  // namespace
