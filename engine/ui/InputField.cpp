// What typing may put into an input field.
#include <string>

#include "engine/text/Utf8.h"
#include "engine/ui/Widgets.h"

namespace ml {

namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Control characters (and broken sequences, which decode to U+FFFD) are never typed text.
bool isPrintable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD; }

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// The character as it goes into `text`, or 0 when this content type refuses it there.
char32_t accept(ContentType type, const std::string& text, char32_t c) {
    if (!isPrintable(c)) return 0;
    switch (type) {
        case ContentType::Standard: return c;
        case ContentType::IntegerNumber: return isDigit(c) || (c == '-' && text.empty()) ? c : 0;
        case ContentType::DecimalNumber:
            if (isDigit(c) || (c == '-' && text.empty())) return c;
            return c == '.' && text.find('.') == std::string::npos ? c : 0;
        case ContentType::Alphanumeric: return isAsciiLetter(c) || isDigit(c) ? c : 0;
        case ContentType::Name: {
            // Words of letters, apostrophes and hyphens, one space apart, each starting upper case.
            const bool wordStart = text.empty() || text.back() == ' ';
            if (c == ' ') return wordStart ? 0 : c;
            if (c == '\'' || c == '-') return c;
            if (isAsciiLetter(c)) return wordStart && c >= 'a' ? c - 'a' + 'A' : c;
            return c >= 0x80 ? c : 0;
        }
    }
    return 0;
}

}  // namespace

void InputField::insert(std::string_view utf8) {
    std::size_t count = characterCount(text);
    for (char32_t c : utf8::decode(utf8)) {
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) return;
        if (const char32_t accepted = accept(contentType, text, c)) {
            utf8::append(text, accepted);
            ++count;
        }
    }
}

void InputField::backspace() {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace ml
