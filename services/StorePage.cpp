#include "services/StorePage.h"

#include <cstdio>

namespace mindlark {

namespace {

// Query values keep letters, digits and "-._~"; anything else is escaped, so an identifier
// cannot add keys of its own or break the address.
std::string escapeQueryValue(std::string_view value) {
    std::string out;
    for (const unsigned char c : value) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::string storePageAddress(std::string_view scheme, std::string_view host, std::string_view appIdentifier) {
    return std::string(scheme) + "://" + std::string(host) + "/store/apps/details?id=" + escapeQueryValue(appIdentifier);
}

}  // namespace mindlark
