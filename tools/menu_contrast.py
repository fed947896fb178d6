#!/usr/bin/env python3
"""Text contrast on the menu's pages, measured on their rendered frames (docs/screens/menu-*.png).

Every row a text of the page stands in, as the page's state dump places them (its items 20
pixels apart round the selected one at y = 364, the page's line at 700 when it has one, the title
at 748, and the message log's last lines above the picture), is looked at: its darkest pixels (the glyphs' cores: the darkest 3 % of the row) against
the lighter ones behind them (those above the midpoint between the two; their darkest 5 % taken,
so the worst of the background counts). Contrast is the WCAG ratio of relative luminances,
(L1 + 0.05) / (L2 + 0.05). Prints the lowest ratio of each kind of text on each page.

Usage: menu_contrast.py PNG JSON [PNG JSON...]  (each frame with the state dump made with it)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_read import read_png  # noqa: E402


def channel(v):
    v /= 255
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def luminance(r, g, b):
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def band_ratio(img, x0, x1, y0, y1):
    width, height, ch, rows = img
    lum = sorted(luminance(*rows[y][x * ch:x * ch + 3]) for y in range(max(y0, 0), min(y1, height))
                 for x in range(max(x0, 0), min(x1, width)))
    if not lum:
        return None
    dark = lum[:max(1, len(lum) * 3 // 100)]
    text = sum(dark) / len(dark)
    if lum[-1] - text < 0.1:  # nothing drawn on it that stands out: no text here
        return None
    middle = (text + lum[-1]) / 2
    light = [v for v in lum if v > middle]
    bg = light[len(light) * 5 // 100]
    return (max(bg, text) + 0.05) / (min(bg, text) + 0.05)


def main(args):
    import json
    worst_all = {}
    for path, dump in zip(args[0::2], args[1::2]):
        img = read_png(path)
        menu = json.load(open(dump))["Menu"]
        ys = [364 + 20 * (k - menu["Selected"]) for k in range(1, len(menu["Items"]) + 1)]
        log = [line for line in json.load(open(dump))["Console"]["Log"]][-6:]
        # The box a centred text of n characters stands in (the bold font's letters are about
        # 6 pixels wide): its glyphs and the backing right round them, not the frame's lines.
        def centred(text, y):
            half = int(len(text) * 3.2) + 4
            return band_ratio(img, 512 - half, 512 + half, y, y + 12)
        title = json.load(open(dump)).get("TitleLine", "Vorlax v1.0   Programming & Gfx : the Vorlax team")
        kinds = {
            "items": [centred(t, y) for t, y in zip(menu["Items"], ys) if 135 <= y <= 690],
            "page line": [centred(menu["Message"], 700)] if menu["Message"] else [],
            "title": [centred(title, 748)],
            "log": [band_ratio(img, 10, 10 + int(len(line) * 5.5), 5 + 15 * i, 17 + 15 * i)
                    for i, line in enumerate(log) if line],
        }
        figures = []
        for kind, ratios in kinds.items():
            found = [r for r in ratios if r is not None]
            if found:
                figures.append(f"{kind} {min(found):.1f}:1")
                worst_all[kind] = min(worst_all.get(kind, 99), min(found))
        print(f"{path.split('/')[-1]}: " + ", ".join(figures))
    print("lowest: " + ", ".join(f"{k} {v:.1f}:1" for k, v in worst_all.items()))


if __name__ == "__main__":
    main(sys.argv[1:])
