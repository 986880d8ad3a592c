/*
 * Checks both directions between numbers and text: parseDecimal against a table of accepted and
 * refused spellings, and shortestText by reading its output back with strtof.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/NumberText.h"

using namespace ml;

TEST(NumberText, ReadsTheDecimalFormsAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0},       {"2", true, 2},         {"-1.5", true, -1.5}, {".25", true, 0.25},
        {"3.", true, 3},      {"1e3", true, 1000},    {"2.5E-1", true, 0.25}, {"1e+2", true, 100},
        {"", false, 0},       {"-", false, 0},        {".", false, 0},      {"+1", false, 0},
        {" 1", false, 0},     {"1 ", false, 0},       {"1,5", false, 0},    {"1e", false, 0},
        {"1e+", false, 0},    {"0x10", false, 0},     {"inf", false, 0},    {"nan", false, 0},
        {"1..2", false, 0},   {"--1", false, 0},      {"1e999", false, 0},  {"e5", false, 0},
    };
    for (const Case& c : cases) {
        // No row holds -7, so if a refused text wrote to out, even a 0, the second check would
        // show it.
        double out = -7;
        EXPECT_EQ(parseDecimal(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : -7) << '"' << c.text << '"';
    }
}

TEST(NumberText, ShortestTextReadsBackAsTheSameFloat) {
    EXPECT_EQ(shortestText(1), "1");
    EXPECT_EQ(shortestText(1.5f), "1.5");
    EXPECT_EQ(shortestText(-0.1f), "-0.1");
    EXPECT_EQ(shortestText(std::numeric_limits<float>::quiet_NaN()), "0");
    // 3.4e38f is near the largest float, 1e-40f is subnormal, and 16777217 (2^24 + 1) has no float
    // of its own, so the literal already becomes 16777216.
    for (float v : {0.1f, 1.0f / 3, 123456.79f, 3.4e38f, 1e-40f, 16777217.0f}) {
        const std::string text = shortestText(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
}
