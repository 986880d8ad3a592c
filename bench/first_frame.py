#!/usr/bin/env python3
"""Time from starting a program to its first frame presented in a window, for the game and a
baseline, in turns so the machine's noise falls on both alike. Prints "name value" lines: the
median of each in milliseconds and their ratio; then the same for the CPU the presenting (main)
thread and the whole process used until then, which a loaded machine disturbs far less.

Usage: bench/first_frame.py SHIM RUNS -- GAME [ARGS...] -- BASELINE [ARGS...]
SHIM is bench/sdl_counts.c built as a shared library; it writes the moment of the first
SDL_RenderPresent and the CPU times to $SDL_FIRST_PRESENT_OUT. A display must be there ($DISPLAY)."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

WAIT_S = 20


def whole_line(path):
    """The file's text once its one line is written in full, else None."""
    try:
        with open(path) as f:
            text = f.read()
    except FileNotFoundError:
        return None
    return text if text.endswith("\n") else None


def first_present(shim, command):
    with tempfile.TemporaryDirectory() as folder:
        mark = os.path.join(folder, "first")
        env = dict(os.environ, LD_PRELOAD=shim, SDL_FIRST_PRESENT_OUT=mark,
                   SDL_COUNTS_OUT=os.devnull)
        start = time.monotonic_ns()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while (line := whole_line(mark)) is None:
                if process.poll() is not None and not os.path.exists(mark):
                    sys.exit(f"first_frame.py: {command[0]} exited before presenting a frame")
                if time.monotonic_ns() - start > WAIT_S * 1e9:
                    sys.exit(f"first_frame.py: {command[0]} presented nothing in {WAIT_S} s")
                time.sleep(0.002)
            presented, process_cpu, thread_cpu = (int(n) for n in line.split())
        finally:
            process.terminate()
            process.wait()
        return {"ms": (presented - start) / 1e6, "main_cpu_ms": thread_cpu / 1e6, "cpu_ms": process_cpu / 1e6}


def main():
    args = sys.argv[1:]
    if len(args) < 5 or args[2] != "--" or "--" not in args[3:]:
        sys.exit(__doc__)
    shim, runs = os.path.abspath(args[0]), int(args[1])
    split = args.index("--", 3)
    game, baseline = args[3:split], args[split + 1:]
    first_present(shim, game)  # untimed: warms the data folder and the file cache
    first_present(shim, baseline)
    runs_of = {"game": [], "baseline": []}
    for _ in range(runs):
        runs_of["game"].append(first_present(shim, game))
        runs_of["baseline"].append(first_present(shim, baseline))
    for figure, suffix in (("ms", "ms"), ("main_cpu_ms", "main_cpu_ms"), ("cpu_ms", "cpu_ms")):
        g, b = (statistics.median(run[figure] for run in runs_of[who]) for who in ("game", "baseline"))
        ratio = "ratio" if figure == "ms" else suffix.removesuffix("_ms") + "_ratio"
        print(f"first_frame_game_{suffix} {g:.1f}\nfirst_frame_baseline_{suffix} {b:.1f}\nfirst_frame_{ratio} {g / b:.2f}")


main()
