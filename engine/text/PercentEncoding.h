// Text made safe for one part of an address: letters, digits and "-._~" stay, with whatever the
// caller also keeps (such as "/" in a path); every other byte becomes %XX, so no text can add
// parts of its own to the address or break it.
#pragma once

#include <string>
#include <string_view>

namespace ml {

std::string percentEncoded(std::string_view text, std::string_view alsoKept = {});

}  // namespace ml
