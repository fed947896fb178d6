#!/usr/bin/env python3
"""The contrast of every text of the heads-up display over what the shipped maps draw behind it.

Reads frames rendered by the headless runner (`render FILE.png`) on each map and takes, per map,
every colour the world drew anywhere on screen outside the display's own places: as the camera
moves, any of it can come to lie behind any panel. Each text colour is measured against the panel
laid over each of those colours (the panel's blend, channel by channel, as the renderer does it),
and the former grey against the colours themselves; the lowest figure is the worst case of that
text over that map, given with the colour behind it.

    bench/hud_contrast.py MAP=FRAME.png[,FRAME.png...] ...
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from png_read import read_png  # noqa: E402

PANEL = (236, 241, 255, 210)
# The display's two text colours: every text of it, and a player's chat line in the log.
TEXTS = {"display text (56,56,56)": (56, 56, 56), "chat line (20,70,160)": (20, 70, 160)}
# The display's own places on the 1024 x 768 screen (panels and what they hold).
HUD = [(0, 0, 520, 100), (700, 0, 1024, 290), (0, 630, 330, 768), (300, 740, 1024, 768)]


def lin(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lum(rgb):
    return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2])


def contrast(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def panel_over(rgb):
    a = PANEL[3] / 255
    return tuple(PANEL[k] * a + rgb[k] * (1 - a) for k in range(3))


def main():
    for arg in sys.argv[1:]:
        name, frames = arg.split("=", 1)
        colours = set()
        for path in frames.split(","):
            w, h, bpp, rows = read_png(path)
            for y in range(h):
                row = rows[y]
                for x in range(w):
                    if not any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in HUD):
                        colours.add(bytes(row[x * bpp:x * bpp + 3]))
        figures = []
        for label, text in TEXTS.items():
            t = lum(text)
            worst = min((contrast(t, lum(panel_over(tuple(c)))), tuple(c)) for c in colours)
            figures.append("%s %.2f:1 (over %s)" % (label, worst[0], worst[1]))
        print("%s (%d colours): %s" % (name, len(colours), "; ".join(figures)))


if __name__ == "__main__":
    main()
