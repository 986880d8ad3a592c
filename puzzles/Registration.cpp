#include "puzzles/Registration.h"

#include "puzzles/ChoiceFamily.h"
#include "puzzles/DialFamily.h"
#include "puzzles/DragChooseFamily.h"
#include "puzzles/DragFamily.h"
#include "puzzles/TypedAnswerFamily.h"

namespace mindlark {

void registerPuzzleTypes(ml::Registry& registry) {
    registerTypedAnswerPuzzles(registry);
    registerDialPuzzles(registry);
    registerChoicePuzzles(registry);
    registerDragPuzzles(registry);
    registerDragChoosePuzzles(registry);
}

}  // namespace mindlark
