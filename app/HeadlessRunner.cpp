/*
 * Plays the optional scenario and then the plain frames through one Driver; a scenario that fails
 * skips those frames, yet its exit code still goes through finishRun().
 */
#include "app/HeadlessRunner.h"

#include <ostream>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/ScenarioRunner.h"

namespace mindlark {

int runHeadless(GameApp& app, const Scenario* scenario, const Options& options, std::ostream& err) {
    Driver driver(app);
    RunResult result;
    if (scenario) result = runScenario(*scenario, app, driver);
    if (result.exitCode == kExitDone) driver.step(options.frames.value_or(scenario ? 0 : 1));
    else err << result.message << "\n";
    return finishRun(app, options, result.exitCode, err);
}

}  // namespace mindlark
