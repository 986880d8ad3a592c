#!/usr/bin/env python3
"""Writes bench/RESULTS.md (to standard output) from one run of bench/run_all.sh.

Usage: bench/report.py RESULTS_DIR REPETITIONS. The folder holds the benchmarks' JSON output
(tween.json, prefs.json, frame.json, loading.json), the start-up comparison (startup.txt) and the
walkthrough's peak memory in kB (walkthrough_kb.txt, or walkthrough_error.txt). The notes in
bench/PROFILES.md, on where the time went, follow the table."""
import datetime
import json
import os
import pathlib
import platform
import re
import statistics
import sys

FRAME_MS = 1000 / 120
PUZZLES = 58
UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(path, clock="cpu_time"):
    """Benchmark name → median time in ns, from a --benchmark_repetitions run (none if it failed)."""
    out = {}
    if not path.exists():
        return out
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median" and not b.get("error_occurred"):
            out[b["run_name"].removesuffix("/real_time")] = b[clock] * UNIT_NS[b["time_unit"]]
    return out


def per_puzzle(times, name):
    """Puzzle number → time for the benchmarks named name/N."""
    found = {}
    for key, value in times.items():
        m = re.fullmatch(re.escape(name) + r"/(\d+)", key)
        if m:
            found[int(m.group(1))] = value
    return found


def fmt(ns):
    if ns < 1e3:
        return f"{ns:.1f} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns / 1e6:.2f} ms"


def met(ok):
    return "yes" if ok else "**no**"


def machine():
    model = "unknown CPU"
    for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    mem_kb = 0
    for line in pathlib.Path("/proc/meminfo").read_text().splitlines():
        if line.startswith("MemTotal:"):
            mem_kb = int(line.split()[1])
    load = os.getloadavg()[0]
    return (f"{os.cpu_count()} × {model}, {mem_kb / 1024 / 1024:.0f} GB RAM, {platform.system()} "
            f"{platform.release()}; load average {load:.1f} when the report was written")


def window_rows(path):
    """Rows for the figures of bench/window_bench.sh ("name value" lines), if it ran."""
    if not path.exists():
        return [("figures in a window", "not measured: bench/window_bench.sh did not run", "—", "—", met(False))]
    v = {}
    for line in path.read_text().splitlines():
        name, _, value = line.partition(" ")
        try:
            v[name] = float(value)
        except ValueError:
            pass
    rows = []
    if "first_frame_ratio" in v:
        rows.append(("start to the first frame presented in a window (Xvfb), median",
                     f"{v['first_frame_game_ms']:.0f} ms",
                     f"bare SDL2 + SDL2_ttf window, same fonts, one line {v['first_frame_baseline_ms']:.0f} ms; ≤ 1.15×",
                     f"{v['first_frame_ratio']:.2f}×", met(v["first_frame_ratio"] <= 1.15)))
    if "first_frame_main_cpu_ratio" in v:
        rows.append(("CPU of the main thread until that frame (less disturbed by a loaded machine), median",
                     f"{v['first_frame_game_main_cpu_ms']:.0f} ms",
                     f"the bare window's {v['first_frame_baseline_main_cpu_ms']:.0f} ms; ≤ 1.15×",
                     f"{v['first_frame_main_cpu_ratio']:.2f}×", met(v["first_frame_main_cpu_ratio"] <= 1.15)))
    for renderer in ("software", "opengl"):
        ratio = v.get(f"first_frame_{renderer}_ratio")
        if ratio is not None:
            rows.append((f"the same, both programs on the {renderer} renderer (like for like), median",
                         f"{v[f'first_frame_{renderer}_game_ms']:.0f} ms",
                         f"the bare window {v[f'first_frame_{renderer}_baseline_ms']:.0f} ms; ≤ 1.15×",
                         f"{ratio:.2f}×", met(ratio <= 1.15)))
    for renderer in ("software", "opengl"):
        cpu = v.get(f"rest_cpu_{renderer}_percent")
        if cpu is not None:
            rows.append((f"CPU at rest on puzzle 1 in a window over 10 s ({renderer} renderer)", f"{cpu:.1f} % of a core",
                         "≤ 1 %", f"{cpu:.2f}", met(cpu <= 1)))
    for where in ("headless", "window"):
        p = lambda k: v.get(f"{where}_{k}")
        if p("frames") is None:
            continue
        rows.append((f"walkthrough, every frame drawn from a cold start ({where}, {p('frames'):.0f} frames): "
                     f"p50 {p('p50_ms'):.2f} ms, p99.9 {p('p999_ms'):.2f} ms, {p('over_8ms'):.0f} frames over 8.33 ms; worst",
                     f"{p('worst_ms'):.2f} ms", "≤ 8.33 ms", f"{p('worst_ms') / FRAME_MS:.2f}", met(p("worst_ms") <= FRAME_MS)))
        if p("worst_in_play_ms") is not None:
            rows.append((f"walkthrough ({where}): worst frame after the first (the first, {p('first_ms'):.2f} ms, "
                         "is start-up's, with the whole first screen made)", f"{p('worst_in_play_ms'):.2f} ms",
                         "≤ 8.33 ms", f"{p('worst_in_play_ms') / FRAME_MS:.2f}", met(p("worst_in_play_ms") <= FRAME_MS)))
        rows.append((f"walkthrough ({where}): p99 frame", f"{p('p99_ms'):.2f} ms", "≤ 4.17 ms",
                     f"{p('p99_ms') / (FRAME_MS / 2):.2f}", met(p("p99_ms") <= FRAME_MS / 2)))
        limit = 60 if where == "headless" else 100
        rows.append((f"peak memory through the walkthrough, every frame drawn ({where})", f"{p('peak_kb') / 1024:.0f} MB",
                     f"≤ {limit} MB", f"{p('peak_kb') / 1024 / limit:.2f}", met(p("peak_kb") / 1024 <= limit)))
        if where == "headless":
            rows.append(("draw calls in the busiest frame of the walkthrough (median frame "
                         f"{p('draw_calls_median_frame'):.0f}; fonts opened {p('font_opens'):.0f}, textures made "
                         f"{p('textures_made'):.0f})", f"{p('draw_calls_busiest_frame'):.0f}", "≤ 150",
                         f"{p('draw_calls_busiest_frame') / 150:.2f}", met(p("draw_calls_busiest_frame") <= 150)))
    return rows


def main():
    results, reps = pathlib.Path(sys.argv[1]), sys.argv[2]
    rows = []

    tween = medians(results / "tween.json")
    for n in (10000, 100000):
        library = tween.get(f"BM_LibraryValueTweens/{n}")
        for kind in ("Scale", "Value"):
            ours = tween.get(f"BM_Our{kind}Tweens/{n}")
            if ours is None or library is None:
                continue
            ours, lib = ours / n, library / n
            count = f"{n:,}".replace(",", " ")
            rows.append((f"tween update, {count} {kind.lower()} tweens, per tween and frame",
                         fmt(ours), f"tweeny {fmt(lib)}; ≤ 10 ns and ≤ 0.5×", f"{ours / lib:.2f}×",
                         met(ours <= 10 and ours / lib <= 0.5)))

    frame = medians(results / "frame.json")
    loading = medians(results / "loading.json")
    series = {
        "update": per_puzzle(frame, "BM_FrameUpdate"),
        "render": per_puzzle(frame, "BM_FrameRender"),
        "parse cold": per_puzzle(loading, "BM_ParseCold"),
        "parse cached": per_puzzle(loading, "BM_ParseCached"),
        "instantiate": per_puzzle(loading, "BM_Instantiate"),
        "initialise": per_puzzle(loading, "BM_Initialise"),
    }
    targets = [
        ("update", "one frame, update only", 0.02 * FRAME_MS * 1e6, "2 % of 8.33 ms"),
        ("render", "one frame drawn headless (software, 720 × 1280)", 0.5 * FRAME_MS * 1e6, "50 % of 8.33 ms"),
        ("parse cold", "loading a puzzle: parse, cold", 1e6, "1 ms"),
        ("parse cached", "loading a puzzle: parse, cached", 1e6, "1 ms"),
        ("instantiate", "loading a puzzle: instantiate", 1e6, "1 ms"),
        ("initialise", "loading a puzzle: initialise (its first frame)", 1e6, "1 ms"),
    ]
    for key, what, limit, limit_text in targets:
        values = series[key]
        if not values:
            rows.append((what, "not measured", f"≤ {limit_text}", "—", met(False)))
            continue
        worst = max(values, key=values.get)
        covered = f"{len(values)} of {PUZZLES} puzzles"
        rows.append((f"{what}: worst ({covered}; puzzle {worst}), median {fmt(statistics.median(values.values()))}",
                     fmt(values[worst]), f"≤ {limit_text} ({fmt(limit)})", f"{values[worst] / limit:.2f}",
                     met(values[worst] <= limit)))

    prefs = medians(results / "prefs.json", "real_time")
    write, bare = prefs.get("BM_PreferenceSetIntDurable"), prefs.get("BM_BareSqliteUpsert")
    if write and bare:
        rows.append(("a durable preference write, set to reported (WAL, full sync, on the writer thread)", fmt(write),
                     f"bare SQLite upsert {fmt(bare)}; ≤ 1.2×", f"{write / bare:.2f}×", met(write / bare <= 1.2)))
    frame = prefs.get("BM_PreferenceFrameOfWrites")
    if frame:
        rows.append(("what a frame setting 8 preferences waits for (the sets and the hand-over)", fmt(frame),
                     "for reference; the frame is 8.33 ms", f"{frame / (FRAME_MS * 1e6):.4f}", "—"))
    read, select = prefs.get("BM_PreferenceGetInt"), prefs.get("BM_BareSqliteSelect")
    if read and select:
        rows.append(("a preference read (for reference)", fmt(read), f"bare SQLite select {fmt(select)}",
                     f"{read / select:.2f}×", "—"))

    startup = (results / "startup.txt").read_text()
    game = re.search(r"game .* ([\d.]+) ms", startup)
    baseline = re.search(r"baseline .* ([\d.]+) ms", startup)
    if game and baseline:
        g, b = float(game.group(1)), float(baseline.group(1))
        rows.append(("headless start to first frame (`--headless --frames 1`), median", f"{g:.1f} ms",
                     f"bare SDL2 + SDL2_ttf {b:.1f} ms; ≤ 1.5×", f"{g / b:.2f}×", met(g / b <= 1.5)))

    memory = results / "walkthrough_kb.txt"
    if memory.exists():
        mb = int(memory.read_text()) / 1024
        rows.append(("peak memory (max RSS) through the whole walkthrough, headless", f"{mb:.0f} MB", "≤ 100 MB",
                     f"{mb / 100:.2f}", met(mb <= 100)))
    else:
        reason = (results / "walkthrough_error.txt").read_text().strip()
        rows.append(("peak memory through the whole walkthrough", "not measured: " + reason, "≤ 100 MB", "—",
                     met(False)))

    rows += window_rows(results / "window.txt")

    print("# Benchmark results\n")
    print("Written by `bash bench/run_all.sh`, which builds Release, runs every benchmark and rewrites this")
    print(f"file. Each Google Benchmark figure is the median of {reps} repetitions, in CPU time, except the")
    print("preference writes, which wait for the disk and are timed by the wall clock; start-up is the")
    print("median wall time of `bench/startup.sh`. Timings live here and in `bench/`, never in tests.\n")
    print(f"Measured {datetime.date.today().isoformat()} on {machine()}.\n")
    print("| what | ours | baseline / target | ratio | met? |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    # Written by hand from the profiles behind the figures; kept apart so a new run keeps them.
    profiles = pathlib.Path(__file__).with_name("PROFILES.md")
    if profiles.exists():
        print("\n" + profiles.read_text().rstrip())
    # The browser build's figures come from bench/web.sh, which needs that build.
    web = pathlib.Path(__file__).with_name("WEB.md")
    if web.exists():
        print("\n" + web.read_text().rstrip())
    print("\n## Every puzzle\n")
    print("Medians per puzzle, in µs: one frame's update and drawing as the puzzle rests on screen, and")
    print("the steps of loading it.\n")
    print("| puzzle | " + " | ".join(series) + " |")
    print("|---" * (len(series) + 1) + "|")
    numbers = sorted(set().union(*series.values()))
    for n in numbers:
        cells = [f"{series[k][n] / 1e3:.3g}" if n in series[k] else "—" for k in series]
        print(f"| {n} | " + " | ".join(cells) + " |")


main()
