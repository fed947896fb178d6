#!/usr/bin/env python3
"""End to end: headless renders between two ticks. A player falls alone on a flat map (nothing
appears, jumps or changes its picture); with the heads-up display left out (rows 100 to 619), the
world drawn at fraction 0 is the previous tick's frame pixel for pixel, fraction 1 is the plain
render, and fraction 0.5 lies between them, unlike either.

Usage: render_between_ticks.py VORLAX_BINARY DATA_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png_read import read_png  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])
MAKE_MAPS = os.path.join(os.path.dirname(BIN), "make_maps")
ROWS = (100, 620)  # the world, without the message log above and the status block below


def world(path):
    return read_png(path)[3][ROWS[0]:ROWS[1]]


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
