// What the save notice tells the player is not saved yet, from the store's unsaved keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/SaveNotice.h"

namespace mindlark {
namespace {

TEST(SaveNotice, UnsavedKeysAreToldInThePlayersWords) {
    struct Case {
        std::vector<std::string> keys;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"PuzzleNumber7IsCompleted"}, "Not saved yet: puzzle 7 solved."},
        {{"PuzzleNumber6IsCompleted", "PuzzleNumber7IsCompleted", "PuzzleNumber7IsUnlocked", "PuzzleNumber8IsUnlocked",
          "PuzzleNumber", "HintKey"},
         "Not saved yet: puzzles 6 and 7 solved, puzzles 7 and 8 unlocked, where you are, hints."},
        {{"PuzzleNumber2IsCompleted", "PuzzleNumber3IsCompleted", "PuzzleNumber4IsCompleted"},
         "Not saved yet: puzzles 2, 3 and 4 solved."},
        {{"PuzzleNumber1IsCompleted", "PuzzleNumber2IsCompleted", "PuzzleNumber3IsCompleted", "PuzzleNumber4IsCompleted",
          "PuzzleNumber5IsCompleted"},
         "Not saved yet: 5 puzzles solved."},
        {{"SoundIs", "RateUsPressed"}, "Not saved yet: settings, your rating."},
        // Not a puzzle's key, though it starts like one.
        {{"PuzzleNumberXIsCompleted"}, "Not saved yet: settings."},
    };
    for (const Case& c : cases) EXPECT_EQ(describeUnsaved(c.keys), c.said);
}

}  // namespace
}  // namespace mindlark
