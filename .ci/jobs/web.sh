#!/usr/bin/env bash
# The browser build: scripts/web builds it (the C libraries once into a cache outside the
# checkout, $MINDLARK_WEB_CACHE or ~/.cache/mindlark-web), then the wasm program under node plays
# every scenario, gives the native program's random-play digest and answers the broken-files
# cases as the native one does, and the page plays in Chromium at a phone's size
# (tests/web/browser.mjs: first frame, touch, the hidden text field, a switch kept across a
# reload, offline play, the size budget).
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
stage() { echo "web: $* ($((SECONDS - started)) s in)"; }

stage "building the site"
bash scripts/web
bash scripts/build >/dev/null

stage "every scenario under node"
bash tests/web/scenarios.sh build-web/mindlark

stage "random play: the same digest as the native program"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
digest() { # BIN NAME
  SDL_AUDIODRIVER=dummy "$1" --headless --monkey 7 --events 20000 --data-dir "$scratch/$2" 2>"$scratch/$2.err" |
    tee "$scratch/$2.out" | grep -o 'digest [0-9a-f]*' ||
    { echo "web: random play in the $2 program failed:" >&2; tail -n 20 "$scratch/$2.out" "$scratch/$2.err" >&2; return 1; }
}
native=$(digest build/mindlark native)
web=$(digest build-web/mindlark web)
if [[ $native != "$web" ]]; then
  echo "web: the browser build plays differently: native $native, wasm $web" >&2
  exit 1
fi
echo "web: both programs: $web"

stage "broken files against the wasm program"
# The wasm program's C library has no users (it is always uid 0), no umask and no file locks:
# the cases about whose folder it is, what others may read and a second copy on the same folder
# test the desktop's operating system, which a page does not have.
python3 tests/stress/broken_files.py --bin build-web/mindlark --skip "data folder read-only" \
  --skip "store read-only" --skip "two copies on one folder" --skip "umask 000"

stage "the page in Chromium"
checks=build-web/browser-checks
bash tests/web/driver.sh "$checks"
node tests/web/browser.mjs build-web/site "$checks" "${MINDLARK_WEB_CHECK_PORT:-8614}"
stage "done"
