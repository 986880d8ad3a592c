#!/usr/bin/env python3
"""Runs the game on broken files and checks it answers each with one clear message naming the
file (and field), keeps going where it can, and loses nothing else.

Preferences: a store truncated, of random bytes, empty, a folder in its place, or a data folder
the game may not write. Templates, in a copy of assets/: a syntax error, a field of the wrong
kind, an unknown handler, a reference to an object the template does not have, a resource path
that tries to leave assets/ (the puzzle shows its error card, and the game still skips on to the
next puzzle and plays it), and a broken game screen (the program stops with exit 2).
"""
import argparse
import os
import pathlib
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
BROKEN = 4  # the puzzle whose template is broken; the next one is solved by its walkthrough
NEXT_SCENARIO = ROOT / "tests" / "scenarios" / "puzzles" / f"puzzle{BROKEN + 1:02d}.scn"
NOBODY = 65534


def earn_hint():
    return ["tap @OnSkip", "wait 0.7", "tap @WatchVideoForSkip", "wait 5.3",
            "tap @AddHints/dialog/positiveButton", "wait 0.4", "tap @OnSkipFailPanelClose", "wait 1"]


def past_the_card(file_part, field_part):
    """Sees the error card, skips it with two hints earned, and solves the next puzzle."""
    body = [l for l in NEXT_SCENARIO.read_text().splitlines() if not l.startswith("#")]
    return "\n".join(["wait 1.5", "expect active @PuzzleErrorCard", f'expect log "{file_part}"',
                      f'expect log "{field_part}"'] + earn_hint() + earn_hint() +
                     ["tap @OnSkip", "wait 1.5", f"expect pref PuzzleNumber {BROKEN + 1}"] + body +
                     ["expect active @Panel"]) + "\n"


def edit_template(assets, old, new):
    path = assets / "LEVELS" / f"LEVEL{BROKEN}.json"
    text = path.read_text()
    if old not in text:
        raise SystemExit(f"broken_files: {path.name} no longer has {old!r} to break")
    path.write_text(text.replace(old, new, 1))


class Run:
    def __init__(self, tmp, binary):
        self.tmp, self.binary = tmp, binary
        self.data = tmp / "data"
        self.assets = tmp / "assets"
        shutil.copytree(ASSETS, self.assets)

    def game(self, *flags, script=None, user=None):
        args = [self.binary, "--headless", "--assets", str(self.assets), "--data-dir", str(self.data), *flags]
        if script is not None:
            scn = self.tmp / "check.scn"
            scn.write_text(script)
            os.chmod(scn, 0o644)
            args += ["--script", str(scn)]
        if user is not None:
            args = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *args]
        done = subprocess.run(args, capture_output=True, text=True, errors="replace",
                              env=dict(os.environ, SDL_AUDIODRIVER="dummy"), timeout=120)
        log = self.data / "mindlark.log"
        return done.returncode, done.stderr, (log.read_text(errors="replace") if log.exists() else "")


def played_store(run):
    """A store with progress in it, as a player leaves it."""
    code, err, _ = run.game("--puzzle", "3", "--frames", "60")
    assert code == 0, err
    return run.data / "prefs.sqlite3"


def prefs_damaged(damage):
    def case(run):
        store = played_store(run)
        original = store.read_bytes()
        for companion in ("-wal", "-shm"):
            pathlib.Path(str(store) + companion).unlink(missing_ok=True)
        damage(store, original)
        code, err, log = run.game("--frames", "60", script="wait 1\nexpect pref PuzzleNumber1IsUnlocked 1\n")
        problems = expect(code == 0, f"exit {code}: {err.strip()[-300:]}")
        lines = [l for l in log.splitlines() if l.startswith("preferences:")]
        problems += expect(len(lines) == 1 and "prefs.sqlite3" in lines[0] and "moved it aside" in lines[0],
                           f"wanted one line naming the store and where it went, got {lines}")
        kept = list(run.data.glob("prefs.sqlite3.corrupt-*"))
        if store.is_dir() or not kept:
            problems += expect(bool(kept), "the damaged store was not kept aside")
        elif not kept[0].is_dir():
            problems += expect(kept[0].read_bytes() == damaged_bytes(damage, original),
                               "the damaged store was not kept as it was")
        return problems
    return case


def damaged_bytes(damage, original):
    scratch = pathlib.Path(tempfile.mkdtemp()) / "f"
    damage(scratch, original)
    data = scratch.read_bytes()
    shutil.rmtree(scratch.parent)
    return data


def truncate(store, original):
    store.write_bytes(original[: len(original) // 3 + 100])


def random_bytes(store, original):
    store.write_bytes(random.Random(7).randbytes(len(original)))


def folder_instead(store, original):
    if store.exists():
        store.unlink()
    store.mkdir()
    (store / "inside").write_text("a folder where the store belongs")


def folder_case(run):
    played_store(run)
    store = run.data / "prefs.sqlite3"
    for companion in ("", "-wal", "-shm"):
        pathlib.Path(str(store) + companion).unlink(missing_ok=True)
    folder_instead(store, b"")
    code, err, log = run.game("--frames", "60", script="wait 1\nexpect pref PuzzleNumber1IsUnlocked 1\n")
    lines = [l for l in log.splitlines() if l.startswith("preferences:")]
    kept = list(run.data.glob("prefs.sqlite3.corrupt-*"))
    return (expect(code == 0, f"exit {code}: {err.strip()[-300:]}") +
            expect(len(lines) == 1 and "a folder is in its place" in lines[0], f"wanted one line, got {lines}") +
            expect(len(kept) == 1 and (kept[0] / "inside").exists(), "the folder was not kept with what it held"))


def empty_store(run):
    run.data.mkdir(mode=0o700)
    (run.data / "prefs.sqlite3").write_bytes(b"")
    code, err, log = run.game("--frames", "60", script="wait 1\nexpect pref PuzzleNumber1IsUnlocked 1\n")
    lines = [l for l in log.splitlines() if l.startswith("preferences:")]
    return (expect(code == 0, f"exit {code}: {err.strip()[-300:]}") +
            expect(not lines, f"an empty file is a new store, said {lines}"))


def stored(store):
    # Closed at once: an open connection would leave journal files the game could write through.
    db = sqlite3.connect(store)
    try:
        return sorted(db.execute("SELECT key, value FROM prefs"))
    finally:
        db.close()


def read_only_folder(run):
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        return ["needs setpriv to drop root, whom no folder keeps out"]
    user = NOBODY if os.geteuid() == 0 else None
    store = played_store(run)
    progress = stored(store)
    if user is not None:
        for path in [run.tmp, run.data, *run.data.iterdir()]:
            os.chown(path, user, user)
        os.chmod(run.tmp, 0o755)
        # The checkout may sit in a folder only root may enter: the other user runs a copy.
        copy = run.tmp / "mindlark"
        shutil.copy2(run.binary, copy)
        run.binary = str(copy)
    os.chmod(run.data, 0o500)
    code, err, log = run.game("--frames", "60", script="wait 1\ntap @OnMenu\nwait 0.5\ntap @OnSoundClick\n"
                                                        'expect pref SoundIs "OFF"\n', user=user)
    os.chmod(run.data, 0o700)
    after = stored(store)
    lines = [l for l in err.splitlines() if l.startswith("preferences:")]
    return (expect(code == 0, f"exit {code}: {err.strip()[-300:]}") +
            expect(len(lines) == 1 and "prefs.sqlite3" in lines[0], f"wanted one line naming the store, got {lines}") +
            expect(after == progress, "the saved progress changed"))


def template_case(old, new, file_part, field_part):
    def case(run):
        edit_template(run.assets, old, new)
        code, err, log = run.game("--puzzle", str(BROKEN), script=past_the_card(file_part, field_part))
        naming = [l for l in log.splitlines() if file_part in l]
        return (expect(code == 0, f"exit {code}: {err.strip()[-400:]}") +
                expect(len(naming) == 1, f"wanted one message naming the file, got {naming}"))
    return case


def game_screen(run):
    path = run.assets / "scenes" / "Game.json"
    text = path.read_text()
    old = '"DontHaveHints": [49, 51, 53, 57]'
    if old not in text:
        return [f"Game.json no longer has {old} to break"]
    path.write_text(text.replace(old, '"DontHaveHints": "none"', 1))
    code, err, _ = run.game("--frames", "10")
    return (expect(code == 2, f"exit {code}, wanted 2") +
            expect(re.search(r"Game\.json.*object \"[^\"]+\".*DontHaveHints", err) is not None,
                   f"wanted file, object and field named: {err.strip()[-400:]}"))


def expect(condition, problem):
    return [] if condition else [problem]


CASES = {
    "prefs truncated": prefs_damaged(truncate),
    "prefs random bytes": prefs_damaged(random_bytes),
    "prefs empty": empty_store,
    "prefs a folder": folder_case,
    "data folder read-only": read_only_folder,
    "template syntax error": template_case('"name": "Level4",', '"name": "Level4",,', f"LEVEL{BROKEN}.json", "line"),
    "template wrong field kind": template_case('"fontSize": 42', '"fontSize": "big"', f"LEVEL{BROKEN}.json",
                                               "fontSize"),
    # Its answer row's handler is written in a shared part, so a button of its own names the bad one.
    "template unknown handler": template_case('"name": "IAP", "at": [360, 880], "size": [10, 10]',
                                              '"name": "IAP", "at": [360, 880], "size": [10, 10], "components": '
                                              '[ { "type": "Button", "onClick": '
                                              '[ "Puzzle4Controller.NoSuchHandler(IAP)" ] } ]',
                                              f"LEVEL{BROKEN}.json", "NoSuchHandler"),
    "template reference outside itself": template_case('"IndicationAppearingPlace": "IAP"',
                                                       '"IndicationAppearingPlace": "../Canvas/TopBar"',
                                                       f"LEVEL{BROKEN}.json", "IndicationAppearingPlace"),
    "template path leaving assets": template_case('"IndicationAppearingPlace": "IAP"',
                                                  '"IndicationAppearingPlace": "IAP" }, '
                                                  '{ "type": "GalleryGrid", "Entry": "LEVELS/../../x"',
                                                  f"LEVEL{BROKEN}.json", "must stay inside assets/"),
    "game screen broken": game_screen,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=str(ROOT / "build" / "mindlark"))
    args = parser.parse_args()
    failed = 0
    for name, case in CASES.items():
        with tempfile.TemporaryDirectory(prefix="mindlark-broken-") as tmp:
            problems = case(Run(pathlib.Path(tmp), args.bin))
        print(f"{'ok  ' if not problems else 'FAIL'} {name}" + "".join(f"\n     {p}" for p in problems))
        failed += bool(problems)
    print(f"broken files: {len(CASES) - failed} of {len(CASES)} cases held")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
