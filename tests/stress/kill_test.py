#!/usr/bin/env python3
"""Kills the game at random moments of play and checks that nothing it had saved is lost.

Each round starts the game headless on one data folder with a scenario that keeps playing from
wherever the saved progress stands: it solves puzzles (with their walkthrough scenarios), takes
hints, skips (earning the hints by watching videos), toggles the switches and reloads. At a
random moment the game gets SIGKILL. Then:

  * the store opens: a copy of the files opens and passes SQLite's integrity check, and the next
    round's game says nothing about a damaged or unusable store;
  * every value the game logged as written in that run ("written KEY=VALUE" in mindlark.log, one
    flushed line per write that reached the disk) is in the store, and so is everything that was
    there before it, but for values the game had logged as on their way to the disk ("writing
    KEY=VALUE") after the one last logged written: those may have reached it before their report;
  * the flags agree: a completed puzzle n has n + 1 unlocked, and the current puzzle is unlocked.

Once the game runs out of puzzles, the next round starts a new data folder. Exits 1 when any
check failed, after reporting every round that broke one.
"""
import argparse
import os
import pathlib
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
PUZZLES = ROOT / "tests" / "scenarios" / "puzzles"
PUZZLE_COUNT = 58
FREE_HINTS = {49, 51, 53, 57}  # the game screen's DontHaveHints
RATE_EVERY = 3  # the rate prompt follows every third completion
WRITE = re.compile(r"^(writing|written) ([^=]+)=(.*)$")
STORE_COMPLAINT = "preferences: "
STARTUP_KILLS = 0.1  # the share of kills that may come before the first write


class Plan:
    """Writes a scenario that plays on from puzzle `puzzle` with `hints` in stock."""

    def __init__(self, rng, puzzle, hints):
        self.rng, self.puzzle, self.hints = rng, puzzle, hints
        self.lines = ["wait 1.5"]  # the first rewarded video is ready after a second

    def solve(self):
        body = [l for l in (PUZZLES / f"puzzle{self.puzzle:02d}.scn").read_text().splitlines()
                if not l.startswith("#") and not l.startswith("expect")]
        self.lines += body + ["wait 3.5"]
        if self.puzzle % RATE_EVERY == 0:
            self.lines += ["tap @RateUs/dialog/negativeButton", "wait 0.5"]
        self.lines += ["tap @OnNext", "wait 1.6"]
        self.puzzle += 1

    def earn(self):
        # A failed skip offers a video; watched to its end it gives one hint and a dialog.
        self.lines += ["tap @OnSkip", "wait 0.7", "tap @WatchVideoForSkip", "wait 5.3",
                       "tap @AddHints/dialog/positiveButton", "wait 0.4", "tap @OnSkipFailPanelClose",
                       "wait 1.2"]
        self.hints += 1

    def skip(self):
        while self.hints < 2:
            self.earn()
        self.lines += ["tap @OnSkip", "wait 1.5"]
        self.hints -= 2
        self.puzzle += 1

    def hint(self):
        if self.hints == 0 and self.puzzle not in FREE_HINTS:
            self.earn()
        self.lines += ["tap @OnHint", "wait 0.8", "tap @OnHintShowPanelClose", "wait 0.8"]
        if self.puzzle not in FREE_HINTS:
            self.hints -= 1

    def switches(self):
        self.lines += ["tap @OnMenu", "wait 0.5"]
        for _ in range(self.rng.randint(1, 4)):
            self.lines.append("tap @" + self.rng.choice(["OnSoundClick", "OnMusicClick", "OnVibrationClick"]))
        self.lines += ["tap @OnMenuPanelClose", "wait 0.5"]

    def reload(self):
        self.lines += ["tap @OnReload", "wait 0.6"]

    def build(self, steps):
        for _ in range(steps):
            if self.puzzle > PUZZLE_COUNT:
                break
            solvable = (PUZZLES / f"puzzle{self.puzzle:02d}.scn").exists()
            choice = self.rng.choices(["solve", "skip", "hint", "switches", "reload"],
                                      weights=[6 if solvable else 0, 2, 2, 2, 1])[0]
            getattr(self, choice)()
        # Keeps playing (or waiting) until the kill comes.
        self.lines.append("wait 3600")
        return "\n".join(self.lines) + "\n"


def wait_for_first_write(game, log, offset, limit=20):
    """Polls the log until this run has reported a write (or the game has gone)."""
    until = time.monotonic() + limit
    while game.poll() is None and time.monotonic() < until:
        if log.exists() and log.stat().st_size > offset:
            with log.open("rb") as f:
                f.seek(offset)
                if b"\nwritten " in b"\n" + f.read():
                    return
        time.sleep(0.005)


def read_store(folder):
    """The store's rows as {key: text}, read from a copy so the game later opens the files as
    the kill left them. Returns (rows, problem)."""
    with tempfile.TemporaryDirectory() as scratch:
        for suffix in ("", "-wal", "-shm"):
            source = folder / ("prefs.sqlite3" + suffix)
            if source.exists():
                shutil.copy2(source, pathlib.Path(scratch) / source.name)
        copy = pathlib.Path(scratch) / "prefs.sqlite3"
        if not copy.exists():
            return {}, None
        try:
            db = sqlite3.connect(copy)
            try:
                check = db.execute("PRAGMA integrity_check").fetchone()[0]
                if check != "ok":
                    return {}, f"integrity check: {check}"
                tables = {r[0] for r in db.execute("SELECT name FROM sqlite_schema WHERE type = 'table'")}
                if "prefs" not in tables:
                    return {}, None  # killed before the table was made
                return {k: str(v) for k, v in db.execute("SELECT key, value FROM prefs")}, None
            finally:
                db.close()
        except sqlite3.Error as e:
            return {}, f"does not open: {e}"


def logged_writes(run_text, cut_before):
    """For each key, in order, what one run's part of the log says of it: ("writing", value) as it
    went to the disk, ("written", value) once there. From whole lines only: a line the kill cut off
    ends the text without a newline, and when the run before was cut (`cut_before`), this run's
    first line is the end of that one."""
    lines = run_text.split("\n")[:-1]
    events = {}
    for line in lines[1:] if cut_before else lines:
        m = WRITE.match(line)
        if m:
            events.setdefault(m.group(2), []).append((m.group(1), m.group(3)))
    return events


def allowed_values(before, events):
    """What the store may hold for each key: the last value logged written (or, with none, what
    was there before the run), or one that went to the disk after that value did."""
    allowed = {}
    for key in set(before) | set(events):
        history = events.get(key, [])
        written = [i for i, (what, _) in enumerate(history) if what == "written"]
        if written:
            value = history[written[-1]][1]
            sent = [i for i, (what, v) in enumerate(history[:written[-1]]) if what == "writing" and v == value]
            later = history[sent[-1] + 1:] if sent else history[written[-1] + 1:]
        else:
            value, later = before.get(key), history
        allowed[key] = {value} | {v for what, v in later if what == "writing"}
    return allowed


def unlocked(rows, n):
    return n == 1 or rows.get(f"PuzzleNumber{n}IsUnlocked", "0") != "0"


def flag_problems(rows):
    problems = []
    for key, value in rows.items():
        m = re.fullmatch(r"PuzzleNumber(\d+)IsCompleted", key)
        if m and value == "1" and int(m.group(1)) < PUZZLE_COUNT and not unlocked(rows, int(m.group(1)) + 1):
            problems.append(f"puzzle {m.group(1)} is completed but {int(m.group(1)) + 1} is not unlocked")
    current = int(rows.get("PuzzleNumber", "1"))
    if current <= PUZZLE_COUNT and not unlocked(rows, current):
        problems.append(f"the current puzzle {current} is not unlocked")
    return problems


def lost_values(rows, allowed):
    """Keys whose stored value is none the game may have left there."""
    return [f"{k}: expected {sorted(allowed.get(k, {None}), key=str)!r}, stored {rows.get(k)!r}"
            for k in sorted(set(allowed) | set(rows)) if rows.get(k) not in allowed.get(k, {None})]


class Lane:
    """A run of rounds on data folders of its own, with its own random choices."""

    def __init__(self, number, args, work):
        self.number, self.args, self.work = number, args, work / f"lane{number}"
        self.work.mkdir(parents=True, exist_ok=True)
        self.rng = random.Random(f"{args.seed}/{number}")
        self.env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        self.life, self.folder = 0, None
        self.played, self.failures, self.killed_playing, self.ended_early, self.writes_seen = 0, 0, 0, 0, 0
        self.report = []

    def play(self, rounds):
        for round_number in rounds:
            try:
                self.round(round_number)
            except Exception as e:  # a lane that cannot go on must fail the run, not vanish
                self.failures += 1
                self.report.append(f"round {round_number} (lane {self.number}): the harness stopped: {e!r}")
                return
            self.played += 1

    def round(self, round_number):
        rows = read_store(self.folder)[0] if self.folder else {}
        if self.folder is None or int(rows.get("PuzzleNumber", "1")) > PUZZLE_COUNT:
            self.life += 1
            self.folder = self.work / f"life{self.life}"
            rows = {}
        # What is on disk before this run: the last run's unlogged writes, if any, included.
        before = rows
        plan = Plan(self.rng, int(rows.get("PuzzleNumber", "1")), int(rows.get("HintKey", "0")))
        scenario, stderr_file = self.work / "round.scn", self.work / "stderr"
        scenario.write_text(plan.build(40))
        log = self.folder / "mindlark.log"
        log_before = log.read_text(errors="replace") if log.exists() else ""

        with stderr_file.open("wb") as stderr:
            game = subprocess.Popen([self.args.bin, "--headless", "--data-dir", str(self.folder),
                                     "--script", str(scenario)],
                                    stdout=subprocess.DEVNULL, stderr=stderr, env=self.env)
            # Most kills come once play has begun, whatever the machine's speed; some during
            # start-up, while the store is opened or made.
            if self.rng.random() >= STARTUP_KILLS:
                wait_for_first_write(game, log, len(log_before))
            time.sleep(self.rng.uniform(0, self.args.latest_kill))
            alive = game.poll() is None
            if alive:
                game.send_signal(signal.SIGKILL)
            game.wait()

        log_after = log.read_text(errors="replace") if log.exists() else ""
        this_run = log_after[len(log_before):]
        written_now = sum(1 for l in this_run.split("\n") if l.startswith("written "))
        self.writes_seen += written_now
        if alive and written_now:
            self.killed_playing += 1
        where = f"round {round_number} (lane {self.number}, {self.folder.name})"
        if not alive:
            self.ended_early += 1
            last = stderr_file.read_text(errors="replace").strip().splitlines()[-1:]
            self.report.append(f"{where}: the game ended before the kill (exit {game.returncode}): {last}")

        problems = [f"the store complained: {l}" for l in this_run.split("\n") if l.startswith(STORE_COMPLAINT)]
        rows, problem = read_store(self.folder)
        if problem:
            problems.append(f"the store {problem}")
        else:
            cut = bool(log_before) and not log_before.endswith("\n")
            problems += lost_values(rows, allowed_values(before, logged_writes(this_run, cut)))
            problems += flag_problems(rows)
        if problems:
            self.failures += 1
            self.report.append(f"{where}: " + "; ".join(problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=str(ROOT / "build" / "mindlark"))
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--lanes", type=int, default=min(2, os.cpu_count() or 1),
                        help="rounds played side by side, each lane on data folders of its own")
    parser.add_argument("--latest-kill", type=float, default=0.6,
                        help="the kill comes at a random moment up to this many seconds into play")
    parser.add_argument("--work", help="keep the data folders here instead of a temporary folder")
    args = parser.parse_args()

    work = pathlib.Path(args.work) if args.work else pathlib.Path(tempfile.mkdtemp(prefix="mindlark-kill-"))
    work.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    lanes = [Lane(n + 1, args, work) for n in range(max(1, args.lanes))]
    threads = [threading.Thread(target=lane.play, args=(range(n + 1, args.rounds + 1, len(lanes)),))
               for n, lane in enumerate(lanes)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for lane in lanes:
        for line in lane.report:
            print(line)

    total = lambda field: sum(getattr(lane, field) for lane in lanes)
    seconds = time.monotonic() - started
    print(f"kill test: {total('played')} of {args.rounds} rounds in {seconds:.0f} s ({len(lanes)} lane(s), {total('life')} data "
          f"folder(s), seed {args.seed}): {total('killed_playing')} killed mid-play after writing, "
          f"{total('ended_early')} ended before the kill, {total('writes_seen')} writes logged; "
          f"{total('failures')} round(s) lost values, broke a check or stopped the harness")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    if total("failures"):
        return 1
    if total("killed_playing") < args.rounds * (1 - STARTUP_KILLS) / 2:
        print("kill test: too few rounds were killed while playing to prove anything")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
