#!/usr/bin/env python3
"""The failures a player can act on, from the command line: each says what is wrong and where, on
standard error, with its exit status.
  - a window with no display: DISPLAY and WAYLAND_DISPLAY unset, or DISPLAY naming a display that
    does not exist (status 1); SDL_VIDEODRIVER naming a driver is obeyed instead;
  - a picture missing or cut short (status 1, the file named);
  - no data folder anywhere: the start and --paths name the folders looked in (status 1);
  - no map at all: said on standard error and in the message log, and the game plays on;
  - an options file with NUL bytes and a data folder without music: each said once, the game
    plays on.

Usage: start_up_messages.py VORLAX_BINARY DATA_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_cli import DataCopy  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])
# Neither a window system nor a chosen driver: each test adds what it needs.
BARE = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
BARE["SDL_AUDIODRIVER"] = "dummy"


def run(args, cwd, env=None, script="", binary=BIN):
    return subprocess.run([binary, *args], input=script.encode(), cwd=cwd, capture_output=True,
                          timeout=120, env=env or BARE)


def lines(stderr):
    return [line for line in stderr.decode().splitlines() if line.strip()]


class Folder(DataCopy):
    """A working folder with a copy of the game's Data folder, or (data=False) an empty one."""

    def __init__(self, data=True):
        self.data = data

    def __enter__(self):
        if self.data:
            return super().__enter__()
        self.dir = tempfile.mkdtemp(prefix="vorlax-messages-")
        return self


def unused_display():
    """An X display number nothing serves (no socket, no lock file)."""
    for n in range(170, 400):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise unittest.SkipTest("every display number from 170 to 399 is taken")


class NoDisplay(unittest.TestCase):
    def test_a_window_without_a_display_ends_with_status_1(self):
        display = unused_display()
        cases = [
            ({}, "vorlax: No display: DISPLAY and WAYLAND_DISPLAY are not set"),
            ({"DISPLAY": ""}, "vorlax: No display: DISPLAY and WAYLAND_DISPLAY are not set"),
            ({"DISPLAY": display}, f"vorlax: No display: cannot open DISPLAY={display} ("),
            ({"WAYLAND_DISPLAY": "vorlax-no-such-wayland"},
             "vorlax: No display: cannot open WAYLAND_DISPLAY=vorlax-no-such-wayland ("),
        ]
        with Folder() as f:
            for extra, message in cases:
                for args in (["--windowed"], []):
                    with self.subTest(env=extra, args=args):
                        r = run(args, f.dir, dict(BARE, **extra))
                        self.assertEqual(r.returncode, 1, r.stderr.decode())
                        # (The Wayland library may say something of its own first.)
                        said = [line for line in lines(r.stderr) if line.startswith("vorlax:")]
                        self.assertEqual(len(said), 1, r.stderr.decode())
                        self.assertTrue(said[0].startswith(message), r.stderr.decode())
                        self.assertEqual(r.stdout, b"")

    def test_a_driver_asked_for_is_used(self):
        # Offscreen, asked for by name, draws its frames nowhere: the measured run ends by itself.
        with Folder() as f:
            r = run(["--windowed", "--no-sound", "--measure", "1"], f.dir, dict(BARE, SDL_VIDEODRIVER="offscreen"))
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertNotIn(b"No display", r.stderr)
            self.assertIn(b"first-frame", r.stdout)


class DataFiles(unittest.TestCase):
    def start(self, folder, script="tick 3\ndump\n"):
        return run(["--headless", "--seed", "3"], folder.dir, script=script)

    def test_a_missing_or_damaged_picture_stops_the_start_naming_it(self):
        def remove(path):
            os.remove(path)

        def cut_short(path):
            with open(path, "r+b") as f:
                f.truncate(os.path.getsize(path) // 2)

        cases = [(remove, "Soldier.tga", "File not found"),
                 (cut_short, "MenuBG.tga", "Data is damaged or of an unknown format")]
        for damage, name, why in cases:
            with self.subTest(damage.__name__), Folder() as f:
                damage(f.path("Gfx", name))
                r = self.start(f)
                self.assertEqual(r.returncode, 1, r.stderr.decode())
                self.assertEqual(lines(r.stderr), [f"Initialization error: {why}: Data/Gfx/{name}"])
                self.assertEqual(r.stdout, b"")

    def test_no_data_folder_names_the_folders_looked_in(self):
        # The program alone in a folder of its own, run from a folder without Data: nowhere to find it.
        with Folder(data=False) as f:
            programs = os.path.join(f.dir, "games")
            os.mkdir(programs)
            alone = os.path.join(programs, "vorlax")
            shutil.copy2(BIN, alone)
            work = os.path.join(f.dir, "work")
            os.mkdir(work)
            looked = (f"none of {work}/Data, {programs}/Data or {f.dir}/share/games/vorlax holds Fonts.vtd")
            r = run(["--headless"], work, script="tick 1\n", binary=alone)
            self.assertEqual(r.returncode, 1, r.stderr.decode())
            self.assertEqual(lines(r.stderr),
                             [f"VTDb error: File not found: Data/Fonts.vtd (no data folder: {looked})"])
            r = run(["--paths"], work, binary=alone)
            self.assertEqual(r.returncode, 1, r.stderr.decode())
            self.assertEqual(lines(r.stderr), [f"vorlax: no data folder: {looked}"])
            self.assertEqual(r.stdout, b"")
            self.assertEqual(os.listdir(work), [], "nothing was created")

    def test_no_map_is_said_and_the_game_plays_on(self):
        with Folder() as f:
            shutil.rmtree(f.path("Maps"))
            os.mkdir(f.path("Maps"))
            r = self.start(f)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(lines(r.stderr), ["No maps: no .map file in Data/Maps"])
            state = json.loads(r.stdout)
            self.assertIn("No maps: the map list is empty", state["Console"]["Log"])

    def test_an_options_file_with_nul_bytes_is_said_once(self):
        with Folder() as f:
            with open(f.path("Options.txt"), "wb") as out:
                out.write(b"[Options]\nYourNick=Nul\0Nick\n[Sound]\nMusicVolume=50\n")
            r = self.start(f, "tick 40\nexec binds\ndump\n")
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(lines(r.stderr), ["Options: cannot use Data/Options.txt: it cannot be read or is not "
                                               "text (a NUL byte, UTF-16); playing with the default options"])
            self.assertEqual(json.loads(r.stdout)["Soldiers"][0]["Name"], "YourNick")

    def test_missing_music_is_said_once(self):
        for driver in ("dummy", ""):  # the real mixer on SDL's dummy driver, and the silent stand-in
            with self.subTest(driver=driver or "none"), Folder() as f:
                shutil.rmtree(f.path("Music"))
                env = dict(BARE, SDL_AUDIODRIVER=driver)
                r = run(["--headless", "--seed", "3"], f.dir, env, "tick 100\ndump\n")
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                self.assertEqual(lines(r.stderr), ["Music: no tracks (*.mp3) in Data/Music; playing without music"])
                r = run(["--headless", "--seed", "3", "--no-sound"], f.dir, env, "tick 10\n")
                self.assertEqual(lines(r.stderr), [], "without sound there is no music to miss")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
