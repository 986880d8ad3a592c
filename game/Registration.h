// Registers every component type of the game with the data registry, by the names templates use.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerGameTypes(ml::Registry& registry);
}
