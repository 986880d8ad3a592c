/*
 * Defines the shared ad hook pointer, null until something sets it.
 */
#include "base/AdsHooks.h"

namespace mindlark {

AdsHooks* AdsHooks::current = nullptr;

}  // namespace mindlark
