#include "app/Program.h"

#include <ostream>

#include "app/ContactSheet.h"
#include "app/GameApp.h"
#include "app/HeadlessRunner.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "app/WindowLoop.h"

namespace mindlark {

int runProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err, bool echoLog) {
    const CommandLine command = parseCommandLine(args);
    if (command.exitCode) {
        (*command.exitCode == 0 ? out : err) << command.message;
        return *command.exitCode;
    }
    const Options& options = command.options;
    if (options.sheet) return renderContactSheet(options, err);

    // A broken script is found before anything starts.
    std::optional<ParsedScenario> script;
    if (options.script) {
        script = loadScenario(*options.script);
        if (!script->ok()) {
            err << script->error << "\n";
            return kExitBadInput;
        }
    }

    std::string error;
    auto app = GameApp::create(options, error, echoLog);
    if (!app) {
        err << "mindlark: " << error << "\n";
        return kExitBadInput;
    }
    if (options.monkeySeed) {
        // The last frame shows where a failing run stopped.
        const int code = runMonkey(*app, *options.monkeySeed, options.monkeyEvents.value_or(kDefaultMonkeyEvents), out, err);
        return finishRun(*app, options, code, err);
    }
    const Scenario* scenario = script ? &script->scenario : nullptr;
    if (options.headless) return runHeadless(*app, scenario, options, err);
    if (scenario) return playScenarioInWindow(*app, *scenario, options, err);
    return runWindow(*app, options, err);
}

}  // namespace mindlark
