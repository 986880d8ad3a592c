// Spending hints on the real game screen: the stock against a hint and a skip, the puzzles whose
// hint is free, and the panels that open and close.
#include "tests/game/HintScreen.h"

using namespace hinttest;

namespace {

constexpr const char* kHint = "Game/Canvas/TopBar/OnHint";
constexpr const char* kSkip = "Game/Canvas/TopBar/OnSkip";

struct StockCase {
    int stock;
    const char* button;
    int stockAfter;
    const char* panel;  // the panel that opens, or null
    int puzzleAfter;
};

class HintStock : public HintScreen, public ::testing::WithParamInterface<StockCase> {};

TEST_P(HintStock, DecidesBetweenThePanelAndItsFailPanel) {
    const StockCase& c = GetParam();
    startWith(c.stock, 1);
    const int clicks = played(ml::SoundId::Click);

    press(c.button);
    wait(1);

    EXPECT_EQ(played(ml::SoundId::Click), clicks + 1);
    EXPECT_EQ(stock(), c.stockAfter);
    EXPECT_EQ(stockShown(), std::to_string(c.stockAfter));
    for (const char* panel : {"HintShowPanel", "HintFailPanel", "SkipFailPanel"})
        EXPECT_EQ(open(panel), c.panel && std::string(c.panel) == panel) << panel;
    EXPECT_EQ(gm().PuzzleNumber(), c.puzzleAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, HintStock,
                         ::testing::Values(StockCase{0, kHint, 0, "HintFailPanel", 1},
                                           StockCase{1, kHint, 0, "HintShowPanel", 1},
                                           StockCase{2, kHint, 1, "HintShowPanel", 1},
                                           StockCase{0, kSkip, 0, "SkipFailPanel", 1},
                                           StockCase{1, kSkip, 1, "SkipFailPanel", 1},
                                           StockCase{2, kSkip, 0, nullptr, 2}));

TEST_F(HintScreen, ASkipForTwoUnlocksTheNextPuzzleAndLoadsItAtOnceWithoutCompletingThisOne) {
    startWith(3, 1);
    const int slides = played(ml::SoundId::Slide);
    press(kSkip);
    EXPECT_EQ(played(ml::SoundId::Slide), slides + 1) << "no wait before the squeeze";
    const double took = waitFor([this] { return puzzlesShown() == std::vector<std::string>{"Level2"} && !gm().isLoading(); });
    EXPECT_LT(took, 0.5);
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber2IsUnlocked", 0), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber1IsCompleted", 0), 0);
    EXPECT_TRUE(ads.named("CompletePuzzle").empty());
}

TEST_F(HintScreen, EveryHintPressSpendsAgain) {
    startWith(3, 2);
    press(kHint);
    wait(1);
    press("OnHintShowPanelClose");
    wait(1);
    press(kHint);
    EXPECT_EQ(stock(), 1);
}

class FreeHint : public HintScreen, public ::testing::WithParamInterface<int> {};

TEST_P(FreeHint, OpensTheHintPanelWithoutTouchingTheStock) {
    startWith(0, GetParam());
    press(kHint);
    wait(1);
    EXPECT_TRUE(open("HintShowPanel"));
    EXPECT_FALSE(open("HintFailPanel"));
    EXPECT_EQ(prefs->getInt("HintKey", -1), 0);
}

INSTANTIATE_TEST_SUITE_P(PuzzlesWithoutAHint, FreeHint, ::testing::Values(49, 51, 53, 57));

TEST_F(HintScreen, APuzzleWithAHintIsNotFree) {
    startWith(0, 50);
    press(kHint);
    wait(1);
    EXPECT_TRUE(open("HintFailPanel"));
    EXPECT_FALSE(open("HintShowPanel"));
}

struct CloseCase {
    const char* opener;
    int stock;
    const char* panel;
    const char* close;
};

class PanelClose : public HintScreen, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PanelClose, ClicksThenFadesThePanelOut) {
    const CloseCase& c = GetParam();
    startWith(c.stock, 1);
    press(c.opener);
    wait(1);
    ASSERT_TRUE(open(c.panel));
    const int clicks = played(ml::SoundId::Click);
    press(c.close);
    EXPECT_EQ(played(ml::SoundId::Click), clicks + 1);
    wait(0.5);
    EXPECT_TRUE(open(c.panel)) << "the backdrop fades after 0.3 s for 0.3 s";
    wait(0.2);
    EXPECT_FALSE(open(c.panel));
    EXPECT_EQ(object(c.panel).child(0)->transform.localScale, (ml::Vec3{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelClose,
                         ::testing::Values(CloseCase{kHint, 1, "HintShowPanel", "OnHintShowPanelClose"},
                                           CloseCase{kHint, 0, "HintFailPanel", "OnHintFailPanelClose"},
                                           CloseCase{kSkip, 0, "SkipFailPanel", "OnSkipFailPanelClose"}));

TEST_F(HintScreen, TheHintPanelShowsTheTextLastHandedOver) {
    startWith(1, 1);
    gm().setHintText("Look at the corners.");
    press(kHint);
    wait(1);
    EXPECT_EQ(object("HintText").getComponent<ml::Text>()->text, "Look at the corners.");
}

// A hint or a skip is for the puzzle on screen. While a load runs (a reload, or the skip just
// pressed) there is none settled: a second press of a double-click must not skip the next
// puzzle unseen, nor buy the hint of the puzzle on its way out.
TEST_F(HintScreen, HintAndSkipWaitForThePuzzleToSettle) {
    startWith(6, 1);
    press(kSkip);
    step();
    press(kSkip);
    waitFor([this] { return !gm().isLoading(); });
    EXPECT_EQ(stock(), 4) << "one skip paid for";
    EXPECT_EQ(gm().PuzzleNumber(), 2);
    EXPECT_EQ(prefs->getInt("PuzzleNumber3IsUnlocked", 0), 0);

    gm().OnReload();
    press(kHint);
    step();
    EXPECT_EQ(stock(), 4);
    EXPECT_FALSE(open("HintShowPanel"));
    waitFor([this] { return !gm().isLoading(); });
    press(kHint);
    wait(1);
    EXPECT_EQ(stock(), 3) << "once the puzzle is in, the hint is for it";
    EXPECT_TRUE(open("HintShowPanel"));
}

// After the last puzzle the ending shows and there is nothing to hint at or skip: the two
// buttons fade, and neither spends a hint or moves the current puzzle on.
TEST_F(HintScreen, TheEndingHasNoHintAndNothingToSkip) {
    startWith(3, mindlark::GameManager::kPuzzleCount + 1);
    ASSERT_TRUE(object("EndingScreen").activeSelf());
    for (const char* button : {kHint, kSkip}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(scene->root().find(button)->getComponent<ml::Button>()->interactable);
        const int clicks = played(ml::SoundId::Click);
        press(button);
        wait(1);
        EXPECT_EQ(stock(), 3);
        EXPECT_EQ(gm().PuzzleNumber(), mindlark::GameManager::kPuzzleCount + 1);
        for (const char* panel : {"HintShowPanel", "HintFailPanel", "SkipFailPanel"}) EXPECT_FALSE(open(panel)) << panel;
        EXPECT_EQ(played(ml::SoundId::Click), clicks);
    }

    // Back on a puzzle, both work again.
    gm().setPuzzleNumber(1);
    gm().OnReload();
    waitFor([this] { return !gm().isLoading(); });
    for (const char* button : {kHint, kSkip})
        EXPECT_TRUE(scene->root().find(button)->getComponent<ml::Button>()->interactable) << button;
}

}  // namespace
