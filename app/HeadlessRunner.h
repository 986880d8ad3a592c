// The program without a window: the off-screen target, fixed frames of 1/120 s, and drawing
// only when a picture is asked for, since a walkthrough steps tens of thousands of frames.
#pragma once

#include <iosfwd>

#include "app/Options.h"
#include "app/Scenario.h"

namespace mindlark {

class GameApp;

// Plays `scenario` if given, then steps --frames frames (one when there is neither), then
// saves --screenshot. Returns the exit code; messages go to `err`.
int runHeadless(GameApp& app, const Scenario* scenario, const Options& options, std::ostream& err);

}  // namespace mindlark
