// Loading a puzzle, step by step as the game does it: reading and checking its template (cold,
// from a loader that has seen nothing yet; and cached), making its objects under the puzzle area,
// and initialising them: the first frame of the new instance, where every component starts,
// followed by the snapshot of rest positions the game takes once the puzzle has grown in.
#include <benchmark/benchmark.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bench/GameRig.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Services.h"
#include "game/GameManager.h"
#include "game/Registration.h"
#include "input/Properties.h"

namespace {

struct Loader {
    ml::Registry registry;
    ml::RecordingLog log;
    Loader() {
        ml::registerEngineTypes(registry);
        mindlark::registerGameTypes(registry);
    }
};

void parseCold(benchmark::State& state, int puzzle) {
    Loader loader;
    std::optional<ml::Assets> assets;
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        assets.emplace(MINDLARK_ASSETS_DIR, loader.registry, &loader.log);
        state.ResumeTiming();
        if (!assets->load(benchrig::puzzlePath(puzzle), error)) state.SkipWithError(error.c_str());
    }
}

void parseCached(benchmark::State& state, int puzzle) {
    Loader loader;
    ml::Assets assets(MINDLARK_ASSETS_DIR, loader.registry, &loader.log);
    std::string error;
    if (!assets.load(benchrig::puzzlePath(puzzle), error)) state.SkipWithError(error.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(assets.load(benchrig::puzzlePath(puzzle), error));
}

// The game on `puzzle` with its own instance gone, so each run makes the only one there is.
class PuzzleArea {
public:
    explicit PuzzleArea(int puzzle) : game_(puzzle) {
        manager_ = mindlark::GameManager::instance;
        if (!manager_ || !manager_->PuzzleHolder || !manager_->loadedPuzzle)
            throw std::runtime_error("the game screen did not load the puzzle");
        std::string error;
        template_ = game_.app().services().assets->load(benchrig::puzzlePath(puzzle), error);
        if (!template_) throw std::runtime_error(error);
        clear();
    }

    ml::GameObject& make() {
        std::string error;
        ml::GameObject* made = game_.app().services().assets->instantiate(*template_, *manager_->PuzzleHolder, error);
        if (!made) throw std::runtime_error(error);
        manager_->loadedPuzzle = made;
        return *made;
    }
    // Destroys the instance and lets a frame free it.
    void clear() {
        if (ml::GameObject* old = manager_->loadedPuzzle.get()) game_.app().scene().destroy(*old);
        game_.step();
    }
    void step() { game_.step(); }

private:
    benchrig::Game game_;
    mindlark::GameManager* manager_ = nullptr;
    std::shared_ptr<const ml::Template> template_;
};

void instantiate(benchmark::State& state, int puzzle) {
    try {
        PuzzleArea area(puzzle);
        for (auto _ : state) {
            benchmark::DoNotOptimize(&area.make());
            state.PauseTiming();
            area.clear();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void initialise(benchmark::State& state, int puzzle) {
    try {
        PuzzleArea area(puzzle);
        std::vector<mindlark::Properties*> properties;
        for (auto _ : state) {
            state.PauseTiming();
            area.clear();
            ml::GameObject& made = area.make();
            state.ResumeTiming();
            area.step();
            properties.clear();
            made.getComponentsInChildren(properties);
            for (mindlark::Properties* p : properties) p->Initialization();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

[[maybe_unused]] const bool registered = [] {
    for (int n : benchrig::shippedPuzzles()) {
        benchmark::RegisterBenchmark(benchrig::perPuzzle("BM_ParseCold", n).c_str(), parseCold, n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(benchrig::perPuzzle("BM_ParseCached", n).c_str(), parseCached, n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(benchrig::perPuzzle("BM_Instantiate", n).c_str(), instantiate, n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(benchrig::perPuzzle("BM_Initialise", n).c_str(), initialise, n)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
