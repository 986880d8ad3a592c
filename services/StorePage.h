// The address of the game's page on the store's web site:
//   <scheme>://<host>/store/apps/details?id=<app identifier>
// with the identifier escaped, so that it cannot add keys of its own or break the address.
#pragma once

#include <string>
#include <string_view>

namespace mindlark {

std::string storePageAddress(std::string_view scheme, std::string_view host, std::string_view appIdentifier);

}  // namespace mindlark
