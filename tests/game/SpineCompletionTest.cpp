// Completing a puzzle on the real game screen: what is recorded and in which order, the
// completion panel's timeline with the firecracker and particles, the rate prompt, and the
// texts and hint stock the panels and the top bar show.
#include "tests/game/SpineScreen.h"

using namespace spinetest;
using ml::SoundId;
using mindlark::GameManager;

namespace {

// Every case starts from startOn, then drives the GameManager directly and reads the results from
// the fakes, the preferences and the scene objects.
class SpineCompletion : public SpineScreen {
protected:
    // The number must be stored before start(), whose first frame starts the whole screen. Waiting
    // for loading to end lets a completion act on a settled puzzle; if that takes over five
    // seconds, waitFor records a failure but the test carries on.
    void startOn(int puzzle) {
        prefs->setInt("PuzzleNumber", puzzle);
        start();
        waitFor([this] { return !gm().isLoading(); });
    }
    // Reads x alone: 0 while the content is hidden, 1 once it has fully popped up.
    float contentScale() { return object("PanelContent").transform.localScale.x; }
    bool near(ml::Vec3 a, ml::Vec3 b) { return ml::distance(a, b) < 0.5f; }
};

}  // namespace

// The order is seen from three places: the ads callback during the event, a component that runs as
// the panel is enabled, and the write observer after a flush.
TEST_F(SpineCompletion, RecordsProgressBeforeThePanelBegins) {
    startOn(2);
    // What the store holds when the panel appears; the write observer hears of the values only
    // once they are on disk, after the frame.
    struct OnShow : ml::Component {
        // Assigned only after addComponent returns, so the panel must still be inactive then;
        // calling an empty std::function would throw.
        std::function<void()> seen;
        void onEnable() override { seen(); }
    };
    // The values of -1 match none of the expected results, so a panel that never appears fails the
    // checks.
    struct Shown {
        int unlocked = -1, completed = -1, completionSounds = -1;
    } shown;
    object("Panel").addComponent<OnShow>().seen = [&] {
        shown = {prefs->getInt("PuzzleNumber3IsUnlocked", 0), prefs->getInt("PuzzleNumber2IsCompleted", 0),
                 played(SoundId::Completion)};
    };
    prefs->flush();  // the start's writes are not the completion's
    std::vector<std::string> writes;
    prefs->setWriteObserver([&](std::string_view key, std::string_view) { writes.emplace_back(key); });
    // Both starting values are the failing ones, so an event that never arrives cannot pass for
    // one that came in the right order.
    int soundsAtEvent = -1;
    bool recordedAtEvent = true;
    ads.onEvent = [&](const std::string& name) {
        if (name != "CompletePuzzle") return;
        soundsAtEvent = played(SoundId::Completion);
        recordedAtEvent = prefs->getInt("PuzzleNumber2IsCompleted", 0) != 0;
    };

    gm().OnCompletion();

    EXPECT_EQ(soundsAtEvent, 0) << "the analytics event goes first, then the sound";
    EXPECT_FALSE(recordedAtEvent) << "the analytics event goes before the progress is recorded";
    EXPECT_EQ(shown.unlocked, 1) << "the next puzzle is unlocked before the panel appears";
    EXPECT_EQ(shown.completed, 1) << "the puzzle is completed before the panel appears";
    EXPECT_EQ(shown.completionSounds, 1);
    EXPECT_TRUE(object("Panel").activeSelf());
    // No frame has run since OnCompletion, so the pending writes are pushed out by hand for the
    // observer to hear them.
    prefs->flush();
    // Comparing the whole list also shows that the completion wrote no other key.
    EXPECT_EQ(writes, (std::vector<std::string>{"PuzzleNumber3IsUnlocked", "PuzzleNumber2IsCompleted"}))
        << "unlocked first, so that no crash leaves a completed puzzle's successor locked";
    ASSERT_EQ(ads.named("CompletePuzzle").size(), 1u);
    EXPECT_EQ(ads.named("CompletePuzzle")[0].number, 2);
    EXPECT_EQ(haptics.events, std::vector<std::string>{"success"});
}

TEST_F(SpineCompletion, FlagsAreWrittenAgainOnEveryCompletionAndNeverCleared) {
    startOn(1);
    // A 2 that turns into 1 shows that the flag is written even when the puzzle already counts as
    // unlocked.
    prefs->setInt("PuzzleNumber2IsUnlocked", 2);  // already unlocked, with an odd value
    gm().OnCompletion();
    EXPECT_EQ(prefs->getInt("PuzzleNumber2IsUnlocked", 0), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber1IsCompleted", 0), 1);

    wait(0.5);
    gm().OnReplay();
    // Reloading the puzzle and closing the panel run on separate timings, so both must be over
    // before the second completion.
    waitFor([this] { return !gm().isLoading() && !object("Panel").activeSelf(); });
    EXPECT_EQ(gm().PuzzleNumber(), 1);
    gm().OnCompletion();
    EXPECT_EQ(prefs->getInt("PuzzleNumber2IsUnlocked", 0), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber1IsCompleted", 0), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber3IsUnlocked", 0), 0);
    EXPECT_EQ(ads.named("CompletePuzzle").size(), 2u);
}

TEST_F(SpineCompletion, PanelBackdropFadesInAtOnceAndItsContentPopsUpAfterThreePointTwoSeconds) {
    startOn(1);
    ml::GameObject& cracker = object("FireCracker");
    // Taken before the completion, since the flight moves the firecracker away from this place.
    const ml::Vec3 rest = cracker.worldPosition();
    const ml::Vec3 particles = object("PS").worldPosition();
    EXPECT_EQ(gm().FireCrackerOriginalPos, rest);
    EXPECT_EQ(gm().FireCrackerTargetPos, (ml::Vec3{particles.x, particles.y, 0}));
    auto* ps = object("PS").getComponent<ml::ParticleEffect>();

    // The later checks are measured from this moment instead of from each other, so rounding to
    // whole frames does not add up.
    const double solved = scene->time();
    gm().OnCompletion();
    EXPECT_TRUE(ps->isPlaying());
    step();
    EXPECT_GT(backdropAlpha("Panel"), 0.01f);
    EXPECT_EQ(object("Panel").getComponent<ml::Image>()->color.r, 1.0f);
    waitUntil(solved + 0.3);
    EXPECT_FLOAT_EQ(backdropAlpha("Panel"), 0.4f);
    EXPECT_EQ(contentScale(), 0);

    // The firecracker reaches the particles at 0.5 s and is home again 0.3 s + 0.5 s later.
    waitUntil(solved + 0.5 - kFrame);
    EXPECT_FALSE(near(cracker.worldPosition(), gm().FireCrackerTargetPos));
    step();
    EXPECT_TRUE(near(cracker.worldPosition(), gm().FireCrackerTargetPos));
    waitUntil(solved + 0.8);
    EXPECT_TRUE(near(cracker.worldPosition(), gm().FireCrackerTargetPos)) << "it rests 0.3 s before going back";
    // The return flight starts at 0.8 s; two frames give it time to move more than the half unit
    // that near() tolerates.
    waitUntil(solved + 0.8 + 2 * kFrame);
    EXPECT_FALSE(near(cracker.worldPosition(), gm().FireCrackerTargetPos));
    waitUntil(solved + 1.3);
    EXPECT_TRUE(near(cracker.worldPosition(), rest));

    waitUntil(solved + 3.2 - kFrame);
    EXPECT_EQ(contentScale(), 0) << "the content waits 3.2 s";
    // Still 0 one frame before 3.2 s and full size at 3.4 s, so the pop-up takes 0.2 s at most.
    waitUntil(solved + 3.4);
    EXPECT_EQ(object("PanelContent").transform.localScale, (ml::Vec3{1, 1, 1}));
    EXPECT_TRUE(ps->isPlaying()) << "the particles go on while the panel shows";
}

TEST_F(SpineCompletion, HidingStopsTheParticlesAtOnceAndClosesThePanelSixTenthsLater) {
    startOn(1);
    auto* ps = object("PS").getComponent<ml::ParticleEffect>();
    gm().OnCompletion();
    // Longer than the 3.4 s the content needs to reach full size, so hiding starts from a settled
    // panel.
    wait(4);
    ASSERT_EQ(contentScale(), 1);

    gm().OnNext();
    EXPECT_FALSE(ps->isPlaying());
    wait(0.2);
    EXPECT_EQ(contentScale(), 0);
    EXPECT_FLOAT_EQ(backdropAlpha("Panel"), 0.4f) << "the backdrop waits 0.3 s before fading";
    // With the 0.2 s above this stops one frame short of 0.6 s: the panel must still be active
    // here and gone after the next step.
    wait(0.4 - kFrame);
    EXPECT_TRUE(object("Panel").activeSelf());
    EXPECT_GT(backdropAlpha("Panel"), 0);
    step();
    EXPECT_FALSE(object("Panel").activeSelf());
    EXPECT_EQ(backdropAlpha("Panel"), 0);
}

TEST_F(SpineCompletion, HidingBeforeTheContentAppearedKeepsItHidden) {
    startOn(1);
    gm().OnCompletion();
    wait(1);
    gm().OnReplay();
    // The pop-up was due 3.2 s after the completion, 2.2 s into this wait, so a pop-up left
    // pending would show.
    wait(4);
    EXPECT_FALSE(object("Panel").activeSelf());
    EXPECT_EQ(contentScale(), 0);
}

TEST_F(SpineCompletion, ARepeatedCompletionRepeatsEveryStep) {
    startOn(3);
    gm().OnCompletion();
    wait(0.25);
    gm().OnCompletion();
    EXPECT_EQ(ads.named("CompletePuzzle").size(), 2u);
    EXPECT_EQ(played(SoundId::Completion), 2);
    // The flight starts over from where the firecracker was.
    wait(0.5);
    EXPECT_TRUE(near(object("FireCracker").worldPosition(), gm().FireCrackerTargetPos));
    // Now 1.35 s after the first completion and 1.1 s after the second, so both one-second prompts
    // have come.
    wait(0.6);
    EXPECT_EQ(ads.named("RateUs").size(), 2u);
    wait(3);
    EXPECT_EQ(contentScale(), 1);
}

struct RateCase {
    int puzzle;
    bool prompts;
};

class SpineRatePrompt : public SpineCompletion, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SpineRatePrompt, EveryThirdPuzzleOffersTheRatePromptOneSecondLater) {
    startOn(GetParam().puzzle);
    const double solved = scene->time();
    gm().OnCompletion();
    wait(1 - kFrame);
    EXPECT_TRUE(ads.named("RateUs").empty());
    // Waiting well past the one-second mark also catches a late prompt or a second one.
    wait(3);
    const auto prompts = ads.named("RateUs");
    ASSERT_EQ(prompts.size(), GetParam().prompts ? 1u : 0u);
    if (GetParam().prompts) {
        EXPECT_NEAR(prompts[0].at - solved, 1, kFrame);
    }
}

// Multiples of three prompt, here 3 and 57 = 3 × 19; their neighbours 2, 4 and 58 show that the
// others do not.
INSTANTIATE_TEST_SUITE_P(Puzzles, SpineRatePrompt,
                         ::testing::Values(RateCase{1, false}, RateCase{2, false}, RateCase{3, true}, RateCase{4, false},
                                           RateCase{57, true}, RateCase{58, false}),
                         [](const auto& info) { return "Puzzle" + std::to_string(info.param.puzzle); });

TEST_F(SpineCompletion, WithoutTheAdManagerEventsAndPromptAreSkippedAndPlayGoesOn) {
    // Cleared before the screen starts, so loading runs without the hooks too. Puzzle 3 is used
    // because it would otherwise offer the prompt, and the 2 s wait passes the moment it would be
    // due.
    mindlark::AdsHooks::current = nullptr;
    startOn(3);
    gm().OnCompletion();
    wait(2);
    gm().OnReplay();
    waitFor([this] { return !gm().isLoading(); });
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_EQ(prefs->getInt("PuzzleNumber3IsCompleted", 0), 1);
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level3"});
}

TEST_F(SpineCompletion, TextsGoIntoTheirPanelsWhetherShowingOrNot) {
    startOn(1);
    gm().setHintText("Look at the shadow.");
    gm().setCompletionText("The shadow gave it away!");
    EXPECT_EQ(gm().HintText(), "Look at the shadow.");
    EXPECT_EQ(object("HintText").getComponent<ml::Text>()->text, "Look at the shadow.");
    EXPECT_EQ(object("CompletionText").getComponent<ml::Text>()->text, "The shadow gave it away!");
    EXPECT_FALSE(object("HintShowPanel").activeSelf());

    gm().OnCompletion();
    gm().setCompletionText("Changed while showing");
    EXPECT_EQ(object("CompletionText").getComponent<ml::Text>()->text, "Changed while showing");
}

TEST_F(SpineCompletion, TheHintStockIsShownAtStartAndWheneverItIsSet) {
    prefs->setInt("HintKey", 7);
    start();
    EXPECT_EQ(object("KeyCount").getComponent<ml::Text>()->text, "7");
    gm().setHintKey(gm().HintKey() - 2);
    // The default of -1 tells a missing key from a stored count; 7 - 2 leaves 5 in both the
    // preferences and the label.
    EXPECT_EQ(prefs->getInt("HintKey", -1), 5);
    EXPECT_EQ(object("KeyCount").getComponent<ml::Text>()->text, "5");
}

TEST_F(SpineCompletion, StartPutsTheSlidingPanelsJustOffTheLeftEdge) {
    // load() runs no frame, so the panels can be misplaced before the start code gets to them in
    // step().
    load();
    object("GalleryPanel").setAnchoredPosition({0, 0});
    object("MenuPanel").setAnchoredPosition({120, 40});
    step();
    for (const char* name : {"GalleryPanel", "MenuPanel"}) {
        ml::GameObject& panel = object(name);
        // The left shift equals the panel's own width, and y returns to 0, which the menu's 40
        // puts to the test.
        EXPECT_EQ(panel.anchoredPosition(), (ml::Vec2{-panel.rect()->size.x, 0})) << name;
    }
}

TEST_F(SpineCompletion, ModalPanelsShareTheTransitionWithTheirShorterDelay) {
    startOn(1);
    ml::GameObject& panel = object("HintFailPanel");
    ml::GameObject& content = *panel.child(0);
    gm().showModalPanel(panel, 0.4f);
    // The delay passed in is 0.4 s, in place of the completion panel's 3.2 s; the content is still
    // hidden when it ends and has 0.2 s plus one spare frame to grow.
    wait(0.4);
    EXPECT_EQ(content.transform.localScale.x, 0);
    wait(0.2 + kFrame);
    EXPECT_EQ(content.transform.localScale, (ml::Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(backdropAlpha("HintFailPanel"), 0.4f);
    gm().hideModalPanel(panel);
    wait(0.6 + kFrame);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(content.transform.localScale, (ml::Vec3{0, 0, 0}));
}
