// Two modal panels open at once on the real game screen: a puzzle solved just after the hint
// panel opened brings the completion panel over it. Closing either must put away that one
// alone, and leave no backdrop behind that would swallow every touch with nothing to press.
#include "tests/game/SpineScreen.h"

using namespace spinetest;

namespace {

class PanelStack : public SpineScreen {
protected:
    void SetUp() override {
        prefs->setInt("PuzzleNumber", 1);
        prefs->setInt("HintKey", 0);
        start();
        waitFor([this] { return !gm().isLoading(); });
        gm().OnHint();  // no hints: the hint-fail panel
        wait(1);
        gm().OnCompletion();
        wait(4);
        ASSERT_TRUE(object("HintFailPanel").activeSelf());
        ASSERT_TRUE(object("Panel").activeSelf());
    }
    bool open(const std::string& panel) { return object(panel).activeSelf(); }
};

struct Closing {
    const char* name;
    const char* closed;
    const char* stays;
    void (mindlark::GameManager::*close)();
};

const Closing kClosings[] = {
    {"HintFailFirst", "HintFailPanel", "Panel", &mindlark::GameManager::OnHintFailPanelClose},
    {"CompletionFirst", "Panel", "HintFailPanel", &mindlark::GameManager::OnReplay},
};

void PrintTo(const Closing& c, std::ostream* out) { *out << c.name; }

class PanelStackClosing : public PanelStack, public ::testing::WithParamInterface<Closing> {};

}  // namespace

TEST_P(PanelStackClosing, PutsAwayOnlyThePanelClosedAndTheOtherStaysUsable) {
    const Closing& c = GetParam();
    (gm().*c.close)();
    wait(1);
    EXPECT_FALSE(open(c.closed));
    EXPECT_TRUE(open(c.stays)) << "the other panel is still open";
    EXPECT_FLOAT_EQ(backdropAlpha(c.stays), 0.4f) << "and keeps its veil";
    EXPECT_EQ(object(c.stays).child(0)->transform.localScale.x, 1) << "and its content";
}

INSTANTIATE_TEST_SUITE_P(Order, PanelStackClosing, ::testing::ValuesIn(kClosings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelStack, ClosingBothLeavesNeitherBackdrop) {
    gm().OnHintFailPanelClose();
    wait(0.1);
    gm().OnNext();
    wait(2);
    EXPECT_FALSE(open("HintFailPanel"));
    EXPECT_FALSE(open("Panel"));
}
