#!/usr/bin/python3
"""Draws the page's home-screen icons (site/icon-192.png, site/icon-512.png): a question mark on
a golden disc, inside the safe circle that phones crop a maskable icon to.

    make_icons.py SITE_SOURCES
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"


def icon(size):
    scale = 4  # drawn large, then shrunk, for smooth edges
    s = size * scale
    image = Image.new("RGB", (s, s), "#1b1a2e")
    draw = ImageDraw.Draw(image)
    r = s * 0.30
    draw.ellipse([s / 2 - r, s / 2 - r, s / 2 + r, s / 2 + r], fill="#f2b84b")
    font = ImageFont.truetype(FONT, int(s * 0.42))
    draw.text((s / 2, s / 2 + s * 0.01), "?", font=font, fill="#1b1a2e", anchor="mm")
    return image.resize((size, size), Image.LANCZOS)


def main():
    out = pathlib.Path(sys.argv[1])
    for size in (192, 512):
        icon(size).save(out / f"icon-{size}.png", optimize=True)


if __name__ == "__main__":
    main()
