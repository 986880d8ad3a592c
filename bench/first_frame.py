#!/usr/bin/env python3
"""Time from starting a program to its first frame presented in a window, for the game and a
baseline, in turns so the machine's noise falls on both alike. Prints "name value" lines: the
median of each in milliseconds and their ratio.

Usage: bench/first_frame.py SHIM RUNS -- GAME [ARGS...] -- BASELINE [ARGS...]
SHIM is bench/sdl_counts.c built as a shared library; it writes the moment of the first
SDL_RenderPresent to $SDL_FIRST_PRESENT_OUT. A display must be there ($DISPLAY)."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

WAIT_S = 20


def first_present_ms(shim, command):
    with tempfile.TemporaryDirectory() as folder:
        mark = os.path.join(folder, "first")
        env = dict(os.environ, LD_PRELOAD=shim, SDL_FIRST_PRESENT_OUT=mark,
                   SDL_COUNTS_OUT=os.devnull)
        start = time.monotonic_ns()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while not (os.path.exists(mark) and os.path.getsize(mark) > 0):
                if process.poll() is not None and not os.path.exists(mark):
                    sys.exit(f"first_frame.py: {command[0]} exited before presenting a frame")
                if time.monotonic_ns() - start > WAIT_S * 1e9:
                    sys.exit(f"first_frame.py: {command[0]} presented nothing in {WAIT_S} s")
                time.sleep(0.002)
            with open(mark) as f:
                presented = int(f.read())
        finally:
            process.terminate()
            process.wait()
        return (presented - start) / 1e6


def main():
    args = sys.argv[1:]
    if len(args) < 5 or args[2] != "--" or "--" not in args[3:]:
        sys.exit(__doc__)
    shim, runs = os.path.abspath(args[0]), int(args[1])
    split = args.index("--", 3)
    game, baseline = args[3:split], args[split + 1:]
    first_present_ms(shim, game)  # untimed: warms the data folder and the file cache
    first_present_ms(shim, baseline)
    times = {"game": [], "baseline": []}
    for _ in range(runs):
        times["game"].append(first_present_ms(shim, game))
        times["baseline"].append(first_present_ms(shim, baseline))
    g, b = statistics.median(times["game"]), statistics.median(times["baseline"])
    print(f"first_frame_game_ms {g:.1f}\nfirst_frame_baseline_ms {b:.1f}\nfirst_frame_ratio {g / b:.2f}")


main()
