#!/usr/bin/env bash
# Random play in the sanitizer build: MONKEY_EVENTS (default 100,000) seeded events across the
# puzzles, every promise checked after each; then every file the session left in the data folder
# must be private. A failure prints its seed and event; the same command replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."
seed=${MONKEY_SEED:-20240601}
events=${MONKEY_EVENTS:-100000}
bash scripts/build --sanitize >/dev/null

# In memory where there is a tmpfs: every saved value is synced to disk, and the kill test is
# the one that needs a disk under it.
shm=/dev/shm; [[ -d $shm && -w $shm ]] || shm=${TMPDIR:-/tmp}
dir=$(mktemp -d -p "$shm")
trap 'rm -rf "$dir"' EXIT
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if ! build-asan/mindlark --headless --monkey "$seed" --events "$events" --data-dir "$dir/data" 2>"$dir/stderr"; then
  # The game's own log lines go to stderr too: show the monkey's report and any sanitizer's.
  grep -E -A40 '^monkey:|ERROR: (Address|Leak)Sanitizer|runtime error' "$dir/stderr" | head -n 120 >&2 ||
    tail -n 60 "$dir/stderr" >&2
  exit 1
fi

loose=$(find "$dir/data" \( -type f ! -perm 600 \) -o \( -type d ! -perm 700 \))
if [[ -n $loose ]]; then
  echo "monkey: files of the session others may read:" >&2
  ls -la $loose >&2
  exit 1
fi
echo "monkey: the data folder and its $(find "$dir/data" -type f | wc -l) files are private"
