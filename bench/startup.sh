#!/usr/bin/env bash
# Start-up time of the game (headless, one frame) against the bare SDL + fonts floor:
# the median of each and their ratio. RUNS=N sets the number of timed runs (default 30),
# BUILD_DIR the build to time (default build). Uses hyperfine when it is installed,
# otherwise a plain timing loop.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-30}
build=${BUILD_DIR:-build}
game=$build/mindlark
baseline=$build/bench/startup_baseline
for bin in "$game" "$baseline"; do
  [[ -x $bin ]] || { echo "bench/startup.sh: $bin is missing; build $build first" >&2; exit 2; }
done

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
game_cmd=("$game" --headless --frames 1 --data-dir "$data")

# Median wall time of a command in milliseconds, after one untimed run that also warms the
# data folder, so every timed run is a returning player's start.
median_ms() {
  local start end i
  local -a times=()
  "$@" >/dev/null || { echo "bench/startup.sh: '$*' failed" >&2; exit 1; }
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "bench/startup.sh: '$*' failed" >&2; exit 1; }
    end=$(date +%s%N)
    times+=("$((end - start))")
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.2f", m / 1e6 }'
}

if command -v hyperfine >/dev/null; then
  csv=$data/startup.csv
  hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
    "$(printf '%q ' "${game_cmd[@]}")" "$(printf '%q' "$baseline")" >&2
  # Columns: command,mean,stddev,median,... in seconds, one row per command in the given order.
  game_ms=$(awk -F, 'NR == 2 { printf "%.2f", $4 * 1000 }' "$csv")
  baseline_ms=$(awk -F, 'NR == 3 { printf "%.2f", $4 * 1000 }' "$csv")
  how="hyperfine, $runs runs each"
else
  game_ms=$(median_ms "${game_cmd[@]}")
  baseline_ms=$(median_ms "$baseline")
  how="timing loop, $runs runs each"
fi

echo "start-up medians ($how):"
echo "  game      $game --headless --frames 1   $game_ms ms"
echo "  baseline  $baseline   $baseline_ms ms"
awk -v g="$game_ms" -v b="$baseline_ms" 'BEGIN { printf "  ratio     %.2f x the baseline\n", g / b }'
