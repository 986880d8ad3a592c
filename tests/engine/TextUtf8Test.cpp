/*
 * Checks UTF-8 encoding and decoding against literal bytes, for valid text and for malformed
 * input, which decodes to U+FFFD instead of failing.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace ml {
namespace {

TEST(RenderUtf8, RoundTripsEveryLength) {
    // One character of each encoded length, 1, 2, 3 and 4 bytes, then "z" to show that decoding
    // resumes at the right place.
    const std::u32string text = U"a\u00e9\u2260\U0001F345z";
    const std::string bytes = utf8::encode(text);
    EXPECT_EQ(bytes, "a\xC3\xA9\xE2\x89\xA0\xF0\x9F\x8D\x85z");
    EXPECT_EQ(utf8::decode(bytes), text);
}

TEST(RenderUtf8, BrokenSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"cut short", "a\xE2\x89", U"a\uFFFD"},
        {"cut short before ascii", "\xE2(z", U"\uFFFD(z"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::decode(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace ml
