// The command line. Every flag is one row of the table in Options.cpp: its name, the value it
// takes (if any), its line in --help, and how it sets the options. Add a field here and a row
// there to add a flag.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mindlark {

inline constexpr long long kDefaultMonkeyEvents = 10000;

struct PixelExtent {
    int width = 0, height = 0;
};

struct Options {
    bool headless = false;
    std::optional<std::string> script;
    std::optional<long long> frames;
    std::optional<std::string> screenshot;
    std::optional<std::string> dataDir;
    std::optional<PixelExtent> size;  // absent: 720 x 1280 headless, fitted to the desktop in a window
    std::string assetsDir = MINDLARK_ASSETS_DIR;
    bool adsAvailable = true;  // false: the advert network has nothing to serve
    std::optional<int> startPuzzle;    // made the current puzzle, unlocked, before the game starts
    std::optional<std::string> sheet;  // render every puzzle's first frame into one PNG, then exit
    std::optional<std::uint64_t> monkeySeed;  // random play from this seed instead of a script
    std::optional<long long> monkeyEvents;    // how many random events; needs monkeySeed
};

// A person plays: a window, and neither a script nor random play at the controls. Only then do
// links open a browser and errors show in a box.
inline bool aPersonPlays(const Options& o) { return !o.headless && !o.script && !o.monkeySeed; }

struct CommandLine {
    Options options;
    // Set when the program should stop at once with this code (after --help, or on an error),
    // printing `message` (to stdout for 0, stderr otherwise).
    std::optional<int> exitCode;
    std::string message;
};

// `args` are the arguments after the program name.
CommandLine parseCommandLine(std::span<const std::string_view> args);
std::string usageText();

}  // namespace mindlark
