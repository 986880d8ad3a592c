#!/usr/bin/env python3
"""Runs the game on broken files and checks it answers each with one clear message naming the
file (and field), keeps going where it can, and loses nothing else.

Preferences: a store truncated, of random bytes, empty, a folder in its place, a data folder or
a store the game may not write (read, not moved), a disk that is full and then has room again
(nothing lost), and two copies of the game on one data folder. The data folder: links planted
in place of its files, a folder others may write to, a loose umask, temporary files left by a
killed share. Templates, in a copy of assets/: a syntax error, a field of the wrong kind, an
unknown handler, a reference to an object the template does not have, a resource path that tries
to leave assets/, objects nested 20,000 deep (the puzzle shows its error card, and the game still
skips on to the next puzzle and plays it), and a broken game screen (the program stops with
exit 2). Screenshots over what is not a regular file, and --puzzle at and past the ending.

Cases that need a second user or a small disk get them from root (setpriv, a mount namespace)
or from user namespaces; where neither is there, the case fails saying so.
"""
import argparse
import os
import pathlib
import random
import re
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
BROKEN = 4  # the puzzle whose template is broken; the next one is solved by its walkthrough
NEXT_SCENARIO = ROOT / "tests" / "scenarios" / "puzzles" / f"puzzle{BROKEN + 1:02d}.scn"
NOBODY = 65534
PUZZLES = ROOT / "tests" / "scenarios" / "puzzles"
RATE_EVERY = 3  # the rate prompt follows every third completion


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

    def args(self, *flags, script=None, user=None, data=True, name="check.scn"):
        args = [self.binary, "--headless", "--assets", str(self.assets), *flags]
        if data:
            args += ["--data-dir", str(self.data)]
        if script is not None:
            scn = self.tmp / name
            scn.write_text(script)
            os.chmod(scn, 0o644)
            args += ["--script", str(scn)]
        if user is not None:
            args = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *args]
        return args

    def start(self, *flags, script=None, name="check.scn", **popen):
        return subprocess.Popen(self.args(*flags, script=script, name=name), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, errors="replace",
                                env=dict(os.environ, SDL_AUDIODRIVER="dummy"), **popen)

    def game(self, *flags, script=None, user=None, data=True, env=None, umask=None):
        done = subprocess.run(self.args(*flags, script=script, user=user, data=data), capture_output=True,
                              text=True, errors="replace", env=dict(env or os.environ, SDL_AUDIODRIVER="dummy"),
                              timeout=120, preexec_fn=(lambda: os.umask(umask)) if umask is not None else None)
        log = self.data / "mindlark.log"
        return done.returncode, done.stderr, (log.read_text(errors="replace") if log.exists() else "")

    def as_other_user(self):
        """Root ignores permissions: as root, the folders go to another user, who runs a copy of
        the game (the checkout may sit where only root may enter). None when already not root."""
        if os.geteuid() != 0:
            return None
        for path in [self.tmp, self.data, *self.data.iterdir()]:
            os.chown(path, NOBODY, NOBODY)
        os.chmod(self.tmp, 0o755)
        copy = self.tmp / "mindlark"
        shutil.copy2(self.binary, copy)
        self.binary = str(copy)
        return NOBODY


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
    store = played_store(run)
    progress = stored(store)
    user = run.as_other_user()
    os.chmod(run.data, 0o500)
    code, err, log = run.game("--frames", "60", script="wait 1\ntap @OnMenu\nwait 0.5\ntap @OnSoundClick\n"
                                                        'expect pref SoundIs "OFF"\n', user=user)
    os.chmod(run.data, 0o700)
    after = stored(store)
    lines = [l for l in err.splitlines() if l.startswith("preferences:")]
    return (expect(code == 0, f"exit {code}: {err.strip()[-300:]}") +
            expect(len(lines) == 2 and "prefs.sqlite3 can be read but not written" in lines[0] and
                   "could not be saved" in lines[1] and lines[1].endswith("SoundIs"),
                   f"wanted a line naming the store and one naming what was not saved, got {lines}") +
            expect(after == progress, "the saved progress changed"))


def read_only_store(run):
    """A store that can be read but not written is the player's progress all the same."""
    if os.geteuid() == 0 and not shutil.which("setpriv"):
        return ["needs setpriv to drop root, whom no file mode keeps out"]
    store = played_store(run)
    progress = stored(store)
    user = run.as_other_user()
    os.chmod(store, 0o400)
    code, err, _ = run.game("--frames", "10", user=user, script="\n".join([
        "wait 1", "expect pref PuzzleNumber 3", "expect pref PuzzleNumber3IsUnlocked 1",
        "expect active @SaveNoticeCard",
        'expect text @SaveNoticeReason "The save file is read-only."',
        "tap @SaveNoticeClose", "wait 0.2", "expect inactive @SaveNoticeCard"]) + "\n")
    lines = [l for l in err.splitlines() if l.startswith("preferences:")]
    return (expect(code == 0, f"exit {code}: {err.strip()[-400:]}") +
            expect(len(lines) == 1 and "can be read but not written" in lines[0],
                   f"wanted one line saying the store is read, got {lines}") +
            expect(not list(run.data.glob("prefs.sqlite3.corrupt-*")), "the store was moved aside") +
            expect(stored(store) == progress, "the saved progress changed"))


def solve(puzzle, then=()):
    """Lines that solve `puzzle` from its start, do `then`, and go on to the next one."""
    body = [l for l in (PUZZLES / f"puzzle{puzzle:02d}.scn").read_text().splitlines()
            if not l.startswith("#") and not l.startswith("expect")]
    lines = body + list(then) + ["wait 3.5"]
    if puzzle % RATE_EVERY == 0:
        lines += ["tap @RateUs/dialog/negativeButton", "wait 0.5"]
    return lines + ["tap @OnNext", "wait 1.6"]


def in_private_mounts(shell):
    """Runs `shell` where it may mount: in a mount namespace of its own, as root or in a user
    namespace. None when neither can be had."""
    for unshare in (["unshare", "--mount"], ["unshare", "--mount", "--map-root-user"]):
        with tempfile.TemporaryDirectory() as scratch:
            probe = subprocess.run(unshare + ["mount", "-t", "tmpfs", "tmpfs", scratch], capture_output=True)
        if probe.returncode == 0:
            return subprocess.run(unshare + ["sh", "-c", shell], capture_output=True, text=True, errors="replace",
                                  env=dict(os.environ, SDL_AUDIODRIVER="dummy"), timeout=300)
    return None


def full_disk_then_room(run):
    """Puzzles 6 and 7 solved on a full disk, 8 to 10 once sharing the game freed the space that
    an old shared picture held: every one of them is saved."""
    # Full at the start: the store is read, the notice says why nothing is saved, once.
    script = (["wait 1.5", "expect pref PuzzleNumber 6", "expect active @SaveNoticeCard",
               'expect text @SaveNoticeReason "The disk is full."', "tap @SaveNoticeClose", "wait 0.2"] +
              solve(6, then=["wait 0.2", "expect inactive @SaveNoticeCard"]) + solve(7) +
              ["tap @OnMenu", "wait 0.5", "tap @OnShare", "expect active @ShareSheet", "tap @CloseShare",
               "tap @OnMenuPanelClose", "wait 0.5"] + solve(8) + solve(9) + solve(10) +
              ["expect inactive @SaveNoticeCard"])
    scn = run.tmp / "full.scn"
    scn.write_text("\n".join(script) + "\n")
    kept = run.tmp / "kept"
    kept.mkdir()
    game = " ".join(f"'{a}'" for a in run.args(data=True))
    done = in_private_mounts(f"""
        set -e
        mkdir -p '{run.data}'
        mount -t tmpfs -o size=4m,mode=0700 tmpfs '{run.data}'
        {game} --puzzle 6 --frames 30 2>/dev/null
        dd if=/dev/zero of='{run.data}/screenshot.png' bs=4k 2>/dev/null || true
        code=0
        {game} --script '{scn}' 2>'{run.tmp}/err' || code=$?
        cp -a '{run.data}'/. '{kept}'/
        exit $code""")
    if done is None:
        return ["needs root or user namespaces to mount a small disk"]
    err = (run.tmp / "err").read_text(errors="replace") if (run.tmp / "err").exists() else done.stderr
    if not (kept / "prefs.sqlite3").exists():
        return [f"no store was kept (exit {done.returncode}): {(done.stderr + err).strip()[-400:]}"]
    rows = dict(stored(kept / "prefs.sqlite3"))
    missing = [k for n in range(6, 11) for k in (f"PuzzleNumber{n}IsCompleted", f"PuzzleNumber{n + 1}IsUnlocked")
               if rows.get(k) != 1]
    return (expect(done.returncode == 0, f"exit {done.returncode}: {err.strip()[-400:]}") +
            expect(not missing, f"not saved: {missing}") +
            expect(rows.get("PuzzleNumber") == 11, f"PuzzleNumber is {rows.get('PuzzleNumber')}"))


def two_copies(run):
    """A second copy on a folder in use says so and leaves; the first keeps every value."""
    script = "\n".join(["wait 1.5"] + solve(1) + solve(2) + ["wait 20"]) + "\n"
    first = run.start(script=script)
    deadline = time.monotonic() + 60
    # The lock is taken before the log is opened: once the log is there, the folder is in use.
    while not (run.data / "mindlark.log").exists() and first.poll() is None and time.monotonic() < deadline:
        time.sleep(0.005)
    code, err, _ = run.game("--frames", "30")
    first_err = first.communicate(timeout=120)[1]
    problems = (expect(code == 2 and "already running" in err and str(run.data) in err,
                       f"the second copy: exit {code}, {err.strip()[-300:]}") +
                expect(first.returncode == 0, f"the first copy: exit {first.returncode}: {first_err.strip()[-300:]}"))
    rows = dict(stored(run.data / "prefs.sqlite3"))
    problems += expect(rows.get("PuzzleNumber1IsCompleted") == 1 and rows.get("PuzzleNumber2IsCompleted") == 1,
                       f"progress lost: {sorted(rows)}")
    # Started together on a new folder: one plays, and nothing is lost, moved or kept in memory.
    for attempt in range(10):
        data = run.tmp / f"new{attempt}"
        a = subprocess.Popen(run.args("--data-dir", str(data), data=False, script=script.replace("wait 20", "wait 2"),
                                      name="race.scn"),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace",
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        b = subprocess.Popen(run.args("--data-dir", str(data), "--frames", "30", data=False),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace",
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        said = a.communicate(timeout=120)[1] + b.communicate(timeout=120)[1]
        bad = [l for l in said.splitlines() if l.startswith("preferences:")]
        problems += expect(a.returncode in (0, 2) and b.returncode in (0, 2) and 0 in (a.returncode, b.returncode),
                           f"start {attempt}: exits {a.returncode} and {b.returncode}: {said.strip()[-300:]}")
        problems += expect(not bad and not list(data.glob("prefs.sqlite3.corrupt-*")),
                           f"start {attempt}: the store was not kept: {bad}")
        if a.returncode == 0:
            rows = dict(stored(data / "prefs.sqlite3"))
            problems += expect(rows.get("PuzzleNumber2IsCompleted") == 1, f"start {attempt}: progress lost")
    return problems


def planted_links(run):
    """Links in place of the store, the log and the analytics file: each refused by name, and what
    they point to keeps its bytes and its mode."""
    store = played_store(run)
    for companion in ("-wal", "-shm"):
        pathlib.Path(str(store) + companion).unlink(missing_ok=True)
    outside = run.tmp / "outside"
    outside.mkdir()
    before = {}
    for name in ("prefs.sqlite3", "mindlark.log", "analytics.jsonl"):
        target = outside / name
        shutil.move(run.data / name, target)
        os.chmod(target, 0o644)
        os.symlink(target, run.data / name)
        before[name] = target.read_bytes()
    code, err, _ = run.game("--frames", "30")
    problems = expect(code == 0, f"exit {code}: {err.strip()[-300:]}")
    for name, data in before.items():
        target = outside / name
        problems += expect(any(str(run.data / name) in l and "symbolic link" in l for l in err.splitlines()),
                           f"no message names the link {name}")
        problems += expect(target.read_bytes() == data and stat.S_IMODE(target.stat().st_mode) == 0o644,
                           f"what {name} points to was changed")
        problems += expect((run.data / name).is_symlink(), f"the link {name} was replaced")
    return problems


def shared_folder(run):
    """A data folder others may write to (as /tmp is) is refused, and keeps its mode."""
    run.data.mkdir()
    os.chmod(run.data, 0o1777)
    code, err, _ = run.game("--frames", "10")
    return (expect(code == 2 and str(run.data) in err and "can be written by other users" in err,
                   f"exit {code}: {err.strip()[-300:]}") +
            expect(stat.S_IMODE(run.data.stat().st_mode) == 0o1777, "the folder's mode was changed") +
            expect(not any(run.data.iterdir()), "files were made in it"))


def loose_umask(run):
    """The default data folder and the parents made for it are private whatever the umask."""
    home = run.tmp / "home"
    home.mkdir(mode=0o700)
    env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
    env["HOME"] = str(home)
    code, err, _ = run.game("--frames", "10", data=False, env=env, umask=0)
    made = [home / ".local", home / ".local" / "share", home / ".local" / "share" / "mindlark"]
    modes = {str(p.relative_to(home)): oct(stat.S_IMODE(p.stat().st_mode)) for p in made if p.exists()}
    return (expect(code == 0, f"exit {code}: {err.strip()[-300:]}") +
            expect(len(modes) == 3 and set(modes.values()) == {"0o700"}, f"modes: {modes}"))


def leftover_temporary_files(run):
    """A share killed while writing leaves a temporary file; the next start removes it, and only it."""
    played_store(run)
    (run.data / "screenshot.png.tmp-Ab3dE9").write_bytes(b"half a picture")
    (run.data / "notes.txt").write_text("not the game's")
    code, err, _ = run.game("--frames", "10")
    return (expect(code == 0, f"exit {code}: {err.strip()[-300:]}") +
            expect(not (run.data / "screenshot.png.tmp-Ab3dE9").exists(), "the temporary file is still there") +
            expect((run.data / "notes.txt").exists(), "a file not the game's was removed"))


def screenshot_targets(run):
    """--screenshot and the script's screenshot write pictures only over regular files."""
    problems = []
    pipe = run.tmp / "pipe"
    os.mkfifo(pipe)
    target = run.tmp / "theirs.txt"
    target.write_text("theirs")
    link = run.tmp / "link.png"
    os.symlink(target, link)
    for path in (pipe, link):
        for how in ("flag", "script"):
            if how == "flag":
                code, err, _ = run.game("--frames", "10", "--screenshot", str(path))
            else:
                code, err, _ = run.game("--frames", "10", script=f'wait 0.5\nscreenshot "{path}"\n')
            problems += expect(code != 0 and str(path) in err, f"{how} to {path.name}: exit {code}, {err.strip()[-200:]}")
    problems += expect(stat.S_ISFIFO(os.lstat(pipe).st_mode), "the pipe was replaced")
    problems += expect(link.is_symlink() and target.read_text() == "theirs", "the link or its target was replaced")
    return problems


def puzzle_range(run):
    """--puzzle takes the puzzles and the ending, nothing past them, and stores only what it takes."""
    code, err, _ = run.game("--puzzle", "59", script="wait 1.5\nexpect active @EndingScreen\n")
    problems = expect(code == 0, f"--puzzle 59: exit {code}: {err.strip()[-300:]}")
    for bad in ("0", "60", "1000"):
        code, err, _ = run.game("--puzzle", bad, "--frames", "1")
        problems += expect(code == 2 and "1 to 59" in err, f"--puzzle {bad}: exit {code}: {err.strip()[-200:]}")
    problems += expect(dict(stored(run.data / "prefs.sqlite3")).get("PuzzleNumber") == 59,
                       "a refused number was stored")
    return problems


def deep_template(run):
    """A template nested 20,000 deep shows the error card naming the file, like any broken one."""
    depth = 20000
    text = '{"name": "Level4", "children": [' + '{"name": "n", "children": [' * depth + '{"name": "leaf"}' + \
        "]}" * depth + "]}"
    (run.assets / "LEVELS" / f"LEVEL{BROKEN}.json").write_text(text)
    code, err, _ = run.game("--puzzle", str(BROKEN),
                              script=past_the_card(f"LEVELS/LEVEL{BROKEN}.json", "nested more than"))
    return expect(code == 0, f"exit {code}: {err.strip()[-400:]}")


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
    "store read-only": read_only_store,
    "disk full, then room": full_disk_then_room,
    "two copies on one folder": two_copies,
    "links in place of our files": planted_links,
    "data folder others may write": shared_folder,
    "umask 000": loose_umask,
    "leftover temporary files": leftover_temporary_files,
    "screenshot over a pipe or a link": screenshot_targets,
    "puzzle numbers": puzzle_range,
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
    "template nested 20,000 deep": deep_template,
    "game screen broken": game_screen,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=str(ROOT / "build" / "mindlark"))
    parser.add_argument("--skip", action="append", default=[], metavar="CASE",
                        help="leave out a case the program's platform has nothing to test it on")
    args = parser.parse_args()
    unknown = [name for name in args.skip if name not in CASES]
    if unknown:
        parser.error(f"no such case: {', '.join(unknown)}")
    failed = 0
    run = [name for name in CASES if name not in args.skip]
    for name in run:
        with tempfile.TemporaryDirectory(prefix="mindlark-broken-") as tmp:
            problems = CASES[name](Run(pathlib.Path(tmp), args.bin))
        print(f"{'ok  ' if not problems else 'FAIL'} {name}" + "".join(f"\n     {p}" for p in problems))
        failed += bool(problems)
    for name in args.skip:
        print(f"skip {name}")
    print(f"broken files: {len(run) - failed} of {len(run)} cases held" + (f", {len(args.skip)} skipped" if args.skip else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
