#!/usr/bin/env python3
"""A long replay recorded by one build of the game verifies in another (say GCC's and Clang's), and
the other way round: peers of a net game may run different builds, and every tick must come out the
same bit for bit. The game recorded is an eight-soldier fight of a few thousand ticks on the arena,
the player walking, jumping and firing by a fixed pattern. When a replay does not verify, the two
builds' digest logs name the first stretch of 35 ticks where they part.

Usage: cross_verify.py VORLAX_A VORLAX_B DATA_DIR
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN_A = os.path.abspath(sys.argv[1])
BIN_B = os.path.abspath(sys.argv[2])
DATA = os.path.abspath(sys.argv[3])

SPACE, LEFT, RIGHT, LALT = 57, 203, 205, 56


def hold(code, ticks):
    return f"down {code}\ntick {ticks}\nup {code}\ntick 1\n"


def fight_script():
    """From the menu into an eight-soldier match on the arena; then 160 moves of the player: walk or
    jump for a while, often firing meanwhile. About 4,500 ticks."""
    s = hold(SPACE, 1) + "tick 6\n" + hold(RIGHT, 1) + "tick 6\n" + hold(SPACE, 1)
    s += "exec map arena.map 8\ntick 50\n"
    rnd = random.Random(5)
    for _ in range(160):
        key = rnd.choice([LEFT, RIGHT, LALT, LEFT, RIGHT])
        s += f"down {key}\ntick {rnd.randint(3, 30)}\n"
        if rnd.random() < 0.6:
            s += f"down {SPACE}\ntick {rnd.randint(1, 10)}\nup {SPACE}\n"
        s += f"up {key}\ntick {rnd.randint(1, 15)}\n"
    return s


def run(binary, cwd, *args, script=""):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.run([binary, "--headless", *args], input=script.encode(), cwd=cwd,
                          capture_output=True, timeout=600, env=env)


def read_lines(path):
    with open(path, encoding="ascii") as f:
        return f.read().splitlines()


def first_difference(a, b):
    for line_a, line_b in zip(a, b):
        if line_a != line_b:
            return f"first differing digest-log line: {line_a!r} against {line_b!r}"
    return f"the logs agree over their {min(len(a), len(b))} shared lines ({len(a)} and {len(b)} lines)"


class CrossVerify(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlax-cross-")
        shutil.copytree(DATA, os.path.join(self.dir, "Data"))
        self.addCleanup(shutil.rmtree, self.dir, True)

    def test_a_long_fight_recorded_by_either_build_verifies_in_the_other(self):
        for recorder, checker in ((BIN_A, BIN_B), (BIN_B, BIN_A)):
            with self.subTest(recorder=recorder, checker=checker):
                replay, recorded, played = (os.path.join(self.dir, n) for n in ("fight.vrp", "r.log", "p.log"))
                r = run(recorder, self.dir, "--seed", "20261215", "--record", replay, "--digest-log", recorded,
                        script=fight_script())
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                lines = read_lines(recorded)
                # A fight of thousands of ticks, not a short walk.
                self.assertGreater(len(lines) * 35, 4000)
                v = run(checker, self.dir, "--replay", replay, "--verify", "--digest-log", played)
                if v.returncode != 0:
                    self.fail(f"{checker} does not verify the replay of {recorder} (status {v.returncode}): "
                              f"{v.stderr.decode().strip()}; "
                              f"{first_difference(lines, read_lines(played))}")
                self.assertIn(b"all digests match", v.stderr + v.stdout)
                self.assertEqual(read_lines(played), lines)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
