/*
 * Converts between UTF-8 bytes and code points. Decoding reads a lead byte, gathers the
 * continuation bytes it calls for and checks the result, while encoding picks a length of one to
 * four bytes from the code point's size. Both directions replace surrogates and values above
 * 0x10FFFF with U+FFFD.
 */
#include "engine/text/Utf8.h"

namespace ml::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::u32string decode(std::string_view text) {
    std::u32string out;
    // Enough for any input, as each code point pushed uses up at least one byte.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // The least value that needs this sequence length. It rejects overlong forms: C0 AF yields
        // 0x2F, below 0x80, so it becomes U+FFFD.
        char32_t smallest = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, smallest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, smallest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            // F5 to F7 also land here, but their values start at 0x140000 and fail the range check
            // below.
            extra = 3, cp = c & 0x07, smallest = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int taken = 0;
        // Stops at the first byte that doesn't continue the sequence, leaving it to start the next
        // one: E2 82 41 gives U+FFFD, then "A".
        while (taken < extra && i + 1 + taken < text.size() &&
               continuation(static_cast<unsigned char>(text[i + 1 + taken]))) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
            ++taken;
        }
        i += 1 + taken;
        const bool valid = taken == extra && cp >= smallest && cp <= 0x10FFFF &&
                           !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // For U+20AC the top four bits are 2, giving E2; the next six are 2, giving 82; the last
        // six are 2C, giving AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) append(out, cp);
    return out;
}

}  // namespace ml::utf8
