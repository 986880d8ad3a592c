#!/usr/bin/env bash
# Every scenario against the browser build's program under node, through the same runner as
# the native suite: BIN (default build-web/mindlark). Prints one line per failure and a total.
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build-web/mindlark}
export SDL_AUDIODRIVER=dummy
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
find tests/scenarios -name '*.scn' | sort >"$results/all"
# One scenario per core; each writes "ok" or its output to a file of its own.
xargs -P "$(nproc)" -I{} bash -c 'out=$(bash tests/run_scenario.sh "$0" "$1" 2>&1) && echo ok >"$2/$(echo "$1" | tr / _)" ||
  printf "FAIL %s\n%s\n" "$1" "$out" >"$2/$(echo "$1" | tr / _)"' "$bin" {} "$results" <"$results/all"
passed=$(grep -lx ok "$results"/tests_* | wc -l)
total=$(wc -l <"$results/all")
grep -h -A5 '^FAIL' "$results"/tests_* || true
echo "scenarios under node: $passed passed, $((total - passed)) failed"
(( passed == total ))
