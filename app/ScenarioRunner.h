// Plays a parsed scenario against the running game through a Driver, checking expectations as
// it goes. It stops at the first command that fails.
#pragma once

#include <string>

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

}  // namespace mindlark
