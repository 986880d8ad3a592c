// Plays a parsed scenario against the running game through a Driver, checking expectations as
// it goes. It stops at the first command that fails.
#pragma once

#include <iosfwd>
#include <string>

#include "app/Options.h"
#include "app/Scenario.h"

namespace mindlark {

class Driver;
class GameApp;

inline constexpr int kExitDone = 0;
inline constexpr int kExitExpectationFailed = 1;
inline constexpr int kExitBadInput = 2;

struct RunResult {
    int exitCode = kExitDone;
    // "FILE:LINE: expected … but …" (exit 1) or "FILE:LINE: …" for a bad command (exit 2).
    std::string message;
};

// Runs every command, then steps one more frame.
RunResult runScenario(const Scenario& scenario, GameApp& app, Driver& driver);

// How every run ends, in the window or not: --screenshot saves the last frame, after a failed
// expectation too, since the picture shows what the script ran into. A picture that cannot be
// saved ends an otherwise good run with kExitBadInput. Returns the exit code.
int finishRun(GameApp& app, const Options& options, int exitCode, std::ostream& err);

}  // namespace mindlark
