// The walkthrough with every frame drawn, as a window would show it, timed frame by frame from
// a cold start (fonts, pictures and caches all made on the way). Prints one "name value" line
// per figure: frames, p50/p99/p99.9/worst in milliseconds, frames over 8.33 ms, and the peak
// memory (max RSS) of the whole run.
//   walkthrough_frames SCENARIO [--window]
// Headless draws off-screen; --window draws in a window (a display must be there) and presents
// each frame without waiting for the display (vsync off), so the figures are the game's own work.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "bench/GameRig.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p / 100 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: walkthrough_frames SCENARIO [--window]\n");
        return 2;
    }
    const bool window = argc > 2 && std::string_view(argv[2]) == "--window";
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (window) ::setenv("SDL_RENDER_VSYNC", "0", 1);
    const mindlark::ParsedScenario script = mindlark::loadScenario(argv[1]);
    if (!script.ok()) {
        std::fprintf(stderr, "%s\n", script.error.c_str());
        return 2;
    }
    benchrig::TempFolder data;
    mindlark::Options options;
    options.headless = !window;
    options.dataDir = data.path.string();
    options.script = argv[1];  // a scripted run: the sharing step opens no browser

    const Clock::time_point start = Clock::now();
    std::string error;
    auto app = mindlark::GameApp::create(options, error, false);
    if (!app) {
        std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
        return 2;
    }
    std::vector<double> frames;
    frames.reserve(1 << 16);
    Clock::time_point last = Clock::now();
    mindlark::Driver driver(*app);
    driver.setAfterFrame([&] {
        app->render();
        if (window) app->present();
        const Clock::time_point now = Clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    const mindlark::RunResult result = mindlark::runScenario(script.scenario, *app, driver);
    if (result.exitCode != 0) {
        std::fprintf(stderr, "the walkthrough failed: %s\n", result.message.c_str());
        return 1;
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 1000.0 / 120; });
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    std::printf("frames %zu\nseconds %.2f\np50_ms %.3f\np99_ms %.3f\np999_ms %.3f\nworst_ms %.3f\nover_8ms %ld\n",
                frames.size(), total, percentile(sorted, 50), percentile(sorted, 99), percentile(sorted, 99.9),
                sorted.empty() ? 0 : sorted.back(), static_cast<long>(over));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    return 0;
}
