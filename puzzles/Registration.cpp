#include "puzzles/Registration.h"

#include "engine/assets/Registry.h"

namespace mindlark {

void registerPuzzleTypes(ml::Registry&) {}

}  // namespace mindlark
