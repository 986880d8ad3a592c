/*
 * Percent-encodes text byte by byte, keeping ASCII letters, digits, "-._~" and the bytes listed in
 * alsoKept.
 */
#include "engine/text/PercentEncoding.h"

namespace ml {

std::string percentEncoded(std::string_view text, std::string_view alsoKept) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || alsoKept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: a space, 0x20, gives "%20". Being unsigned, c stays within
            // kHex from 0x80 up too.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace ml
