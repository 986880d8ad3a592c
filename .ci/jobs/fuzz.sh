#!/usr/bin/env bash
# Fuzzes the template loader and the scenario parser for FUZZ_SECONDS each (default 60) in a
# clang build of their own with address and undefined-behaviour sanitizers, seeded with the real
# templates and scenarios and the inputs that once failed. Fails on any crash, leak, hang or
# sanitizer report; the input that caused it is kept in $FUZZ_BUILD_DIR/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  sudo=(); [[ $(id -u) == 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -q clang >/dev/null 2>&1 ||
    { "${sudo[@]}" apt-get update -q >/dev/null && "${sudo[@]}" apt-get install -y -q clang >/dev/null; }
fi
# Light optimisation and line tables only: the build is most of this job's time on a small
# machine, and a report still names files and lines.
options=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" -DMINDLARK_FUZZ=ON -DMINDLARK_SANITIZE=ON
         -DMINDLARK_TESTS=OFF -DMINDLARK_BENCH=OFF)
if [[ ! -f $dir/CMakeCache.txt ]] && command -v ninja >/dev/null; then options+=(-G Ninja); fi
CC=clang CXX=clang++ cmake -S . -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target fuzz_template fuzz_scenario >"$dir/fuzz-build.log" 2>&1 ||
  { tail -n 40 "$dir/fuzz-build.log"; exit 1; }

work=$dir/fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
run() {  # target, seed files...
  local target=$1; shift
  local corpus=$scratch/$target findings=$work/findings/$target
  mkdir -p "$corpus" "$findings"
  cp "$@" "$corpus/"
  local log=$work/$target.log
  if "$work/$target" "$corpus" -dict=fuzz/$target.dict -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s (${rate:-?}/s), no crash, leak or hang"
  else
    echo "fuzz: $target FAILED; the input is in $findings:" >&2
    grep -m 60 -E 'INFO: Seed:|ERROR|SUMMARY|#[0-9]+ 0x|runtime error|Test unit written' "$log" >&2 || tail -n 60 "$log" >&2
    # A clean clone's findings folder is gone with the run: a small input is printed to keep it.
    local input
    for input in "$findings"/*; do
      [[ -f $input && $(stat -c %s "$input") -le 4096 ]] || continue
      echo "fuzz: $(basename "$input"), base64:" >&2
      base64 -w 100 "$input" >&2
    done
    status=1
  fi
}

# Inputs that once broke a target stay in fuzz/regressions, so every run tries them again first.
regressions() { [[ -d fuzz/regressions/$1 ]] && echo "fuzz/regressions/$1"; true; }
mapfile -t templates < <(find assets $(regressions fuzz_template) -type f -name '*.json')
mapfile -t scenarios < <(find tests/scenarios $(regressions fuzz_scenario) -type f -name '*.scn')
run fuzz_template "${templates[@]}"
run fuzz_scenario "${scenarios[@]}"
exit "$status"
