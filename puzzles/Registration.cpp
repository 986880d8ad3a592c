#include "puzzles/Registration.h"

#include "puzzles/DialFamily.h"
#include "puzzles/TypedAnswerFamily.h"

namespace mindlark {

void registerPuzzleTypes(ml::Registry& registry) {
    registerTypedAnswerPuzzles(registry);
    registerDialPuzzles(registry);
}

}  // namespace mindlark
