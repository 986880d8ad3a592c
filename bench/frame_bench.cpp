// One frame of every puzzle, resting on screen as the player first sees it: the update alone
// (input, components, routines, calls, tweens) and the drawing alone, headless into the
// 720 x 1280 software surface. Each puzzle template that exists is a benchmark of its own.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "bench/GameRig.h"

namespace {

void frameUpdate(benchmark::State& state, int puzzle) {
    try {
        benchrig::Game game(puzzle);
        for (auto _ : state) game.step();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void frameRender(benchmark::State& state, int puzzle) {
    try {
        benchrig::Game game(puzzle);
        game.app().render();  // glyphs and pictures are cached from the first draw on
        for (auto _ : state) game.app().render();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

[[maybe_unused]] const bool registered = [] {
    for (int n : benchrig::shippedPuzzles()) {
        benchmark::RegisterBenchmark(benchrig::perPuzzle("BM_FrameUpdate", n).c_str(), frameUpdate, n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(benchrig::perPuzzle("BM_FrameRender", n).c_str(), frameRender, n)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
