// The ad manager taking the game flow's calls on the real screen: the loading and completion
// events, and the rate prompt every third puzzle until the player says yes.
#include "tests/game/HintScreen.h"

using namespace hinttest;

namespace {

class RatePrompt : public HintScreen {
protected:
    void SetUp() override { startWith(0, 1, {}, true); }

    // Runs the chosen button's listeners directly, without a pointer event. The dialog has to be
    // up when this is called.
    void answer(bool yes) {
        auto* box = object("RateUs").getComponent<mindlark::DialogBox>();
        for (const auto& l : (yes ? box->positiveButton : box->negativeButton)->listeners) l();
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& e : analytics.events) names.push_back(e.name);
        return names;
    }
};

// Puzzle 3 prompts and is answered No, so 6 prompts again; after the Yes there, 9 stays silent
// although it is a multiple of three. 4 and 10 are not multiples and never prompt.
TEST_F(RatePrompt, ComesOneSecondAfterEveryThirdPuzzleUntilTheAnswerIsYes) {
    struct Completion {
        int puzzle;
        bool prompted;
        bool yes;
    };
    for (const Completion& c : {Completion{3, true, false}, Completion{4, false, false}, Completion{6, true, true},
                                Completion{9, false, false}, Completion{10, false, false}}) {
        const std::string what = "puzzle " + std::to_string(c.puzzle);
        gm().setPuzzleNumber(c.puzzle);
        gm().LoadPuzzle(true);
        waitFor([this] { return !gm().isLoading(); });
        gm().OnCompletion();
        // Checks both sides of the one-second delay: nothing two frames before it, and the prompt
        // one frame after it, since three more frames are run.
        wait(1 - 2 * spinetest::kFrame);
        EXPECT_EQ(dialogsNamed("RateUs"), 0) << what;
        wait(3 * spinetest::kFrame);
        ASSERT_EQ(dialogsNamed("RateUs"), c.prompted ? 1 : 0) << what;
        if (!c.prompted) continue;
        answer(c.yes);
        wait(0.5);
        EXPECT_EQ(dialogsNamed("RateUs"), 0) << what;
        // A No writes nothing, so the fallback "unset" comes back.
        EXPECT_EQ(prefs->getString("RateUsPressed", "unset"), c.yes ? "true" : "unset") << what;
    }
    // The single Yes opened one page; the No opened none.
    EXPECT_EQ(urls.opened.size(), 1u);
    // Of the puzzles completed here only 3 has a stand-in template: the others show the error card.
    const std::vector<std::string> expected = {"LoadingPuzzle",  "LoadingPuzzle",  "CompletePuzzle",
                                               "RateUs No Presssed", "CompletePuzzle", "CompletePuzzle",
                                               "RateUs Yes Presssed", "CompletePuzzle", "CompletePuzzle"};
    // The first LoadingPuzzle comes from the start in SetUp, the second from puzzle 3.
    EXPECT_EQ(eventNames(), expected);
}

// The body loads nothing before completing, so the event for puzzle 1 was sent during SetUp.
TEST_F(RatePrompt, LoadingAndCompletingSendTheirNumbers) {
    gm().OnCompletion();
    gm().OnNext();
    waitFor([this] { return !gm().isLoading(); });
    const std::vector<ml::AnalyticsEvent> expected = {{"LoadingPuzzle", std::pair{std::string("Number"), 1}},
                                                      {"CompletePuzzle", std::pair{std::string("Number"), 1}},
                                                      {"LoadingPuzzle", std::pair{std::string("Number"), 2}}};
    EXPECT_EQ(analytics.events, expected);
}

}  // namespace
