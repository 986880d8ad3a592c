// Random play on the real game screen: a seed replays the same game, each promise the monkey
// checks is seen to break when the game breaks it, and a failure names its seed and event.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/GameApp.h"
#include "app/Monkey.h"
#include "app/MonkeyChecks.h"
#include "app/Options.h"
#include "app/Driver.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/GameManager.h"
#include "tests/game/AppTestFixture.h"

namespace mindlark::test {
namespace {

// The game itself (its own assets), headless, on a fresh data folder.
class GameStage {
public:
    // If the game does not start, app is null and no driver is made, so a test has to check app
    // before it uses either.
    GameStage() : app(startGame(scratch)) {
        if (app) driver = std::make_unique<Driver>(*app);
    }
    // The order of these members matters. The folder is made before the game that starts on it,
    // and destruction runs the other way: driver, then app, then folder.
    ScratchFolder scratch;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Driver> driver;
};

// The outcome of one run, kept after its stage is gone. An exit code of -1 means that the game did
// not start.
struct Played {
    int exitCode;
    std::string out, err;
};

// Plays on a stage of its own, so saved progress can't pass from one call to the next. The
// optional callback can change the game before the first event.
Played play(std::uint64_t seed, long long events, const std::function<void(GameStage&)>& before = {}) {
    GameStage stage;
    if (!stage.app) return {-1, "", ""};
    if (before) before(stage);
    std::ostringstream out, err;
    const int code = runMonkey(*stage.app, seed, events, out, err);
    return {code, out.str(), err.str()};
}

// Takes the 16 characters after the label "digest ", which is itself 7 long. Without the label the
// result is empty.
std::string digestOf(const std::string& summary) {
    const auto at = summary.find("digest ");
    return at == std::string::npos ? "" : summary.substr(at + 7, 16);
}

TEST(Monkey, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    const Played first = play(11, 400), again = play(11, 400), other = play(12, 400);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ASSERT_EQ(other.exitCode, 0) << other.err;
    // Two missing digests would compare equal, so the first must be shown to exist before the
    // comparison below means anything.
    EXPECT_FALSE(digestOf(first.out).empty()) << first.out;
    EXPECT_EQ(digestOf(first.out), digestOf(again.out));
    EXPECT_NE(digestOf(first.out), digestOf(other.out));
}

TEST(Monkey, MovesOnThroughThePuzzles) {
    GameStage stage;
    ASSERT_TRUE(stage.app);
    // The seed is fixed, so the number of puzzles reached does not vary from run to run.
    Monkey monkey(*stage.app, *stage.driver, 5);
    for (int i = 0; i < 3000; ++i) monkey.playEvent();
    EXPECT_GE(monkey.tally().puzzlesSeen.size(), 4u) << "skips, earned with videos, and the gallery move it on";
}

TEST(Monkey, AFailureNamesItsSeedAndEventAndHowToReplayIt) {
    // The stock is broken before play begins, so the failure is placed at event 0 although 50
    // events were asked for.
    const Played played = play(77, 50, [](GameStage& stage) { stage.app->prefs().setInt("HintKey", -3); });
    EXPECT_EQ(played.exitCode, 1);
    EXPECT_NE(played.err.find("seed 77, event 0: the hint stock is -3"), std::string::npos) << played.err;
    EXPECT_NE(played.err.find("--monkey 77 --events 0"), std::string::npos) << played.err;
}

// Each promise, broken by hand in a settled game, is reported.
struct Breakage {
    // Also used as the test's name suffix, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    std::function<void(GameStage&)> breakIt;
    // A part of the expected message, not the whole of it.
    const char* reported;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Breakage& b, std::ostream* out) { *out << b.name; }

// Throws when nothing has that name, so a renamed object fails the test with a message instead of
// leaving a breakage without effect.
ml::GameObject& named(GameStage& stage, const char* name) {
    ml::GameObject* found = stage.app->scene().root().findDescendant(name);
    if (!found) throw std::runtime_error(std::string("no ") + name);
    return *found;
}

const Breakage kBreakages[] = {
    {"NegativeStock", [](GameStage& s) { s.app->prefs().setInt("HintKey", -1); }, "the hint stock is -1"},
    {"StockNotShown",
     [](GameStage& s) {
         s.app->prefs().setInt("HintKey", 4);  // behind the manager's back: the top bar still shows 0
     },
     "the top bar shows 0 hints but the stock is 4"},
    {"CurrentLocked", [](GameStage& s) { s.app->prefs().setInt("PuzzleNumber", 9); },
     "the current puzzle 9 is not unlocked"},
    {"TwoPuzzles", [](GameStage& s) { named(s, "PuzzleHolder").createChild("Intruder"); }, "2 puzzles are loaded at once"},
    {"EndingWithPuzzle", [](GameStage& s) { named(s, "EndingScreen").setActive(true); }, "together"},
    {"EmptyArea",
     [](GameStage& s) {
         // The loop below takes the first child again and again, so it ends only because
         // destroying a child lowers the holder's count at once.
         ml::GameObject& holder = named(s, "PuzzleHolder");
         while (holder.childCount()) s.app->scene().destroy(*holder.child(0));
         named(s, "PuzzleErrorCard").setActive(false);
     },
     "the puzzle area is empty"},
    {"EmptyBackdrop",
     [](GameStage& s) {
         // Makes a layer that is active while its content is scaled to nothing. Being open is no
         // breach by itself; staying like this for too long is.
         ml::GameObject& panel = named(s, "HintFailPanel");
         panel.setActive(true);
         panel.child(0)->transform.localScale = {0, 0, 0};
         s.driver->wait(PromiseChecker::kLongestEmptyLayer / 2);
     },
     "HintFailPanel has caught every touch"},
};

class MonkeyPromise : public ::testing::TestWithParam<Breakage> {};

TEST_P(MonkeyPromise, IsReportedOnceBroken) {
    GameStage stage;
    ASSERT_TRUE(stage.app);
    // The same checker is used before and after the breakage, so anything it keeps between checks
    // carries over.
    PromiseChecker checker(*stage.app);
    stage.driver->wait(1.5);
    // The settled game must keep every promise first; otherwise a later report could come from
    // something other than the breakage.
    ASSERT_EQ(checker.check(), "");
    GetParam().breakIt(stage);
    std::string broken = checker.check();
    // A stuck layer is only stuck after a while: look again once that while is over.
    for (int i = 0; broken.empty() && i < 3; ++i) {
        // Up to three half-limits pass here, one and a half times the limit in all. A breakage
        // reported by the first check skips the loop.
        stage.driver->wait(PromiseChecker::kLongestEmptyLayer / 2);
        broken = checker.check();
    }
    // If nothing was ever reported, the search runs on an empty string, finds nothing and fails
    // the test.
    EXPECT_NE(broken.find(GetParam().reported), std::string::npos) << broken;
}

INSTANTIATE_TEST_SUITE_P(Every, MonkeyPromise, ::testing::ValuesIn(kBreakages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonkeyOptions, SeedAndEventsAreCheckedAndGoTogether) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;  // empty: accepted
    };
    // 18446744073709551615 is the largest value 64 unsigned bits hold, and it is accepted as a
    // seed. -1 would wrap round to that same number if converted carelessly, so it has to be
    // refused.
    const Case cases[] = {
        {{"--monkey", "7", "--events", "100"}, ""},
        {{"--monkey", "18446744073709551615"}, ""},
        {{"--monkey", "-1"}, "--monkey needs a whole number"},
        {{"--monkey", "x"}, "--monkey needs a whole number"},
        {{"--monkey", "1", "--events", "0"}, "--events needs a whole number of events, 1 or more"},
        {{"--events", "10"}, "--events needs --monkey SEED"},
        {{"--monkey", "1", "--script", "a.scn"}, "cannot be played together"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        if (*c.error == '\0') {
            EXPECT_FALSE(line.exitCode) << line.message;
            EXPECT_TRUE(line.options.headless) << "random play never opens a window";
        } else {
            // A refused line gives exit code 2, and its message need only contain the expected
            // words.
            EXPECT_EQ(line.exitCode, 2);
            EXPECT_NE(line.message.find(c.error), std::string::npos) << line.message;
        }
    }
}

}  // namespace
}  // namespace mindlark::test
