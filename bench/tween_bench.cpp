// Cost of advancing many tweens by one frame, beside a general tween library doing the same
// work (an ease-out-exponential float tween whose value is stored each step).
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/time/Clock.h"

namespace {

constexpr float kLongTween = 1e6f;  // never finishes during a run

void BM_OurScaleTweens(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    ml::Services services;
    ml::Scene scene(services);
    // Every tween gets an object of its own here, whereas the value benchmark below hangs all its
    // tweens on one owner.
    for (int i = 0; i < n; ++i) scene.tweens().scale(scene.createObject("o"), {2, 2, 1}, kLongTween);
    double now = 0;
    for (auto _ : state) {
        // update is given the running time, not the length of a step, so now accumulates across
        // iterations.
        now += ml::kFixedStep;
        scene.tweens().update(now);
    }
    // One iteration advances n tweens: 50 iterations with 10000 tweens count as 500000 items, and
    // the report shows tweens per second.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_OurValueTweens(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    ml::Services services;
    ml::Scene scene(services);
    std::vector<float> values(static_cast<std::size_t>(n));
    auto& owner = scene.createObject("owner");
    for (int i = 0; i < n; ++i)
        scene.tweens().value(owner, 0, 1, kLongTween).onUpdate([&values, i](float v) { values[static_cast<std::size_t>(i)] = v; });
    double now = 0;
    for (auto _ : state) {
        now += ml::kFixedStep;
        scene.tweens().update(now);
        // Makes the stored values count as used, so the optimiser cannot discard the writes being
        // measured.
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_LibraryValueTweens(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(static_cast<int>(kLongTween)).via(tweeny::easing::exponentialOut));
    for (auto _ : state) {
        // An integer step advances by units of the duration; a float would mean a fraction of the
        // whole tween. At 8 units a step, 1e6 units last 125000 iterations.
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(8);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

// Arg arrives as state.range(0). The tenfold gap between the sizes shows whether the cost per
// tween holds as their number grows.
BENCHMARK(BM_OurScaleTweens)->Arg(10000)->Arg(100000);
BENCHMARK(BM_OurValueTweens)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LibraryValueTweens)->Arg(10000)->Arg(100000);
