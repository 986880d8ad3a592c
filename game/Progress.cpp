/*
 * Reads the saved flags afresh on each call and keeps no count of its own.
 */
#include "game/Progress.h"

#include "base/PrefKeys.h"
#include "base/SavedValues.h"
#include "puzzles/Catalogue.h"

namespace mindlark {

PuzzleState puzzleState(const ml::Component& from, int puzzle) {
    // The unlocked flag is tested first, so a completed flag on a puzzle that is not unlocked
    // still gives Locked.
    if (savedInt(from, prefs::unlockedKey(puzzle), 0) == 0) return PuzzleState::Locked;
    return savedInt(from, prefs::completedKey(puzzle), 0) == 1 ? PuzzleState::Completed : PuzzleState::Underway;
}

int solvedPuzzles(const ml::Component& from) {
    int solved = 0;
    for (int puzzle = 1; puzzle <= kPuzzleCount; ++puzzle)
        if (puzzleState(from, puzzle) == PuzzleState::Completed) ++solved;
    return solved;
}

}  // namespace mindlark
