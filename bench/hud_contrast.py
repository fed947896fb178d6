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
import struct
import sys
import zlib

PANEL = (236, 241, 255, 210)
# The display's two text colours: every text of it, and a player's chat line in the log.
TEXTS = {"display text (56,56,56)": (56, 56, 56), "chat line (20,70,160)": (20, 70, 160)}
# The display's own places on the 1024 x 768 screen (panels and what they hold).
HUD = [(0, 0, 520, 100), (700, 0, 1024, 290), (0, 630, 330, 768), (300, 740, 1024, 768)]


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height, ctype = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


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
