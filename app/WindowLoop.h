// The desktop window's loop: SDL events to ml::Input (the left mouse button as one finger,
// touch fingers, text, keys, wheel), real-time frames clamped to 0.1 s and paced to the frame
// rate the game asks for, F11 for fullscreen. Closing the window ends it.
#pragma once

#include <iosfwd>

#include "app/Options.h"
#include "app/Scenario.h"

namespace mindlark {

class GameApp;

// Runs until the window closes, or for --frames frames; saves --screenshot at the end.
int runWindow(GameApp& app, const Options& options, std::ostream& err);

// Plays a scenario on the virtual clock with every frame shown and paced to real time.
// Closing the window only stops the showing: the scenario still runs to its end.
int playScenarioInWindow(GameApp& app, const Scenario& scenario, const Options& options, std::ostream& err);

}  // namespace mindlark
