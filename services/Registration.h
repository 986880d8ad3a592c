// Registers the ad manager, dialog box, sharing and external-link components with the data registry.
#pragma once

namespace ml {
class Registry;
}

namespace mindlark {
void registerServiceTypes(ml::Registry& registry);
}
