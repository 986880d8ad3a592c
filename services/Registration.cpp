#include "services/Registration.h"

#include "engine/assets/Registry.h"

namespace mindlark {

void registerServiceTypes(ml::Registry&) {}

}  // namespace mindlark
