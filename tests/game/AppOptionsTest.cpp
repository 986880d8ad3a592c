/*
 * Turns lists of command-line arguments into options or an early exit and checks both outcomes.
 * Each test passes its arguments through parse to parseCommandLine and looks at exitCode first.
 * When exitCode is empty the options are meant for use, and when it holds a value the run is over
 * and message says why. Mistakes give 2 and a request for help gives 0, so the tests ask whether a
 * code is present before they compare it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

using namespace mindlark;

namespace {

// Taking a vector lets a test write its arguments as a braced list. The views point at string
// literals, which live as long as the program does.
CommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

}  // namespace

TEST(AppOptions, NoFlagsOpensAWindowOnTheBuiltInAssets) {
    const CommandLine c = parse({});
    ASSERT_FALSE(c.exitCode);
    EXPECT_FALSE(c.options.headless);
    EXPECT_FALSE(c.options.script);
    EXPECT_FALSE(c.options.frames);
    EXPECT_FALSE(c.options.size);
    EXPECT_FALSE(c.options.dataDir);
    EXPECT_EQ(c.options.assetsDir, MINDLARK_ASSETS_DIR);
}

TEST(AppOptions, EveryFlagSetsItsOption) {
    const CommandLine c = parse({"--headless", "--script", "a.scn", "--frames", "10", "--screenshot", "s.png",
                                 "--data-dir", "/d", "--size", "360x640", "--assets", "/a"});
    ASSERT_FALSE(c.exitCode) << c.message;
    const Options& o = c.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.scn");
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dataDir, "/d");
    // An ASSERT, because the next two lines dereference the size and must not run when it is
    // empty.
    ASSERT_TRUE(o.size);
    EXPECT_EQ(o.size->width, 360);
    EXPECT_EQ(o.size->height, 640);
    EXPECT_EQ(o.assetsDir, "/a");
}

TEST(AppOptions, PuzzleRunsFromTheFirstToTheEnding) {
    // 1 and 59 are the two ends of the accepted range; the mistakes test covers 0 and 60.
    EXPECT_EQ(parse({"--puzzle", "1"}).options.startPuzzle, 1);
    EXPECT_EQ(parse({"--puzzle", "59"}).options.startPuzzle, 59);
}

TEST(AppOptions, ValuesMayFollowAnEqualsSign) {
    // Only the first equals sign parts the flag from its value, so --script=x=y.scn yields
    // x=y.scn. Zero frames is a valid count, and 1 and 16384 are the smallest and largest sides
    // allowed.
    const CommandLine c = parse({"--frames=0", "--size=1x16384", "--script=x=y.scn"});
    ASSERT_FALSE(c.exitCode) << c.message;
    EXPECT_EQ(c.options.frames, 0);
    EXPECT_EQ(c.options.size->height, 16384);
    EXPECT_EQ(c.options.script, "x=y.scn");
}

TEST(AppOptions, MistakesExitWithTwoAndNameTheFlag) {
    struct Case {
        std::vector<std::string_view> args;
        // A fragment that must occur somewhere in the message, so a row may quote only its
        // beginning. "0x10" is read as width 0 and height 10, not as a hexadecimal number, which
        // is why it gets the range message and not the one about the form.
        const char* said;
    } cases[] = {
        {{"--nope"}, "unknown flag \"--nope\""},
        {{"headless"}, "unknown flag \"headless\""},
        {{"--headless", "--frames"}, "--frames needs a value: --frames N"},
        {{"--script"}, "--script needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames", "1.5"}, "--frames needs a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--size", "720"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "720x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x10"}, "--size needs each side between 1 and 16384"},
        {{"--size", "16385x10"}, "--size needs each side between"},
        {{"--script", ""}, "--script needs a non-empty value"},
        {{"--data-dir="}, "--data-dir needs a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--puzzle", "0"}, "--puzzle needs a puzzle number from 1 to 59"},
        {{"--puzzle", "60"}, "--puzzle needs a puzzle number from 1 to 59"},
        {{"--puzzle", "1000"}, "--puzzle needs a puzzle number from 1 to 59"},
    };
    for (const Case& c : cases) {
        const CommandLine r = parse(c.args);
        ASSERT_TRUE(r.exitCode) << c.said;
        EXPECT_EQ(*r.exitCode, 2) << c.said;
        EXPECT_NE(r.message.find(c.said), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("--help"), std::string::npos) << r.message;
    }
}

TEST(AppOptions, HelpListsEveryFlagAndExitsWithZero) {
    // --help wins over the unknown flag after it: the result is the usage text and 0, not a
    // mistake and 2.
    const CommandLine c = parse({"--headless", "--help", "--nope"});
    ASSERT_TRUE(c.exitCode);
    EXPECT_EQ(*c.exitCode, 0);
    for (const char* flag : {"--headless", "--script FILE", "--frames N", "--screenshot FILE", "--data-dir DIR",
                             "--size WxH", "--assets DIR", "--help"})
        EXPECT_NE(c.message.find(flag), std::string::npos) << flag;
    EXPECT_EQ(c.message, usageText());
}
