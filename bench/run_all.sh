#!/usr/bin/env bash
# Builds Release, runs every benchmark with repetitions, and rewrites bench/RESULTS.md with each
# figure beside its baseline or target. Slow and timing-based, so not part of CI.
#   REPETITIONS=N   repetitions of each Google Benchmark (default 5); the median is reported
#   STARTUP_RUNS=N  timed runs of the start-up comparison (default 30)
#   BUILD_DIR=DIR   the Release build to use (default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-release}
reps=${REPETITIONS:-5}
options=(-DCMAKE_BUILD_TYPE=Release -DMINDLARK_TESTS=OFF -DMINDLARK_BENCH=ON)
# A folder keeps the generator it was first configured with.
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then options+=(-G Ninja); fi
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The per-puzzle programs hold one benchmark per puzzle and step: shorter runs each.
run() {
  local name=$1
  shift
  echo "=== ${name}_bench" >&2
  # Interleaved repetitions: the machine's noise falls on ours and the baseline alike.
  # One program that fails leaves its rows "not measured"; the others still run.
  if ! "$build/bench/${name}_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
      --benchmark_enable_random_interleaving=true \
      --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" >&2; then
    echo "bench/run_all.sh: ${name}_bench failed; its rows say not measured" >&2
    rm -f "$results/$name.json"
  fi
}
run tween
run prefs
run frame --benchmark_min_time=0.1
run loading --benchmark_min_time=0.1

echo "=== start-up" >&2
BUILD_DIR=$build RUNS=${STARTUP_RUNS:-30} bash bench/startup.sh | tee "$results/startup.txt" >&2

echo "=== walkthrough memory" >&2
walkthrough=tests/scenarios/walkthrough.scn
if [[ -f $walkthrough ]]; then
  data=$(mktemp -d)
  if ! python3 bench/maxrss.py "$build/mindlark" --headless --data-dir "$data" --script "$walkthrough" \
      >"$results/walkthrough_kb.txt"; then
    rm -f "$results/walkthrough_kb.txt"
    echo "the walkthrough failed" >"$results/walkthrough_error.txt"
  fi
  rm -rf "$data"
else
  echo "no $walkthrough yet (tests/walkthrough/assemble makes it)" >"$results/walkthrough_error.txt"
fi

echo "=== in a window" >&2
if ! bash bench/window_bench.sh "$build" >"$results/window.txt"; then
  echo "bench/run_all.sh: the window benchmarks failed; RESULTS.md says they were not measured" >&2
  rm -f "$results/window.txt"
fi

python3 bench/report.py "$results" "$reps" >bench/RESULTS.md
echo "bench/run_all.sh: wrote bench/RESULTS.md" >&2
