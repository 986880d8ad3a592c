// Registers the puzzle controllers with the data registry.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerPuzzleTypes(ml::Registry& registry);
}
