// The one table of the game's puzzles: for each number, its family and the two texts its
// controller hands to the game manager when it starts.
#pragma once

#include <string_view>

namespace mindlark {

inline constexpr int kPuzzleCount = 58;

enum class Family { TypedAnswer, DialOrKeypad, Choice, DragToTarget, DragAndChoose };

struct PuzzleEntry {
    int number;
    Family family;
    std::string_view hint;
    std::string_view completion;
};

// The entry of puzzle `number`, or null outside 1 … kPuzzleCount.
const PuzzleEntry* catalogueEntry(int number);

}  // namespace mindlark
