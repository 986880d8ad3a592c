#include "app/WindowLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <ostream>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/ScenarioRunner.h"
#include "app/WindowEvents.h"
#include "engine/platform/Services.h"
#include "engine/time/Clock.h"

namespace mindlark {
namespace {

constexpr double kLongestFrame = 0.1;

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps away what is left of a frame that should last `frameSeconds`.
void sleepRest(double frameStart, double frameSeconds) {
    const double left = frameSeconds - (secondsNow() - frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
}

}  // namespace

int runWindow(GameApp& app, const Options& options, std::ostream& err) {
    SDL_StartTextInput();
    WindowEvents events(app);
    double last = secondsNow() - ml::kFixedStep;
    long long frames = 0;
    bool open = true;
    while (open && !(options.frames && frames >= *options.frames)) {
        const double frameStart = secondsNow();
        for (SDL_Event e; open && SDL_PollEvent(&e);) open = events.handle(e);
        if (!open) break;
        app.step(std::min(frameStart - last, kLongestFrame));
        last = frameStart;
        ++frames;
        app.render();
        app.present();
        if (const int rate = app.services().frameRate.target(); rate > 0) sleepRest(frameStart, 1.0 / rate);
    }
    SDL_StopTextInput();
    return finishRun(app, options, kExitDone, err);
}

int playScenarioInWindow(GameApp& app, const Scenario& scenario, const Options& options, std::ostream& err) {
    Driver driver(app);
    bool shown = true;
    driver.setAfterFrame([&] {
        if (!shown) return;
        const double frameStart = secondsNow();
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
