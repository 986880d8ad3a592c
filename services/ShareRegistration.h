// Registers ExternalManager and ShareUpdated with the data registry.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerShareTypes(ml::Registry& registry);
}
