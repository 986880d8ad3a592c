// Decimal numbers to text and back without the locale, where the C++ library has no
// floating-point std::from_chars / std::to_chars (the browser build's).
#pragma once

#include <string>
#include <string_view>

namespace ml {

// A finite decimal in the form std::from_chars reads: an optional '-', digits with at most one
// '.', an optional exponent; nothing else, not even spaces. False leaves `out` unchanged.
bool parseDecimal(std::string_view text, double& out);

// The shortest text that reads back as the same float: 1 is "1", 1.5 is "1.5".
std::string shortestText(float value);

}  // namespace ml
