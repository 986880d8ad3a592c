// Registers a controller for every puzzle of the catalogue, Puzzle1Controller …, with the data
// registry, each made from the family class the catalogue names and its row in that family.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerPuzzleTypes(ml::Registry& registry);
}
