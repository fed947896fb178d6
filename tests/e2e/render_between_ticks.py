#!/usr/bin/env python3
"""End to end: headless renders between two ticks. A player falls alone on a flat map (nothing
appears, jumps or changes its picture); with the heads-up display left out (rows 100 to 619), the
world drawn at fraction 0 is the previous tick's frame pixel for pixel, fraction 1 is the plain
render, and fraction 0.5 lies between them, unlike either.

Usage: render_between_ticks.py VORLAX_BINARY DATA_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])
MAKE_MAPS = os.path.join(os.path.dirname(BIN), "make_maps")
ROWS = (100, 620)  # the world, without the message log above and the status block below


def png_rows(path):
    """The RGB(A) rows of an 8-bit, non-interlaced PNG as byte strings."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    i, idat = 8, b""
    while i < len(data):
        n, kind = struct.unpack(">I4s", data[i:i + 8])
        chunk = data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            w, h, _, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
    bpp = {6: 4, 2: 3}[colour]
    raw, stride, rows, prev, p = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp), 0
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return rows


def world(path):
    return png_rows(path)[ROWS[0]:ROWS[1]]


def flat_map_text():
    rows = []
    for y in range(1, 97):
        rows.append("".join("#" if y == 60 or x in (1, 128) else "R" if (y, x) == (50, 60) else "."
                            for x in range(1, 129)))
    return "\n".join(rows) + "\n"


class RenderBetweenTicks(unittest.TestCase):
    def test_fraction_zero_is_the_previous_tick_and_one_the_current(self):
        with tempfile.TemporaryDirectory() as tmp:
            shutil.copytree(DATA, os.path.join(tmp, "Data"), symlinks=True)
            text = os.path.join(tmp, "flat.txt")
            with open(text, "w") as f:
                f.write(flat_map_text())
            subprocess.run([MAKE_MAPS, text, os.path.join(tmp, "Data", "Maps", "flat.map")], check=True)
            out = lambda name: os.path.join(tmp, name)
            script = "".join(f"down {k}\ntick 1\nup {k}\ntick 6\n" for k in (57, 205, 57))
            # Spawned, then lifted 200 px into the air: the player falls (no walking frames).
            script += "exec map flat.map 1\ntick 60\nexec setpos 1 960 600\ntick 8\n"
            script += f"render {out('before.png')}\ntick 1\n"
            script += f"render {out('zero.png')} 0\nrender {out('half.png')} 0.5\n"
            script += f"render {out('one.png')} 1\nrender {out('plain.png')}\ndump\n"
            r = subprocess.run([BIN, "--headless", "--no-sound", "--seed", "7"], input=script.encode(), cwd=tmp,
                               capture_output=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            before, zero, half, one, plain = (world(out(n)) for n in
                                              ("before.png", "zero.png", "half.png", "one.png", "plain.png"))
            self.assertEqual(zero, before)
            self.assertEqual(one, plain)
            self.assertNotEqual(before, one)  # the player fell between the two ticks
            self.assertNotEqual(half, before)
            self.assertNotEqual(half, one)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
