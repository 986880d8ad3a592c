// Reading what the player typed or set: whole numbers and capital letters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mindlark {

// A decimal 32-bit signed whole number: optional white space around it, at most one leading sign,
// then one or more digits (leading zeros allowed). Anything else is not a number.
std::optional<std::int32_t> parseWholeNumber(std::string_view text);

// What the player meant to type: zero-width characters taken out wherever they are, then white
// space (any kind: a phone keyboard adds no-break spaces too) trimmed from both ends. Inside,
// spaces stay: "T O" is not "TO".
std::string answerCore(std::string_view utf8);

// Letters turned to capitals (basic Latin and the accented Latin-1 letters); everything else,
// spaces included, stays as it is.
std::string upperCased(std::string_view utf8);

}  // namespace mindlark
