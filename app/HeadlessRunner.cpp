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
    // Saved after a failed expectation too: the picture shows what the script ran into.
    if (options.screenshot) {
        std::string error;
        if (!app.saveScreenshot(*options.screenshot, error)) {
            err << "mindlark: cannot save the screenshot: " << error << "\n";
            if (result.exitCode == kExitDone) result.exitCode = kExitBadInput;
        }
    }
    return result.exitCode;
}

}  // namespace mindlark
