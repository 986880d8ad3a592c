/*
 * Defines the shared host pointer, null until a host sets it.
 */
#include "puzzles/PuzzleHost.h"

namespace mindlark {

PuzzleHost* PuzzleHost::current = nullptr;

}  // namespace mindlark
