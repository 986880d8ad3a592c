/*
 * Turns command-line arguments into an Options value, or into an exit code with a message. A
 * single table holds each flag's name, value placeholder, help text and the function that checks
 * and stores its value; the parser and the usage text both read it, so an entry added there is
 * accepted and listed at once. Parsing goes left to right and stops at the first error. Rules that
 * tie two flags together wait until the loop is over, so the order of the flags does not matter to
 * them.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

#include "puzzles/Catalogue.h"

namespace mindlark {
namespace {

// How a flag's value is taken apart. Returns an error (what was wrong, without the flag's
// name, which the caller adds) or empty.
using Apply = std::function<std::string(Options&, std::string_view value)>;

struct Flag {
    std::string_view name;
    // Besides filling the help column, this decides whether the parser takes the next argument as
    // the value.
    std::string_view valueName;  // empty: the flag takes no value
    // Owned, since some entries build their text from constants at run time; the two views above
    // point at literals.
    std::string help;
    // Null for --help alone, which parseCommandLine answers before it would call this; calling an
    // empty std::function throws.
    Apply apply;
};

std::string setText(std::optional<std::string>& field, std::string_view value) {
    if (value.empty()) return "needs a non-empty value";
    field = std::string(value);
    return {};
}

// The whole text must be a number: "12" passes, while "12x" stops short of the end and fails, as
// do an empty text, a leading space or plus sign, and a number too large for long long. A minus
// sign is accepted, so callers check the lower bound themselves.
bool parseCount(std::string_view text, long long& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// `field` is written only once the value has passed. `least` is inclusive: --frames allows 0,
// --events starts at 1.
std::string setCount(std::optional<long long>& field, std::string_view value, long long least, std::string_view things) {
    long long n = 0;
    if (!parseCount(value, n) || n < least)
        return "needs a whole number of " + std::string(things) + ", " + std::to_string(least) + " or more, not \"" +
               std::string(value) + "\"";
    field = n;
    return {};
}

// Splits at the first x, so "720x1280" gives 720 and 1280, while "720x1280x2" fails because
// "1280x2" is not a whole number.
std::string parseSize(std::string_view value, PixelExtent& out) {
    const auto x = value.find('x');
    long long w = 0, h = 0;
    if (x == std::string_view::npos || !parseCount(value.substr(0, x), w) ||
        !parseCount(value.substr(x + 1), h))
        return "needs WIDTHxHEIGHT in pixels, such as 720x1280, not \"" + std::string(value) + "\"";
    constexpr long long kLargest = 16384;
    if (w < 1 || h < 1 || w > kLargest || h > kLargest)
        return "needs each side between 1 and 16384 pixels, not \"" + std::string(value) + "\"";
    // The range check above makes these casts to int lossless.
    out = {static_cast<int>(w), static_cast<int>(h)};
    return {};
}

// Built on the first call and kept until exit, so the pointers findFlag hands out stay valid. The
// order here is the order of the help.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--headless", "", "no window: render off-screen, time runs on the virtual clock",
         [](Options& o, std::string_view) {
             o.headless = true;
             return std::string();
         }},
        {"--script", "FILE", "play the scenario in FILE, then exit",
         [](Options& o, std::string_view v) { return setText(o.script, v); }},
        {"--frames", "N", "stop after N frames",
         [](Options& o, std::string_view v) { return setCount(o.frames, v, 0, "frames"); }},
        {"--screenshot", "FILE", "save the last frame as PNG on exit",
         [](Options& o, std::string_view v) { return setText(o.screenshot, v); }},
        {"--data-dir", "DIR",
         "where preferences and saved files live (default $XDG_DATA_HOME/mindlark or "
         "~/.local/share/mindlark)",
         [](Options& o, std::string_view v) { return setText(o.dataDir, v); }},
        {"--size", "WxH",
         "window or off-screen size in pixels (default 720x1280 headless; in a window, what "
         "fits the desktop)",
         [](Options& o, std::string_view v) {
             PixelExtent size;
             auto error = parseSize(v, size);
             if (error.empty()) o.size = size;
             return error;
         }},
        {"--assets", "DIR", "the game's assets folder (default " MINDLARK_ASSETS_DIR ")",
         [](Options& o, std::string_view v) {
             // assetsDir is a plain string while setText fills an optional, so the value goes
             // through a local one; an empty value leaves the folder as it was.
             std::optional<std::string> dir;
             auto error = setText(dir, v);
             if (dir) o.assetsDir = *dir;
             return error;
         }},
        {"--puzzle", "N", "start on puzzle N (it is unlocked first; " + std::to_string(kPuzzleCount + 1) +
                              " is the ending): for testing and tools",
         [](Options& o, std::string_view v) {
             long long n = 0;
             // One past the last puzzle is allowed, as that number is the ending. The bounds are
             // checked on the long long, before it is narrowed to int.
             if (!parseCount(v, n) || n < 1 || n > kPuzzleCount + 1)
                 return "needs a puzzle number from 1 to " + std::to_string(kPuzzleCount + 1) + " (" +
                        std::to_string(kPuzzleCount + 1) + " is the ending), not \"" + std::string(v) + "\"";
             o.startPuzzle = static_cast<int>(n);
             return std::string();
         }},
        {"--ads", "ready|none", "whether adverts and rewarded videos are there to show (default ready)",
         [](Options& o, std::string_view v) {
             if (v != "ready" && v != "none") return "needs ready or none, not \"" + std::string(v) + "\"";
             o.adsAvailable = v == "ready";
             return std::string();
         }},
        {"--sheet", "FILE", "render the first frame of every puzzle into one contact sheet PNG, then exit",
         [](Options& o, std::string_view v) { return setText(o.sheet, v); }},
        {"--monkey", "SEED", "random play from SEED (always headless), checking the game after every event; exit 0 when every check held",
         [](Options& o, std::string_view v) {
             // Parsed as unsigned rather than through parseCount, so the full 64-bit range can be
             // a seed and "-1" is refused.
             std::uint64_t seed = 0;
             const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
             if (ec != std::errc() || ptr != v.data() + v.size())
                 return "needs a whole number 0 or more as its seed, not \"" + std::string(v) + "\"";
             o.monkeySeed = seed;
             o.headless = true;
             return std::string();
         }},
        {"--events", "N", "how many events the monkey plays (default " + std::to_string(kDefaultMonkeyEvents) + ")",
         [](Options& o, std::string_view v) { return setCount(o.monkeyEvents, v, 1, "events"); }},
        {"--help", "", "list every flag and exit", nullptr},
    };
    return table;
}

const Flag* findFlag(std::string_view name) {
    for (const Flag& f : flags())
        if (f.name == name) return &f;
    return nullptr;
}

// Starts from a fresh CommandLine, so options parsed before the error are not handed back.
CommandLine fail(std::string message) {
    CommandLine c;
    c.exitCode = 2;
    c.message = "mindlark: " + message + "\n(mindlark --help lists every flag)\n";
    return c;
}

}  // namespace

std::string usageText() {
    std::string text =
        "usage: mindlark [FLAGS]\n"
        "Plays Mindlark in a window, or headless against an off-screen surface.\n\n";
    // The widest left column sets the padding. "--screenshot FILE" makes it 17, so "--headless",
    // 10 long, is followed by 17 - 10 + 2 = 9 spaces. No left part exceeds the width, so the
    // unsigned subtraction below cannot wrap.
    std::size_t width = 0;
    for (const Flag& f : flags()) width = std::max(width, f.name.size() + 1 + f.valueName.size());
    for (const Flag& f : flags()) {
        std::string left = std::string(f.name);
        if (!f.valueName.empty()) left += " " + std::string(f.valueName);
        text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(f.help) + "\n";
    }
    text += "\nExit codes: 0 done, 1 a scenario expectation failed, 2 bad usage, script or data.\n";
    return text;
}

CommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Distinct from an empty value: "--script=" holds an empty one, which setText refuses,
        // instead of taking the next argument. Only the first equals sign splits, so a file name
        // may contain more.
        std::optional<std::string_view> inlineValue;  // --flag=value
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const Flag* flag = findFlag(arg);
        if (!flag) return fail("unknown flag \"" + std::string(arg) + "\"");
        // Answered on the spot: an error in an earlier argument has already won, and later
        // arguments are not looked at.
        if (flag->name == "--help") {
            result.exitCode = 0;
            result.message = usageText();
            return result;
        }
        std::string_view value;
        if (!flag->valueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Advances the loop's index too, so the value is not read as a flag next. It is
                // taken as it stands, even if it begins with dashes.
                value = args[++i];
            } else {
                return fail(std::string(flag->name) + " needs a value: " + std::string(flag->name) +
                            " " + std::string(flag->valueName));
            }
        } else if (inlineValue) {
            return fail(std::string(flag->name) + " takes no value");
        }
        // A flag given twice is applied twice, so the later value replaces the earlier one.
        if (auto error = flag->apply(result.options, value); !error.empty())
            return fail(std::string(flag->name) + " " + error);
    }
    const Options& o = result.options;
    if (o.monkeyEvents && !o.monkeySeed) return fail("--events needs --monkey SEED");
    if (o.monkeySeed && o.script) return fail("--monkey and --script cannot be played together");
    return result;
}

}  // namespace mindlark
