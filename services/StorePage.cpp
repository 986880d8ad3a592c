/*
 * Joins the parts around a fixed path; only the identifier is percent-encoded, while scheme and
 * host go in as given.
 */
#include "services/StorePage.h"

#include "engine/text/PercentEncoding.h"

namespace mindlark {

std::string storePageAddress(std::string_view scheme, std::string_view host, std::string_view appIdentifier) {
    return std::string(scheme) + "://" + std::string(host) + "/store/apps/details?id=" + ml::percentEncoded(appIdentifier);
}

}  // namespace mindlark
