// UTF-8 to code points and back. Broken sequences become U+FFFD instead of failing, so any
// typed or loaded text can be drawn.
#pragma once

#include <string>
#include <string_view>

namespace ml::utf8 {

std::u32string decode(std::string_view text);
void append(std::string& out, char32_t codePoint);
std::string encode(std::u32string_view codePoints);

}  // namespace ml::utf8
