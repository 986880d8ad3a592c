#!/usr/bin/env bash
# The figures a player feels in a window, each beside its baseline or goal, as "name value"
# lines: first frame presented against a bare SDL2 + SDL2_ttf program, CPU at rest on puzzle 1
# (software and OpenGL renderers), the walkthrough with every frame drawn from a cold start
# (frame times, draw calls and textures counted by bench/sdl_counts.c, peak memory), headless
# and in a window. Installs Xvfb and a C compiler's needs when missing; not part of CI.
#   bench/window_bench.sh BUILD_DIR   (default build-release)
#   FIRST_FRAME_RUNS=N (default 15); WALKTHROUGH=FILE another scenario (default the walkthrough)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
source bench/xdisplay.sh
for bin in "$build/mindlark" "$build/bench/startup_baseline" "$build/bench/walkthrough_frames"; do
  [[ -x $bin ]] || { echo "bench/window_bench.sh: $bin is missing; build $build first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"; bench_stop_xvfb' EXIT
shim=$work/sdl_counts.so
cc -O2 -shared -fPIC -o "$shim" bench/sdl_counts.c -ldl
# A sound device's chunk, not the dummy driver's tiny one, whose wake-ups would be all there is.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export BENCH_DISPLAY=$DISPLAY

echo "=== first frame presented" >&2
python3 bench/first_frame.py "$shim" "${FIRST_FRAME_RUNS:-15}" -- "$build/mindlark" --puzzle 1 --data-dir "$work/data" \
  -- "$build/bench/startup_baseline" --window
# Like for like too: without a graphics device the game takes the software renderer, drawing
# straight into the window, while a bare program takes SDL's default (OpenGL on a CPU rasteriser).
for renderer in software opengl; do
  echo "=== first frame presented, both on $renderer" >&2
  hints=(SDL_RENDER_DRIVER=$renderer)
  [[ $renderer == software ]] && hints+=(SDL_FRAMEBUFFER_ACCELERATION=0)
  env "${hints[@]}" python3 bench/first_frame.py "$shim" "${FIRST_FRAME_RUNS:-15}" \
    -- "$build/mindlark" --puzzle 1 --data-dir "$work/data" -- "$build/bench/startup_baseline" --window |
    sed "s/^first_frame_/first_frame_${renderer}_/"
done

echo "=== at rest" >&2
for renderer in software opengl; do
  echo "rest_cpu_${renderer}_percent $(SDL_RENDER_DRIVER=$renderer bash bench/window_idle.sh "$build/mindlark")"
done

walkthrough=${WALKTHROUGH:-tests/scenarios/walkthrough.scn}
for where in headless window; do
  echo "=== walkthrough, every frame drawn, $where" >&2
  flag=(); [[ $where == window ]] && flag=(--window)
  SDL_COUNTS_OUT=$work/counts LD_PRELOAD=$shim "$build/bench/walkthrough_frames" "$walkthrough" "${flag[@]}" |
    sed "s/^/${where}_/"
  sed "s/^calls /calls_/; s/^/${where}_/" "$work/counts"
done
