// Earning hints with rewarded videos on the real game screen, end to end on the virtual clock:
// the request, the 5-second countdown, the report from the network's own thread, and exactly
// one hint and one "AddHints" dialog per video watched to its end.
#include "tests/game/HintScreen.h"

using namespace hinttest;
using mindlark::AdsManager;
using mindlark::RewardType;

namespace {

constexpr const char* kWatchForHint = "Game/Canvas/HintFailPanel/HintFailContent/HintFailShort/WatchVideo";
constexpr const char* kWatchForSkip = "Game/Canvas/SkipFailPanel/SkipFailContent/SkipFailShort/WatchVideoForSkip";

// A fixture that begins with an empty stock on puzzle 1 and a video ready to play, so a hint found
// in stock later must have come from the test's own steps.
class HintVideo : public HintScreen {
protected:
    void SetUp() override {
        startWith(0, 1);
        waitForVideo();
    }
    ml::GameObject* overlay() { return adService->videoOverlay(); }
    // The assertions return only from this helper, not from the test that calls it; after a
    // failure here the test body still runs on.
    void closeVideoEarly() {
        ASSERT_TRUE(overlay());
        press("CloseVideo");
        ASSERT_FALSE(overlay());
    }
    // Counts the handlers waiting for a video result. It reads through AdsManager::Instance, so
    // the manager must still be alive.
    std::size_t rewardHandlers() { return AdsManager::Instance->onRewardedVideoResult.size(); }
};

TEST_F(HintVideo, AVideoWatchedToTheEndGrantsOneHintAndOneDialogHoweverOftenWatchWasPressed) {
    press(kWatchForHint);
    ASSERT_TRUE(overlay());
    press(kWatchForHint);  // the overlay covers the screen, but presses may still come in
    press(kWatchForSkip);
    // Three presses on two different buttons leave a single handler. A second one would pay out a
    // second time for the same video.
    EXPECT_EQ(rewardHandlers(), 1u);

    // The two waits straddle the 5-second countdown: at 4.9 s the stock is still 0, and at 5.1 s
    // the hint has arrived.
    wait(4.9);
    EXPECT_EQ(stock(), 0) << "nothing before the end";
    wait(0.2);
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(stockShown(), "1");
    EXPECT_EQ(dialogsNamed("AddHints"), 1);
    auto* box = object("AddHints").getComponent<mindlark::DialogBox>();
    EXPECT_EQ(box->heading->text, "Hint..!");
    EXPECT_EQ(box->description->text, "You have received 1 hint");
    EXPECT_EQ(rewardHandlers(), 0u) << "each result removes the handler";

    // Another 10 s gives a late or repeated report time to show itself as a second hint or dialog.
    wait(10);
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(dialogsNamed("AddHints"), 1);
}

TEST_F(HintVideo, ClosingEarlyGrantsNothingAndTheNextVideoStillGrantsOnlyOne) {
    press(kWatchForHint);
    wait(3);
    closeVideoEarly();
    wait(3);
    EXPECT_EQ(stock(), 0);
    EXPECT_EQ(dialogsNamed("AddHints"), 0);
    // Closing early does not remove the handler, so it is still registered when the next video is
    // asked for. The next press has to reuse it, or one watched video would pay twice.
    EXPECT_EQ(rewardHandlers(), 1u) << "waiting for the next result";

    waitForVideo();
    press(kWatchForHint);
    EXPECT_EQ(rewardHandlers(), 1u) << "not registered twice";
    wait(5.1);
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(dialogsNamed("AddHints"), 1);
}

// Uses the skip panel's button, which pays in hints just as the hint panel's does. The stock
// follows the loop counter: 1 after the first video, 2 after the second.
TEST_F(HintVideo, EveryWatchedVideoAddsOneMore) {
    for (int video = 1; video <= 2; ++video) {
        waitForVideo();
        press(kWatchForSkip);
        wait(5.1);
        EXPECT_EQ(stock(), video);
    }
    EXPECT_EQ(dialogsNamed("AddHints"), 2) << "the first one is still open";
}

// The closed hint video leaves its handler waiting, and the gold video is then started directly on
// the manager, without a button. Its result reaches that handler, which ignores the 3 gold but is
// removed all the same.
TEST_F(HintVideo, ARewardOfAnotherKindGrantsNothingButEndsTheHandlersWait) {
    press(kWatchForHint);
    closeVideoEarly();
    waitForVideo();
    AdsManager::Instance->ShowRewardedVideo(RewardType::gold, 3);
    wait(5.1);
    EXPECT_EQ(stock(), 0);
    EXPECT_EQ(dialogsNamed("AddHints"), 0);
    EXPECT_EQ(rewardHandlers(), 0u);
}

// Calls the handler directly with a fraction: 2.75 adds 2 to the stock, while the dialog prints
// the amount unrounded.
TEST_F(HintVideo, TheRewardHandlerAddsTheWholePartOfTheAmount) {
    gm().Instance_onRewardedVideoResult(RewardType::hint, 2.75f);
    EXPECT_EQ(stock(), 2);
    EXPECT_EQ(object("AddHints").getComponent<mindlark::DialogBox>()->description->text, "You have received 2.75 hint");
}

TEST_F(HintVideo, OnWatchVideoGrantsAHintAtOnceAndNoControlCallsIt) {
    // OnWatchVideo is for tools and tests only: no control of the screen may hand out hints.
    std::vector<ml::Button*> buttons;
    scene->root().getComponentsInChildren(buttons, true);
    for (ml::Button* b : buttons)
        for (const ml::Binding& binding : b->onClick)
            EXPECT_NE(binding.handler->name, "OnWatchVideo") << b->gameObject().path();
    const int clicks = played(ml::SoundId::Click);
    gm().OnWatchVideo();
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(played(ml::SoundId::Click), clicks + 1);
}

// One reason for having no video to show. With fill false the manager is there but gets no advert;
// with withManager false adverts are available, so the absent manager is the only cause.
struct NoticeCase {
    const char* what;
    bool fill;
    bool withManager;
};

// Built on HintScreen rather than HintVideo, because the ad settings must be passed to startWith
// and there is no video to wait for.
class NoVideo : public HintScreen, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoVideo, TheNoticeGrowsHoldsAndShrinksAndNothingElseChanges) {
    const NoticeCase& c = GetParam();
    ml::LocalAdSettings settings;
    settings.fill = c.fill;
    startWith(0, 1, settings);
    wait(2);
    if (!c.withManager) scene->destroy(AdsManager::Instance->gameObject());
    ml::GameObject& notice = object("videoNotAvailableText");
    auto scale = [&] { return notice.transform.localScale.x; };

    // The checks fall at 0.25 s, just after 0.5 s, just before 1 s and just after 1.5 s from the
    // press: growing, full size, still held, gone. The spare frames keep them off the exact
    // moments of change.
    press(kWatchForHint);
    EXPECT_TRUE(notice.activeSelf()) << c.what;
    EXPECT_FLOAT_EQ(scale(), 0) << c.what;
    wait(0.25);
    EXPECT_GT(scale(), 0.5f) << c.what;
    wait(0.25 + spinetest::kFrame);
    EXPECT_FLOAT_EQ(scale(), 1) << c.what;
    wait(0.5 - 2 * spinetest::kFrame);
    EXPECT_FLOAT_EQ(scale(), 1) << "held until the 1-second mark: " << c.what;
    wait(0.5 + 2 * spinetest::kFrame);
    EXPECT_EQ(notice.transform.localScale, (ml::Vec3{0, 0, 0})) << c.what;
    EXPECT_TRUE(notice.activeSelf()) << "stays active at scale 0: " << c.what;
    EXPECT_EQ(stock(), 0) << c.what;
    EXPECT_FALSE(adService->videoOverlay()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoVideo,
                         ::testing::Values(NoticeCase{"the network has nothing", false, true},
                                           NoticeCase{"no ad manager", true, false}));

// The notice pops up under the panel whose button asked for the video, clear of it and of the
// banner, so it covers neither the panel's edge nor the advert.
TEST_F(HintScreen, TheNoVideoNoticeShowsClearOfThePanelsAndTheBanner) {
    startWith(0, 1);
    // Maps two opposite corners of the object's local box to the screen. That gives the true box
    // only while the object is not rotated, and a scale of 0 would shrink it to a point, which is
    // why the scales are set to 1 first.
    auto screenBox = [this](const std::string& name) {
        ml::GameObject& o = object(name);
        const ml::GameObject::Box b = o.localBox();
        const ml::Vec2 a = o.worldMatrix().apply({b.x, b.y}), z = o.worldMatrix().apply({b.x + b.w, b.y + b.h});
        return ml::GameObject::Box{a.x, a.y, z.x - a.x, z.y - a.y};
    };
    ml::GameObject& notice = object("videoNotAvailableText");
    notice.transform.localScale = {1, 1, 1};  // as it stands at full size
    const ml::GameObject::Box shown = screenBox("videoNotAvailableText");
    for (const char* panel : {"HintFailContent", "SkipFailContent"}) {
        object(panel).transform.localScale = {1, 1, 1};
        const ml::GameObject::Box content = screenBox(panel);
        EXPECT_GE(shown.y, content.y + content.h) << "below " << panel;
    }
    EXPECT_LE(shown.y + shown.h, 1180) << "above the banner";
}

}  // namespace
