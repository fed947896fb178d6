#!/usr/bin/env python3
"""End-to-end checks of the game's sound through the headless runner: on SDL's "disk" audio driver
the raw output proves that an effect or the music really played, and stays silent when nothing
did; runs where no audio device opens (or --no-sound) play on with at most one line said; a seeded
run stays reproducible with music on.

Usage: sound_cli.py VORLAX_BINARY DATA_DIR [CLASS.test_case...]
"""
import array
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_cli import MENU_START, dumps, hold  # noqa: E402  (the same program, the same dumps)

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])

SPACE, LEFT, RIGHT, UP, DOWN, KEY_S = 57, 203, 205, 200, 208, 31


# From the menu into a match with one bot, then 50 ticks until the soldiers have spawned.
START_MATCH = MENU_START + "tick 50\n"


class Run:
    """A working directory with a private copy of Data; music can be left out."""

    def __init__(self, music=True):
        self.dir = tempfile.mkdtemp(prefix="vorlax-sound-")
        shutil.copytree(DATA, os.path.join(self.dir, "Data"))
        music_dir = os.path.join(self.dir, "Data", "Music")
        if not music:
            shutil.rmtree(music_dir, ignore_errors=True)
            os.makedirs(music_dir)
        self.raw = os.path.join(self.dir, "out.raw")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run(self, script, driver="disk", *args):
        env = dict(os.environ, SDL_DISKAUDIOFILE=self.raw, ASAN_OPTIONS="detect_leaks=0")
        if driver is None:
            env.pop("SDL_AUDIODRIVER", None)
        else:
            env["SDL_AUDIODRIVER"] = driver
        return subprocess.run([BIN, "--headless", "--seed", "7", *args], input=script.encode(), cwd=self.dir,
                              capture_output=True, timeout=120, env=env)

    def run_until_played(self, script, grow=176400):
        """Runs the script and a dump, then lets the audio device write `grow` more bytes of output
        (a second of 44.1 kHz 16-bit stereo) before the script ends: the sound started by the script
        has then been played. Waits for the bytes, not for a time; 60 s without them fails.
        Gives the exit status, the dump and standard error."""
        env = dict(os.environ, SDL_DISKAUDIOFILE=self.raw, ASAN_OPTIONS="detect_leaks=0", SDL_AUDIODRIVER="disk")
        err_path = os.path.join(self.dir, "stderr.txt")
        with open(err_path, "wb") as err:
            p = subprocess.Popen([BIN, "--headless", "--seed", "7"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=err, cwd=self.dir, env=env)
            try:
                p.stdin.write((script + "dump\n").encode())
                p.stdin.flush()
                lines = []
                while not lines or lines[-1] != b"}\n":  # the dump ends with its closing brace alone
                    line = p.stdout.readline()
                    if not line:
                        raise AssertionError("the run ended before its dump")
                    lines.append(line)
                state = json.loads(b"".join(lines))
                size = lambda: os.path.getsize(self.raw) if os.path.exists(self.raw) else 0
                goal = size() + grow
                deadline = time.monotonic() + 60
                while size() < goal:
                    if time.monotonic() > deadline:
                        raise AssertionError(f"the audio device wrote {size()} of {goal} bytes in 60 s")
                    time.sleep(0.02)
                p.communicate(timeout=60)
            finally:
                if p.poll() is None:
                    p.kill()
                    p.wait()
        with open(err_path, "rb") as f:
            return p.returncode, state, f.read()

    def loudest(self):
        """The largest sample in the raw output (signed 16-bit), 0 for silence."""
        with open(self.raw, "rb") as f:
            data = f.read()
        samples = array.array("h")
        samples.frombytes(data[:len(data) // 2 * 2])
        if not samples:
            raise AssertionError("the audio device wrote nothing")
        return max(abs(s) for s in samples)


def disk_lines(stderr):
    """Standard error without SDL's own notice that it writes to a file."""
    return [line for line in stderr.decode().splitlines() if line.strip() and not line.startswith("CRITICAL:")]


class DiskDriver(unittest.TestCase):
    def test_a_shot_is_heard_and_a_quiet_match_is_silent(self):
        # The player alone in a match (no bot to shoot or die), with no music: a pistol shot
        # (slot 5) is the one thing that can sound.
        alone = hold(SPACE, 1) + "tick 6\n"
        # up past the bots' level to the soldier count, down to 1, back to "Start Game"
        for key in (UP, UP, LEFT, DOWN, DOWN):
            alone += hold(key, 1) + "tick 6\n"
        alone += hold(SPACE, 1) + "tick 50\n"
        loud = alone + hold(SPACE, 1)
        quiet = alone + "tick 2\n"
        for script, heard in ((loud, True), (quiet, False)):
            with Run(music=False) as r:
                status, state, stderr = r.run_until_played(script)
                self.assertEqual(status, 0, stderr.decode())
                self.assertEqual(state["MusicTrack"], "")
                # The one thing said: that there is no music to play.
                self.assertEqual(disk_lines(stderr),
                                 ["Music: no tracks (*.mp3) in Data/Music; playing without music"])
                self.assertFalse(state["Soldiers"][0]["Dead"])
                self.assertEqual([s["Active"] for s in state["Soldiers"]], [True] + [False] * 7)
                if heard:
                    self.assertEqual(state["SoundsPlayed"], [5])
                    self.assertGreater(r.loudest(), 3000)
                else:
                    self.assertEqual(state["SoundsPlayed"], [])
                    self.assertEqual(r.loudest(), 0)

    def test_the_menu_plays_music(self):
        with Run() as r:
            status, state, stderr = r.run_until_played("tick 3\n")
            self.assertEqual(status, 0, stderr.decode())
            self.assertIn(state["MusicTrack"], [n for n in state["MusicFiles"] if n])
            self.assertTrue(state["MusicTrack"].endswith(".mp3"))
            self.assertGreater(r.loudest(), 3000)

    def test_no_sound_opens_no_device(self):
        with Run() as r:
            p = r.run("tick 3\nwait 100\ndump\n", "disk", "--no-sound")
            self.assertEqual(p.returncode, 0, p.stderr.decode())
            (state,) = dumps(p.stdout)
            self.assertEqual(state["MusicTrack"], "")
            self.assertEqual(state["MusicFiles"][:2], ["Nightshift.mp3", "Overdrive.mp3"])
            self.assertFalse(os.path.exists(r.raw))
            self.assertEqual(p.stderr.decode(), "")


class NoDevice(unittest.TestCase):
    def test_a_match_plays_on_silent_with_one_line_said(self):
        script = START_MATCH + hold(KEY_S, 1) + "tick 100\ndump\nexec quit\n"
        with Run() as r:
            p = r.run(script, "no-such-driver")
            self.assertEqual(p.returncode, 0, p.stderr.decode())
            (state,) = dumps(p.stdout)
            lines = p.stderr.decode().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith("Sound: cannot open the audio device"), lines[0])
            self.assertTrue(state["Soldiers"][0]["Dead"])
            self.assertIn(1, state["SoundsPlayed"])
            self.assertEqual(state["MusicTrack"], "")


class Reproducible(unittest.TestCase):
    def test_two_seeded_runs_with_music_agree(self):
        script = START_MATCH + "tick 200\nwait 50\ntick 100\ndump\n"
        results = []
        for _ in range(2):
            with Run() as r:
                p = r.run(script, "dummy")
                self.assertEqual(p.returncode, 0, p.stderr.decode())
                results.append(p.stdout)
        self.assertEqual(results[0], results[1])
        self.assertNotEqual(dumps(results[0])[0]["MusicTrack"], "")


class Script(unittest.TestCase):
    def test_wait_needs_a_duration(self):
        for line in ("wait", "wait -5", "wait soon", "wait 1 2"):
            with self.subTest(line=line):
                with Run(music=False) as r:
                    p = r.run(line + "\n", "dummy")
                    self.assertEqual(p.returncode, 2)
                    self.assertIn("script line 1", p.stderr.decode())


class NoVariable(unittest.TestCase):
    def test_headless_opens_no_device_and_dumps_what_the_dummy_driver_does(self):
        # Without SDL_AUDIODRIVER nothing is opened (the disk driver would write its file), and a
        # match with shots, deaths and music dumps exactly what a run on the dummy driver dumps.
        script = START_MATCH + hold(KEY_S, 1) + "tick 100\ndump\n"
        results = {}
        for driver in (None, "dummy"):
            with Run() as r:
                p = r.run(script, driver)
                self.assertEqual(p.returncode, 0, p.stderr.decode())
                self.assertEqual(p.stderr.decode(), "")
                self.assertFalse(os.path.exists(r.raw))
                results[driver] = p.stdout
        (state,) = dumps(results[None])
        self.assertIn(1, state["SoundsPlayed"])
        self.assertTrue(state["MusicTrack"].endswith(".mp3"))
        self.assertEqual(results[None], results["dummy"])


class Levels(unittest.TestCase):
    def samples(self, r):
        with open(r.raw, "rb") as f:
            data = f.read()
        out = array.array("h")
        out.frombytes(data[:len(data) // 2 * 2])
        return out

    def test_music_at_0_leaves_the_menu_in_digital_silence(self):
        with Run() as r:
            p = r.run("tick 3\nwait 500\nexec volume music 0\nwait 1000\ndump\n")
            self.assertEqual(p.returncode, 0, p.stderr.decode())
            (state,) = dumps(p.stdout)
            self.assertEqual(state["Volume"], {"Effects": 100, "Music": 0})
            self.assertTrue(state["MusicTrack"].endswith(".mp3"))
            self.assertEqual(state["Console"]["Log"][-1], "Music volume set to 0%")
            samples = self.samples(r)
            half_second = 44100  # stereo samples
            self.assertGreater(max(abs(s) for s in samples[:half_second]), 3000)  # the music played
            self.assertEqual(max(abs(s) for s in samples[-half_second:]), 0)
            with open(os.path.join(r.dir, "Data", "Options.txt"), "rb") as f:
                self.assertTrue(f.read().endswith(b"[Sound]\nMusicVolume=0\n"))

    def test_a_firefight_at_the_default_levels_never_clips(self):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
        from measure_mix import firefight_script  # the same firefight the defaults were chosen by
        with Run() as r:
            p = r.run(firefight_script(10))
            self.assertEqual(p.returncode, 0, p.stderr.decode())
            (state,) = dumps(p.stdout)
            self.assertEqual(state["Volume"], {"Effects": 100, "Music": 30})
            self.assertGreater(state["SoundsPlayed"].count(2), 0)  # explosions
            self.assertGreater(len(state["SoundsPlayed"]), 30)
            samples = self.samples(r)
            self.assertGreater(len(samples), 2 * 44100 * 9)
            self.assertLess(max(samples), 32767)
            self.assertGreater(min(samples), -32768)


if __name__ == "__main__":
    # Cases named after the binary and the data folder run alone; none named, all of them.
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
