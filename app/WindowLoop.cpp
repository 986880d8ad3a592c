#include "app/WindowLoop.h"

#include <SDL2/SDL.h>

#include <limits>
#include <ostream>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/ScenarioRunner.h"
#include "app/WindowEvents.h"
#include "app/WindowFrame.h"
#include "engine/time/Clock.h"

namespace mindlark {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Sleeps in SDL's event queue until the next frame is due, handing over every event that
// arrives meanwhile. False once the window is to close.
bool waitForFrame(WindowFrame& frame) {
    for (;;) {
        SDL_Event e;
        const double wait = frame.nextDue() - WindowFrame::clockNow();
        const bool got = wait == kForever ? SDL_WaitEvent(&e) == 1
                         : wait >= 0.001      ? SDL_WaitEventTimeout(&e, static_cast<int>(wait * 1000)) == 1
                                              : SDL_PollEvent(&e) == 1;
        if (!got) return true;
        if (!frame.handle(e)) return false;
    }
}

// Sleeps away what is left of a frame that should last `frameSeconds`.
void sleepRest(double frameStart, double frameSeconds) {
    const double left = frameSeconds - (WindowFrame::clockNow() - frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

}  // namespace

int runWindow(GameApp& app, const Options& options, std::ostream& err) {
    SDL_StartTextInput();
    WindowFrame frame(app);
    // A run of a set number of frames shows each one, so it lasts as long as they do.
    frame.setEveryFrame(options.frames.has_value());
    while (!(options.frames && frame.framesRun() >= *options.frames)) {
        if (!waitForFrame(frame)) break;
        frame.run(WindowFrame::clockNow());
    }
    SDL_StopTextInput();
    return finishRun(app, options, kExitDone, err);
}

int playScenarioInWindow(GameApp& app, const Scenario& scenario, const Options& options, std::ostream& err) {
    Driver driver(app);
    bool shown = true;
    driver.setAfterFrame([&] {
        if (!shown) return;
        const double frameStart = WindowFrame::clockNow();
        for (SDL_Event e; shown && SDL_PollEvent(&e);) shown = !isQuit(e);
        if (!shown) return;
        app.render();
        app.present();
        // Scripted frames are 1/120 s of virtual time each; show them at that pace.
        sleepRest(frameStart, ml::kFixedStep);
    });
    RunResult result = runScenario(scenario, app, driver);
    if (result.exitCode != kExitDone) err << result.message << "\n";
    else driver.step(options.frames.value_or(0));
    return finishRun(app, options, result.exitCode, err);
}

}  // namespace mindlark
