// Where the player stands with each puzzle, read from the saved progress: what the gallery's
// badges show and what the ending counts.
#pragma once

namespace ml {
class Component;
}

namespace mindlark {

enum class PuzzleState { Locked, Underway, Completed };

// Not unlocked is locked; unlocked and completed is completed; a skipped puzzle is underway.
PuzzleState puzzleState(const ml::Component& from, int puzzle);

// How many of the game's puzzles are completed; skipped ones are not.
int solvedPuzzles(const ml::Component& from);

}  // namespace mindlark
