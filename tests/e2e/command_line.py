#!/usr/bin/env python3
"""The command lines both programs refuse, each with its message and exit status, and where the game
finds its Data folder: the working directory's, else the one beside the executable.

Usage: command_line.py VORLAX_BINARY VORLAX_SETUP_BINARY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN = os.path.abspath(sys.argv[1])
SETUP = os.path.abspath(sys.argv[2])
ENV = dict(os.environ, SDL_AUDIODRIVER="dummy")


def run(program, args, cwd, script=""):
    return subprocess.run([program, *args], input=script.encode(), cwd=cwd, capture_output=True,
                          timeout=120, env=ENV)


class Refusals(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlax-cli-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def check(self, program, rows):
        for args, status, message in rows:
            with self.subTest(args=" ".join(args)):
                r = run(program, args, self.dir)
                self.assertEqual(r.returncode, status, r.stderr.decode())
                self.assertIn(message, r.stderr.decode())
                self.assertEqual(r.stdout, b"", "a refusal writes nothing on standard output")
        self.assertEqual(os.listdir(self.dir), [], "a refused command line writes no file")

    def test_the_game_refuses(self):
        slow = [(["--fps-cap", str(n)], 2, f"--fps-cap {n} is too slow") for n in range(1, 5)]
        missing_script = os.path.join(self.dir, "no-such-script.txt")
        missing_replay = os.path.join(self.dir, "no-such.vrp")
        self.check(BIN, slow + [
            (["--fps-cap"], 2, "--fps-cap needs a number"),
            (["--fps-cap", "sixty"], 2, "--fps-cap needs a whole number from 0 to"),
            (["--fps-cap", "-1"], 2, "--fps-cap needs a whole number from 0 to"),
            (["--measure", "0"], 2, "--measure needs a whole number from 1 to 3600, not '0'"),
            (["--headless", "--seed", "-1"], 2, "--seed needs a non-negative whole number, not '-1'"),
            (["--headless", "--seed", "12x"], 2, "--seed needs a non-negative whole number, not '12x'"),
            (["--headless", "--seed", "99999999999999999999999"], 2, "--seed needs a non-negative whole number"),
            (["--headless", "--seed"], 2, "--seed needs a number"),
            (["--seed", "3"], 2, "--seed and --script go with --headless"),
            (["--headless", "--script", missing_script], 2, f"cannot read script '{missing_script}'"),
            (["--headless", "--fps-cap", "30"], 2, "--fps-cap and --measure go without --headless"),
            (["--headless", "--record", "a.vrp", "--replay", "b.vrp"], 2, "--record and --replay cannot go together"),
            (["--headless", "--replay", missing_replay, "--seed", "3"], 2, "a replay brings its own seed"),
            (["--verify"], 2, "--verify goes with --headless --replay FILE"),
            (["--headless", "--verify"], 2, "--verify goes with --headless --replay FILE"),
            (["--replay", missing_replay, "--verify"], 2, "--verify goes with --headless --replay FILE"),
            (["--headless", "--replay", missing_replay], 2, missing_replay),
            (["--headless", "--record", os.path.join(self.dir, "no-such-folder", "run.vrp")], 3,
             "cannot write replay"),
            (["--host", "--connect", "10.0.0.1"], 2, "--host and --connect cannot go together"),
            (["--port", "5000"], 2, "--port and --dedicated go with --host"),
            (["--headless", "--dedicated"], 2, "--port and --dedicated go with --host"),
            (["--host", "--dedicated"], 2, "--dedicated goes with --headless"),
            (["--host", "--port", "0"], 2, "--port needs a whole number from 1 to 65535, not '0'"),
            (["--host", "--port", "65536"], 2, "--port needs a whole number from 1 to 65535"),
            (["--connect"], 2, "--connect needs an address"),
            (["--headless", "--host", "--replay", missing_replay], 2, "--replay cannot go with --host or --connect"),
            (["--bogus"], 2, "unknown option '--bogus'"),
            (["-x"], 2, "unknown option '-x'"),
        ])

    def test_the_setup_dialog_refuses(self):
        # It takes no arguments: anything but --help is refused with the usage, before any window.
        self.check(SETUP, [
            (["--bogus"], 2, "Usage: vorlax-setup"),
            (["Options.txt"], 2, "Usage: vorlax-setup"),
        ])
        shown = run(SETUP, ["--help"], self.dir)
        self.assertEqual(shown.returncode, 0, shown.stderr.decode())
        self.assertIn(b"Usage: vorlax-setup", shown.stdout)
        self.assertEqual(shown.stderr, b"")


class DataFolder(unittest.TestCase):
    """The game's own Data folder beside the executable serves when the working directory has none;
    a working directory with a Data folder of its own is read first."""

    def test_beside_the_executable_when_the_working_directory_has_none(self):
        beside = os.path.join(os.path.dirname(BIN), "Data")
        self.assertTrue(os.path.isdir(beside), "the build puts Data beside the game")
        with tempfile.TemporaryDirectory(prefix="vorlax-cwd-") as cwd:
            r = run(BIN, ["--headless", "--seed", "1"], cwd, "dump\n")
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            dump = json.loads(r.stdout)
            self.assertIn("Map: default", dump["Console"]["Log"])
            self.assertTrue(any(name for name in dump["Menu"]["Maps"]), "the maps beside the game are listed")
            self.assertEqual(os.listdir(cwd), [], "nothing is written into the working directory")

    def test_the_working_directorys_own_folder_comes_first(self):
        beside = os.path.join(os.path.dirname(BIN), "Data")
        with tempfile.TemporaryDirectory(prefix="vorlax-cwd-") as cwd:
            shutil.copytree(beside, os.path.join(cwd, "Data"), ignore=shutil.ignore_patterns("Music", "Sounds"))
            with open(os.path.join(cwd, "Data", "Options.txt"), "w") as f:
                f.write("[Options]\nYourNick=Working\n")
            r = run(BIN, ["--headless", "--seed", "1"], cwd, "dump\n")
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(json.loads(r.stdout)["Soldiers"][0]["Name"], "Working")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
