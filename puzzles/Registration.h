// Registers the 58 puzzle controllers, Puzzle1Controller … Puzzle58Controller, with the data
// registry, each made from its family class and its member's row.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerPuzzleTypes(ml::Registry& registry);
}
