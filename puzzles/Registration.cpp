/*
 * Walks the catalogue once and passes each entry's number to the register function of its family,
 * so the catalogue decides which controllers exist and which family builds each one.
 */
#include "puzzles/Registration.h"

#include "puzzles/Catalogue.h"
#include "puzzles/ChoiceFamily.h"
#include "puzzles/DialFamily.h"
#include "puzzles/DragChooseFamily.h"
#include "puzzles/DragFamily.h"
#include "puzzles/TypedAnswerFamily.h"

namespace mindlark {

void registerPuzzleTypes(ml::Registry& registry) {
    for (const PuzzleEntry& entry : kCatalogue) {
        // There is no default: an entry of a family not listed here would be skipped silently, so
        // a new Family needs its own case.
        switch (entry.family) {
            case Family::TypedAnswer: registerTypedAnswerPuzzle(registry, entry.number); break;
            case Family::DialOrKeypad: registerDialPuzzle(registry, entry.number); break;
            case Family::Choice: registerChoicePuzzle(registry, entry.number); break;
            case Family::DragToTarget: registerDragPuzzle(registry, entry.number); break;
            case Family::DragAndChoose: registerDragChoosePuzzle(registry, entry.number); break;
        }
    }
}

}  // namespace mindlark
