#include "engine/core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ml {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `i` past a run of digits; true when there was at least one.
bool digits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i > start;
}

bool decimalForm(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const bool whole = digits(text, i);
    bool fraction = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits(text, i);
    }
    if (!whole && !fraction) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits(text, i)) return false;
    }
    return i == text.size();
}

}  // namespace

bool parseDecimal(std::string_view text, double& out) {
    if (!decimalForm(text)) return false;
    // The form checked above reads the same in every locale that keeps '.' as the point, and
    // nothing in the program changes the C locale.
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string shortestText(float value) {
    if (!std::isfinite(value)) return "0";
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {  // nine significant digits hold any float
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace ml
