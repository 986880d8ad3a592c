/*
 * Turns the arguments into one run and its exit code. The command line and then the script, if
 * there is one, are parsed first, so bad input ends the run before the game is created. The game
 * then goes to one of four runners, tried in this order: random play, headless, scripted window,
 * plain window. A contact sheet branches off before the script is even read.
 */
#include "app/Program.h"

#include <SDL2/SDL.h>

#include <cctype>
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
    bool inUse = false;
    auto app = GameApp::create(options, error, echoLog, {}, &inUse);
    if (!app) {
        err << "mindlark: " << error << "\n";
        // A player who started the game from a launcher sees no terminal.
        if (inUse && aPersonPlays(options)) {
            // One sentence a line: "…; close it first" reads as two in a box.
            std::string text = error + ".";
            // Both strings are two characters long, so the length stays the same and at + 2 is the
            // first letter after the break: "a; b" becomes "a." and "B" on two lines.
            for (std::size_t at = 0; (at = text.find("; ", at)) != std::string::npos;) {
                text.replace(at, 2, ".\n");
                if (at + 2 < text.size())
                    text[at + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 2])));
            }
            // The full stop added above keeps the text from being empty, so front() is valid even
            // when the error is.
            text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Mindlark is already running", text.c_str(), nullptr);
        }
        return kExitBadInput;
    }
    if (options.monkeySeed) {
        // The last frame shows where a failing run stopped.
        const int code = runMonkey(*app, *options.monkeySeed, options.monkeyEvents.value_or(kDefaultMonkeyEvents), out, err);
        return finishRun(*app, options, code, err);
    }
    // Points into script, which is declared at function level so that it outlives the run.
    const Scenario* scenario = script ? &script->scenario : nullptr;
    if (options.headless) return runHeadless(*app, scenario, options, err);
    if (scenario) return playScenarioInWindow(*app, *scenario, options, err);
    return runWindow(*app, options, err);
}

}  // namespace mindlark
