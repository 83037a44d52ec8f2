#!/usr/bin/env python3
"""Writes the home-screen icon of the web build (icon.svg) from the game's
own sprites: the player's castle on the grass under the sky, with the
player's first soldier in front. Usage: make_icon.py SPRITE_DIR OUT.svg

The sprites are inlined (their inner elements in a group placed and
scaled), so the icon is one file any SVG reader draws.
"""
import re
import sys


def inner(path):
    text = open(path).read()
    view = re.search(r'viewBox="([\d.\s-]+)"', text).group(1).split()
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    return [float(v) for v in view], body


def placed(path, x, y, size):
    """The sprite scaled to fit a size x size square at (x, y), feet down."""
    (vx, vy, vw, vh), body = inner(path)
    scale = size / max(vw, vh)
    dx = x + (size - vw * scale) / 2 - vx * scale
    dy = y + (size - vh * scale) - vy * scale
    return f'<g transform="translate({dx:.2f} {dy:.2f}) scale({scale:.4f})">{body}</g>'


def main():
    sprites, out = sys.argv[1], sys.argv[2]
    parts = [
        '<rect width="512" height="512" fill="#8fd3ff"/>',
        '<rect y="360" width="512" height="152" fill="#7a5a3a"/>',
        '<rect y="360" width="512" height="34" fill="#5fb14a"/>',
        placed(f"{sprites}/base_middleages.svg", 56, 70, 330),
        placed(f"{sprites}/unit_unit1_player_middleages.svg", 300, 220, 190),
    ]
    with open(out, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
                + "\n".join(parts) + "\n</svg>\n")


if __name__ == "__main__":
    main()
