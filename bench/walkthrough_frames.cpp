// The walkthrough with every frame drawn, as a window would show it, timed frame by frame from
// a cold start (fonts, pictures and caches all made on the way). Prints one "name value" line
// per figure: frames, p50/p99/p99.9/worst in milliseconds, frames over 8.33 ms, the first frame
// (start-up's, with every picture of the first screen made) and the worst of those after it (what
// a player meets in play), and the peak memory (max RSS) of the whole run; then the slowest frames, each with its puzzle and how long
// the game's step and the drawing took, to find what a hitch was.
//   walkthrough_frames SCENARIO [--window] [--slowest N] [--by-draw] [--frames FILE]
// --by-draw ranks the slowest frames by their drawing alone; --frames writes every frame as a
// line "index puzzle step_ms draw_ms", to follow what a moment (a puzzle coming in) costs.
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
#include "game/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
    double ms, stepMs;
    int puzzle;
    long long index;
};

double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p / 100 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: walkthrough_frames SCENARIO [--window] [--slowest N] [--by-draw] [--frames FILE]\n");
        return 2;
    }
    bool window = false;
    bool byDraw = false;
    const char* framesFile = nullptr;
    std::size_t slowest = 10;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--window") window = true;
        else if (arg == "--slowest" && i + 1 < argc) slowest = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--by-draw") byDraw = true;
        else if (arg == "--frames" && i + 1 < argc) framesFile = argv[++i];
        else {
            std::fprintf(stderr, "walkthrough_frames: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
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
    std::vector<Frame> log;
    frames.reserve(1 << 16);
    log.reserve(1 << 16);
    Clock::time_point last = Clock::now();
    mindlark::Driver driver(*app);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    driver.setAfterFrame([&] {
        const Clock::time_point stepped = Clock::now();
        app->render();
        if (window) app->present();
        const Clock::time_point now = Clock::now();
        frames.push_back(ms(now - last));
        const auto* manager = mindlark::GameManager::instance;
        log.push_back({frames.back(), ms(stepped - last), manager ? manager->PuzzleNumber() : 0,
                       static_cast<long long>(log.size())});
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
    if (!frames.empty()) {
        const double worstInPlay = frames.size() > 1 ? *std::max_element(frames.begin() + 1, frames.end()) : 0;
        std::printf("first_ms %.3f\nworst_in_play_ms %.3f\n", frames.front(), worstInPlay);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    if (framesFile)
        if (FILE* f = std::fopen(framesFile, "w")) {
            for (const Frame& fr : log) std::fprintf(f, "%lld %d %.3f %.3f\n", fr.index, fr.puzzle, fr.stepMs, fr.ms - fr.stepMs);
            std::fclose(f);
        }
    slowest = std::min(slowest, log.size());
    std::partial_sort(log.begin(), log.begin() + static_cast<long>(slowest), log.end(),
                      [&](const Frame& a, const Frame& b) { return byDraw ? a.ms - a.stepMs > b.ms - b.stepMs : a.ms > b.ms; });
    for (std::size_t i = 0; i < slowest; ++i)
        std::printf("# slow frame %lld puzzle %d: %.2f ms (step %.2f, draw %.2f)\n", log[i].index, log[i].puzzle,
                    log[i].ms, log[i].stepMs, log[i].ms - log[i].stepMs);
    return 0;
}
