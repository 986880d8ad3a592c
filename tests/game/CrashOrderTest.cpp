// Every saved value is durable on its own, so a crash can stop the game between any two writes
// of one step. Whatever prefix of a step's writes reaches the disk, the saved progress must hold
// together: the current puzzle unlocked, a completed puzzle's successor unlocked, and no hints
// spent on a skip whose puzzle was not yet unlocked.
#include "tests/game/SpineScreen.h"

#include <functional>
#include <map>
#include <regex>

using namespace spinetest;

namespace {

using Store = std::map<std::string, std::string>;

// Reads a key as the game would after a restart: one that was never written gives the caller's
// default.
std::string at(const Store& store, const std::string& key, const char* absent) {
    const auto it = store.find(key);
    return it == store.end() ? absent : it->second;
}

// Puzzle 1 needs no key, and a stored value other than "0" counts as unlocked.
bool unlocked(const Store& store, int puzzle) {
    return puzzle == 1 || at(store, "PuzzleNumber" + std::to_string(puzzle) + "IsUnlocked", "0") != "0";
}

// Returns the first broken rule in words, or an empty string when the store holds together. With
// puzzle 2 and 5 hints at the start, a HintKey of 4 while PuzzleNumber3IsUnlocked is absent is
// reported. A missing HintKey reads as 0, so it counts as spent.
std::string problemWith(const Store& store, int startPuzzle, int startStock) {
    const int current = std::stoi(at(store, "PuzzleNumber", "1"));
    if (!unlocked(store, current)) return "the current puzzle " + std::to_string(current) + " is locked";
    static const std::regex completed("PuzzleNumber([0-9]+)IsCompleted");
    for (const auto& [key, value] : store) {
        std::smatch m;
        // The whole key has to match, which keeps other PuzzleNumber keys out and makes the group
        // a plain number for stoi.
        if (value != "1" || !std::regex_match(key, m, completed)) continue;
        if (const int n = std::stoi(m[1]); !unlocked(store, n + 1))
            return "puzzle " + std::to_string(n) + " is completed but the next is locked";
    }
    if (std::stoi(at(store, "HintKey", "0")) < startStock && !unlocked(store, startPuzzle + 1))
        return "hints are spent but the next puzzle is not unlocked";
    return {};
}

struct Step {
    const char* name;
    std::function<void(mindlark::GameManager&)> take;
};

// GoogleTest finds this by its name and namespace, and prints the step's name instead of the raw
// bytes.
void PrintTo(const Step& s, std::ostream* out) { *out << s.name; }

// Completion and next run with no frame between them, so the writes of both are recorded as one
// sequence.
const Step kSteps[] = {
    {"Skip", [](mindlark::GameManager& gm) { gm.OnSkip(); }},
    {"CompleteAndNext",
     [](mindlark::GameManager& gm) {
         gm.OnCompletion();
         gm.OnNext();
     }},
};

class CrashOrder : public SpineScreen, public ::testing::WithParamInterface<Step> {};

TEST_P(CrashOrder, EveryPrefixOfAStepsWritesHoldsTogether) {
    constexpr int kPuzzle = 2, kStock = 5;
    Store store = {{"PuzzleNumber", "2"}, {"HintKey", "5"}, {"PuzzleNumber2IsUnlocked", "1"}};
    prefs->setInt("PuzzleNumber", kPuzzle);
    prefs->setInt("HintKey", kStock);
    prefs->setInt("PuzzleNumber2IsUnlocked", 1);
    start();
    waitFor([this] { return !gm().isLoading(); });

    prefs->flush();  // the setup's writes are not the step's
    std::vector<std::pair<std::string, std::string>> writes;
    prefs->setWriteObserver([&](std::string_view key, std::string_view value) { writes.emplace_back(key, value); });
    GetParam().take(gm());
    wait(3);
    prefs->flush();
    ASSERT_FALSE(writes.empty());

    store["PuzzleNumber1IsUnlocked"] = "1";
    EXPECT_EQ(problemWith(store, kPuzzle, kStock), "");
    for (std::size_t n = 0; n < writes.size(); ++n) {
        store[writes[n].first] = writes[n].second;
        EXPECT_EQ(problemWith(store, kPuzzle, kStock), "") << "after write " << n + 1 << " of " << writes.size() << ", "
                                                           << writes[n].first << "=" << writes[n].second;
    }
    EXPECT_EQ(at(store, "PuzzleNumber", ""), "3") << "the step moved on";
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashOrder, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
