// The desktop window's loop around WindowFrame: it sleeps in SDL's event queue until the next
// frame is due (for ever while nothing moves) and runs it. Closing the window ends it.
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
