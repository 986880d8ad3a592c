// Registers the touch and object-property components with the data registry.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerInputTypes(ml::Registry& registry);
}
