#!/usr/bin/python3
"""Gathers the fonts the page carries into one folder: each face the game looks for, from the
machine's fonts. The colour emoji are cut down to the characters the game's texts use (the whole
font is 11 MB, the game shows a few dozen of its pictures), and the fallback faces to the
European scripts and symbols beside what the texts use (they cover scripts the game never shows).

    page_fonts.py OUT_DIR SOURCE_ROOT
"""
import logging
import pathlib
import shutil
import sys

from fontTools import subset

WHOLE = ["Quicksand-Bold.ttf", "Quicksand-Medium.ttf", "Quicksand-Regular.ttf",
         "URWGothic-Demi.otf", "URWGothic-Book.otf"]
FALLBACK = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"]
# What a player may type or a text may hold: Latin, Greek and Cyrillic letters, punctuation,
# currency, letter-like signs, arrows, mathematical and technical signs, shapes and dingbats.
FALLBACK_RANGES = [(0x20, 0x24F), (0x370, 0x4FF), (0x2000, 0x2BFF)]
EMOJI = "NotoColorEmoji.ttf"
FONT_DIRS = [pathlib.Path("/usr/share/fonts"), pathlib.Path("/usr/local/share/fonts")]
# Where the game's texts are: the templates and the code that writes texts of its own.
TEXT_GLOBS = ["assets/**/*.json", "game/**/*.cpp", "puzzles/**/*.cpp", "puzzles/**/*.h",
              "services/**/*.cpp", "engine/**/*.cpp", "app/*.cpp"]
# Joiners, presentation selectors and keycaps join characters into one picture.
SEQUENCE_PARTS = {0x200D, 0xFE0E, 0xFE0F, 0x20E3}


def find(name):
    for root in FONT_DIRS:
        for path in root.rglob(name):
            return path
    sys.exit(f"page_fonts: no {name} in {', '.join(map(str, FONT_DIRS))} (scripts/web installs them)")


def used_code_points(root):
    points = set(SEQUENCE_PARTS)
    for pattern in TEXT_GLOBS:
        for path in root.glob(pattern):
            points.update(ord(c) for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
    # Digits, '#' and '*' start keycap sequences.
    points.update(range(0x30, 0x3A))
    points.update({0x23, 0x2A})
    return points


def cut(source, target, points):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(str(source), options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=sorted(points))
    cutter.subset(font)
    subset.save_font(font, str(target), options)


def main():
    # Tables it cannot cut (a font tool's own notes) are dropped, which is what the page wants.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    out, root = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    used = used_code_points(root)
    for name in WHOLE:
        shutil.copyfile(find(name), out / name)
    fallback = used | {p for low, high in FALLBACK_RANGES for p in range(low, high + 1)}
    for name in FALLBACK:
        cut(find(name), out / name, fallback)
    cut(find(EMOJI), out / EMOJI, used)


if __name__ == "__main__":
    main()
