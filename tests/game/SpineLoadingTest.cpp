// Puzzle loading on the real game screen: the first load, the 1-second wait, the squeeze out
// and in, loads that overlap, templates that cannot be made, and what comes after the last one.
#include "tests/game/SpineScreen.h"

#include "input/Properties.h"

using namespace spinetest;
using ml::SoundId;
using mindlark::GameManager;

namespace {

// Drives puzzle changes through the game manager and watches the holder's children, the width of
// the loaded puzzle, the sounds and the loading events. A change runs in stages: a wait of 1 s for
// some requests, 0.1 s squeezing the old puzzle out, 0.1 s squeezing the new one in, then the
// loading event. The tests let the first load settle, make one or more requests at chosen moments
// of that sequence, and settle again before looking at the outcome. Failed templates and the
// ending take the place of a puzzle but must also let loading finish.
class SpineLoading : public SpineScreen {
protected:
    bool settled() { return !gm().isLoading(); }
    void settle() { waitFor([this] { return settled(); }); }
    // Compares whole lines, since a short text such as "2" could turn up inside unrelated ones.
    bool logHasLine(const std::string& line) {
        for (auto& l : log.lines())
            if (l == line) return true;
        return false;
    }
};

}  // namespace

// With no old puzzle to remove, neither the wait nor the squeeze out takes place: the puzzle is
// already partly open on the first frame and whole after about 0.1 s. The slide sounds once for
// the whole arrival.
TEST_F(SpineLoading, FirstStartSqueezesTheCurrentPuzzleInAtOnceWithTheSlideSound) {
    start();
    EXPECT_EQ(prefs->getInt("PuzzleNumber1IsUnlocked", 0), 1);
    EXPECT_EQ(played(SoundId::Slide), 1);
    ASSERT_EQ(puzzlesShown(), std::vector<std::string>{"Level1"});
    const float firstFrameWidth = gm().loadedPuzzle->transform.localScale.x;
    EXPECT_GT(firstFrameWidth, 0);
    EXPECT_LT(firstFrameWidth, 1);

    const double took = waitFor([this] { return settled(); });
    EXPECT_NEAR(took, 0.1, 2 * kFrame);
    EXPECT_EQ(gm().loadedPuzzle->transform.localScale, (ml::Vec3{1, 1, 1}));
    ASSERT_EQ(ads.named("LoadingPuzzle").size(), 1u);
    EXPECT_EQ(ads.named("LoadingPuzzle")[0].number, 1);
    EXPECT_EQ(played(SoundId::Slide), 1);
}

TEST_F(SpineLoading, StartsOnTheStoredPuzzleAndPutsItFirstUnderTheHolder) {
    prefs->setInt("PuzzleNumber", 3);
    load();
    // Added before the first step so that the holder already has a child when the puzzle comes;
    // the puzzle must still end up in front of it.
    object("PuzzleHolder").createChild("HolderDecoration");
    step();
    settle();
    ASSERT_EQ(puzzlesShown(), (std::vector<std::string>{"Level3", "HolderDecoration"}));
    EXPECT_EQ(ads.named("LoadingPuzzle").at(0).number, 3);
}

// Counting and initialising wait until the squeeze is over. The inactive Hidden is passed over: it
// is not in the count, and its recorded position keeps the default zeros.
TEST_F(SpineLoading, ActivePropertiesAreCountedAndInitialisedAtFullSize) {
    start();
    auto* piece = object("Piece").getComponent<mindlark::Properties>();
    auto* hidden = object("Hidden").getComponent<mindlark::Properties>();
    EXPECT_FALSE(logHasLine("2"));  // not while the puzzle is still growing
    settle();
    EXPECT_TRUE(logHasLine("2")) << "one line with the number of active Properties";
    // Recorded where the piece stands at full width, not where the squeeze had it.
    EXPECT_NEAR(piece->OriginalPosition.x, 100, 1e-3);
    EXPECT_NEAR(piece->OriginalPosition.y, 300, 1e-3);
    EXPECT_EQ(hidden->OriginalPosition, (ml::Vec3{}));
}

// One way of asking for a puzzle, with the wait it should cause and the puzzle that should be
// showing afterwards.
struct LoadCase {
    const char* name;
    std::function<void(GameManager&)> request;
    bool waitsASecond;
    std::string puzzleAfter;
};

class SpineLoadTiming : public SpineLoading, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SpineLoadTiming, OldPuzzleLeavesAfterTheRightWaitAndTheNewOneArrivesOnce) {
    start();
    settle();
    gm().OnCompletion();
    step();
    // This reference turns empty when the old puzzle is destroyed, which the waits below use to
    // see it go.
    ml::Ref<ml::GameObject> old = gm().loadedPuzzle;
    const int slidesBefore = played(SoundId::Slide);
    // Taken before the request, so that the filter on event times leaves out the load from the
    // start.
    const double asked = scene->time();
    GetParam().request(gm());

    // Either a narrower or a vanished puzzle counts as the squeeze having begun; checking for the
    // vanished one first keeps the access valid.
    const double squeezeAt = waitFor([&] { return !old || old->transform.localScale.x < 1; }, 3);
    if (GetParam().waitsASecond) {
        EXPECT_NEAR(squeezeAt, 1.0, kFrame);
    } else {
        // Exactly 0 because the squeeze must have begun by the time the request returns, before
        // another frame is stepped.
        EXPECT_EQ(squeezeAt, 0);
    }
    EXPECT_EQ(played(SoundId::Slide), slidesBefore + 1) << "the slide sounds as the squeeze begins";
    const double gone = waitFor([&] { return !old; });
    EXPECT_NEAR(gone, 0.1, 2 * kFrame);
    settle();
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{GetParam().puzzleAfter});
    int loadsAfter = 0;
    for (auto& e : ads.named("LoadingPuzzle")) loadsAfter += e.at >= asked;
    EXPECT_EQ(loadsAfter, 1);
}

// The flag of LoadPuzzle decides the wait: false leaves the old puzzle up for 1 s, true squeezes
// it out at once. Next behaves like false, Replay and Reload like true while keeping the number.
INSTANTIATE_TEST_SUITE_P(
    Requests, SpineLoadTiming,
    ::testing::Values(LoadCase{"Next", [](GameManager& g) { g.OnNext(); }, true, "Level2"},
                      LoadCase{"GalleryChoice",
                               [](GameManager& g) {
                                   g.setPuzzleNumber(3);
                                   g.LoadPuzzle(false);
                               },
                               true, "Level3"},
                      LoadCase{"Replay", [](GameManager& g) { g.OnReplay(); }, false, "Level1"},
                      LoadCase{"Reload", [](GameManager& g) { g.OnReload(); }, false, "Level1"},
                      LoadCase{"Skip",
                               [](GameManager& g) {
                                   g.setPuzzleNumber(2);
                                   g.LoadPuzzle(true);
                               },
                               false, "Level2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reload clicks too: two reloads and one replay make the three clicks counted at the end.
TEST_F(SpineLoading, NextAndReplayPlayTheClickAndReloadLeavesThePanelAlone) {
    start();
    settle();
    gm().OnReload();
    EXPECT_EQ(played(SoundId::Click), 1);
    settle();
    gm().OnCompletion();
    wait(0.5);
    gm().OnReload();
    // Longer than the 0.6 s a panel needs to close, so a closing started by the reload would be
    // finished and noticed.
    wait(1);
    EXPECT_TRUE(object("Panel").activeSelf()) << "reloading does not close the completion panel";
    gm().OnReplay();
    EXPECT_EQ(played(SoundId::Click), 3);
}

// A second request while a load runs: the newest wins, and at no frame are two puzzles shown.
struct OverlapCase {
    const char* name;
    // With 1 s of waiting and 0.1 s for each squeeze, 0.5 falls in the wait, 1.04 in the squeeze
    // out and 1.15 in the squeeze in.
    double after;  // seconds after Next
};

class SpineOverlappingLoads : public SpineLoading, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(SpineOverlappingLoads, ReloadDuringNextLeavesExactlyOneWholePuzzle) {
    start();
    settle();
    gm().OnCompletion();
    step();
    gm().OnNext();
    // The peak over the sampled frames; looking at the end alone would miss two puzzles that
    // overlap briefly.
    std::size_t most = 0;
    const double until = scene->time() + GetParam().after;
    // The tiny margin stops rounding in the summed frame times from adding one frame too many.
    while (scene->time() < until - 1e-9) {
        step();
        most = std::max(most, puzzlesShown().size());
    }
    const double reloadedAt = scene->time();
    gm().OnReload();
    while (!settled()) {
        step();
        most = std::max(most, puzzlesShown().size());
    }
    EXPECT_LE(most, 1u);
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level2"});
    EXPECT_EQ(gm().loadedPuzzle->transform.localScale, (ml::Vec3{1, 1, 1}));
    std::vector<AdsCall> loads;
    for (auto& e : ads.named("LoadingPuzzle"))
        if (e.at >= reloadedAt) loads.push_back(e);
    // Next has already moved the number to 2, so the reload loads puzzle 2 and not the puzzle that
    // was showing when Next was pressed.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].number, 2);
    // Outlasts the 1.2 s of a complete waiting load, so a leftover of the first request would have
    // surfaced.
    wait(2);
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level2"}) << "nothing left over from the first request";
    // One event from the start and one from the reload. Even a puzzle interrupted while squeezing
    // in sends none, as the event comes only with a finished arrival.
    EXPECT_EQ(loadingEvents(), 2);
}

INSTANTIATE_TEST_SUITE_P(Moments, SpineOverlappingLoads,
                         ::testing::Values(OverlapCase{"DuringTheWait", 0.5}, OverlapCase{"WhileSqueezingOut", 1.04},
                                           OverlapCase{"WhileSqueezingIn", 1.15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Further presses of Next are ignored while its load is pending, without a click or a change of
// number, whereas a reload would start over. The third press comes about 0.6 s after the first,
// still inside the 1 s wait.
TEST_F(SpineLoading, NextPressedTwiceMovesOnOnce) {
    start();
    settle();
    gm().OnCompletion();
    wait(0.5);
    gm().OnNext();
    step();
    gm().OnNext();
    wait(0.6);
    gm().OnNext();
    wait(2);
    EXPECT_EQ(gm().PuzzleNumber(), 2);
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level2"});
    EXPECT_EQ(played(SoundId::Click), 1);
    ASSERT_EQ(loadingEvents(), 2);
    EXPECT_EQ(ads.named("LoadingPuzzle")[1].number, 2);
}

struct BrokenCase {
    int puzzle;
    // A piece of the error text that must reach both the card and the log.
    const char* messagePart;
};

class SpineBrokenTemplates : public SpineLoading, public ::testing::WithParamInterface<BrokenCase> {};

// A failed load still ends the loading state, otherwise settle() would never get through. It
// leaves no puzzle and sends no event, and the next good load takes the card away again.
TEST_P(SpineBrokenTemplates, ShowTheErrorCardAndTheGameGoesOn) {
    prefs->setInt("PuzzleNumber", GetParam().puzzle);
    start();
    settle();
    EXPECT_TRUE(puzzlesShown().empty());
    EXPECT_FALSE(gm().loadedPuzzle);
    EXPECT_TRUE(object("PuzzleErrorCard").activeSelf());
    EXPECT_NE(object("PuzzleErrorMessage").getComponent<ml::Text>()->text.find(GetParam().messagePart), std::string::npos);
    EXPECT_TRUE(log.contains(GetParam().messagePart));
    EXPECT_EQ(loadingEvents(), 0);

    gm().setPuzzleNumber(1);
    gm().OnReload();
    settle();
    EXPECT_FALSE(object("PuzzleErrorCard").activeSelf());
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level1"});
}

// The text for puzzle 4 names a controller, while those for 5 and 0 name the template's path. 0
// shows that a number below the first puzzle ends on the card as well.
INSTANTIATE_TEST_SUITE_P(Templates, SpineBrokenTemplates,
                         ::testing::Values(BrokenCase{4, "NoSuchController"}, BrokenCase{5, "LEVELS/LEVEL5"},
                                           BrokenCase{0, "LEVELS/LEVEL0"}),
                         [](const auto& info) { return "Puzzle" + std::to_string(info.param.puzzle); });

// The card names the file as it lies in the assets folder and shows what fits; the log has it all.
TEST_F(SpineLoading, ALongErrorIsCutToTheCardAndLoggedWhole) {
    prefs->setInt("PuzzleNumber", 6);
    start();
    settle();
    ASSERT_TRUE(object("PuzzleErrorCard").activeSelf());
    const std::string card = object("PuzzleErrorMessage").getComponent<ml::Text>()->text;
    // A result of 0 from rfind at position 0 means that the text starts with this prefix.
    EXPECT_EQ(card.rfind("LEVELS/LEVEL6.json: ", 0), 0u) << card;
    // The limit covers the closing note too, so the message is cut early enough to leave room for
    // it.
    EXPECT_LE(card.size(), 200u) << card;
    EXPECT_TRUE(card.ends_with(" (the rest is in the log)")) << card;
    EXPECT_TRUE(log.contains("LEVELS/LEVEL6.json: "));
    EXPECT_TRUE(log.contains("to the very end of the line.\""));
}

// The number may go one past the last puzzle: finishing 58 unlocks and stores 59, which stands for
// the ending and is not treated as a missing template.
TEST_F(SpineLoading, AfterTheLastPuzzleTheEndingShowsNowAndAtEveryLaterStart) {
    prefs->setInt("PuzzleNumber", GameManager::kPuzzleCount);
    start();
    settle();
    gm().OnCompletion();
    EXPECT_EQ(prefs->getInt("PuzzleNumber59IsUnlocked", 0), 1);
    wait(0.5);
    gm().OnNext();
    settle();
    EXPECT_EQ(gm().PuzzleNumber(), 59);
    EXPECT_TRUE(puzzlesShown().empty());
    EXPECT_TRUE(object("EndingScreen").activeSelf());
    EXPECT_FALSE(object("PuzzleErrorCard").activeSelf());
    EXPECT_FALSE(log.contains("cannot be shown"));
    EXPECT_EQ(loadingEvents(), 1) << "only puzzle 58 was loaded";

    // The stored 59 carries over, so the ending has to come up from the preferences alone, without
    // a completion before it.
    restart();
    settle();
    EXPECT_TRUE(object("EndingScreen").activeSelf());
    EXPECT_TRUE(puzzlesShown().empty());

    // The ending is no dead end: choosing an earlier puzzle hides it and loads as usual.
    gm().setPuzzleNumber(2);
    gm().LoadPuzzle(false);
    settle();
    EXPECT_FALSE(object("EndingScreen").activeSelf());
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level2"});
}

// The scene is destroyed while the squeeze is still running. Both static pointers must be cleared
// with it, or the next scene in the same process would find managers that no longer exist.
TEST_F(SpineLoading, ClosingTheGameMidLoadLeavesNoInstanceBehind) {
    start();
    EXPECT_TRUE(gm().isLoading());
    scene.reset();
    EXPECT_EQ(GameManager::instance, nullptr);
    EXPECT_EQ(mindlark::SoundManager::instance, nullptr);
}
