// The whole program behind main(): the command line, set-up, and the window or headless run.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace mindlark {

// `args` are the arguments after the program name. Returns the exit code: 0 done, 1 a scenario
// expectation failed, 2 bad usage, script or data.
int runProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err, bool echoLog = true);

}  // namespace mindlark
