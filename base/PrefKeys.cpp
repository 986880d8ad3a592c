/*
 * Per-puzzle keys begin with the current puzzle's own key, so changing that constant orphans saved
 * progress.
 */
#include "base/PrefKeys.h"

namespace mindlark::prefs {

std::string unlockedKey(int puzzle) { return std::string(kPuzzleNumber) + std::to_string(puzzle) + "IsUnlocked"; }

std::string completedKey(int puzzle) { return std::string(kPuzzleNumber) + std::to_string(puzzle) + "IsCompleted"; }

}  // namespace mindlark::prefs
