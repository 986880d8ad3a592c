#!/usr/bin/env bash
# CPU the game uses at rest in a real window: starts it on a puzzle under a virtual X display,
# lets it settle, then reads its user and system time from /proc over a stretch and prints the
# share of one core it used, e.g. "0.4".
#   bench/window_idle.sh GAME [FLAGS...]
#   SECONDS_AT_REST=N  how long to measure (default 10); SETTLE=N seconds before (default 3)
#   PUZZLE=N           the puzzle to rest on (default 1)
#   SDL_RENDER_DRIVER  as SDL reads it: software, opengl, ...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdisplay.sh"

game=${1:?usage: bench/window_idle.sh GAME [FLAGS...]}
shift
[[ -x $game ]] || { echo "bench/window_idle.sh: $game is not a program" >&2; exit 2; }
rest=${SECONDS_AT_REST:-10}
settle=${SETTLE:-3}

data=$(mktemp -d)
"$game" --puzzle "${PUZZLE:-1}" --data-dir "$data" "$@" >"$data/out.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"; bench_stop_xvfb' EXIT

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks. The command name
# (field 2) has no spaces here, so plain splitting holds.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "bench/window_idle.sh: the game exited early:" >&2; cat "$data/out.log" >&2; exit 1; }
before=$(ticks)
start=$(date +%s%N)
sleep "$rest"
after=$(ticks)
end=$(date +%s%N)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v ns=$((end - start)) 'BEGIN { printf "%.1f\n", 100 * t / hz / (ns / 1e9) }'
