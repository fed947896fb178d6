#!/usr/bin/env python3
"""The installed game, as a player meets it: `cmake --install` into a staging folder (DESTDIR),
then, from an unrelated working folder that holds a Data folder of its own (without the font
archive), with HOME and the XDG variables pointing into a temporary folder:
  - `vorlax --paths` names the installed data and the player's folders;
  - the game starts headless and plays a match; SAVEMAP writes into the XDG data folder; the
    options are copied into the XDG config folder; the next start lists the saved map;
  - under Xvfb (when there is one), vorlax-setup saves the options into the same XDG file, and
    both programs' windows carry our icon and the class their desktop entries name;
  - nothing under the staged tree changed (compared file by file, so it holds when run as root).

With --installed (after the Debian packages were installed for real) the same checks run on the
programs in /usr/games and the data in /usr/share/games/vorlax instead of a staged tree.

Usage: installed_game.py BUILD_DIR | installed_game.py --installed
"""
import contextlib
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

INSTALLED = sys.argv[1] == "--installed"
BUILD = None if INSTALLED else os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
SPACE, RIGHT = 57, 205
MAP_FILE_SIZE = 344640


def hold(code):
    return f"down {code}\ntick 1\nup {code}\ntick 1\n"


def tree(root):
    """Every file and folder under root: its kind, mode, and a digest of a file's bytes."""
    out = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            digest = ""
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            out[os.path.relpath(path, root)] = (st.st_mode, st.st_size, digest)
    return out


def dumps(stdout):
    text, decoder, out, i = stdout.decode(), json.JSONDecoder(), [], 0
    while i < len(text):
        while i < len(text) and text[i].isspace():
            i += 1
        if i < len(text):
            obj, i = decoder.raw_decode(text, i)
            out.append(obj)
    return out


class Drained:
    """Reads a program's standard error as it comes, so that a chatty program never blocks on a
    full pipe, and keeps it for the failure message."""

    def __init__(self, stream):
        self.chunks, self.stream = [], stream
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        for chunk in iter(lambda: self.stream.read1(4096), b""):
            self.chunks.append(chunk)

    def text(self):
        return b"".join(self.chunks).decode(errors="replace")

    def finish(self):
        self.thread.join(timeout=10)
        self.stream.close()
        return self.text()


@contextlib.contextmanager
def running(args, cwd, env):
    """A program started with its standard error drained, killed at the end if it still runs."""
    proc = subprocess.Popen(args, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    errors = Drained(proc.stderr)
    try:
        yield proc, errors
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        errors.finish()

def start_xvfb():
    """An Xvfb server on a display it picks itself (it writes the number once it takes clients),
    so that the display used is this server's, never another that happens to answer."""
    read_end, write_end = os.pipe()
    # -noreset: otherwise the server resets when its last client leaves and drops one still connecting.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        xvfb.kill()
        xvfb.wait()
        raise RuntimeError("Xvfb reported no display")
    return xvfb, f":{number}"


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vorlax-installed-")
        if INSTALLED:
            cls.stage = "/"
            cls.watched = ["/usr/games", "/usr/share/games/vorlax"]
        else:
            cls.stage = os.path.join(cls.tmp, "stage")
            r = subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], capture_output=True,
                               env=dict(os.environ, DESTDIR=cls.stage), timeout=300)
            if r.returncode != 0:
                raise RuntimeError("cmake --install failed: " + r.stderr.decode())
            cls.watched = [cls.stage]
        cls.games = os.path.join(cls.stage, "usr", "games")
        cls.data = os.path.join(cls.stage, "usr", "share", "games", "vorlax")
        cls.before = cls.trees()
        # An unrelated working folder with a Data folder that is not the game's.
        cls.work = os.path.join(cls.tmp, "work")
        os.makedirs(os.path.join(cls.work, "Data", "Maps"))
        cls.home = os.path.join(cls.tmp, "home")
        cls.config = os.path.join(cls.tmp, "config")
        cls.share = os.path.join(cls.tmp, "share")
        os.makedirs(cls.home)
        cls.env = dict(os.environ, HOME=cls.home, XDG_CONFIG_HOME=cls.config, XDG_DATA_HOME=cls.share,
                       SDL_AUDIODRIVER="dummy")
        cls.options = os.path.join(cls.config, "vorlax", "Options.txt")
        cls.user_maps = os.path.join(cls.share, "vorlax", "Maps")

    @classmethod
    def trees(cls):
        return {root: tree(root) for root in cls.watched}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def game(self, *args, script=""):
        return subprocess.run([os.path.join(self.games, "vorlax"), *args], input=script.encode(), cwd=self.work,
                              env=self.env, capture_output=True, timeout=300)

    def test_1_paths_name_the_installed_folders(self):
        r = self.game("--paths")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout.decode(), f"data {self.data}\noptions {self.options}\n"
                                            f"maps {self.data}/Maps\nuser-maps {self.user_maps}\n")
        self.assertFalse(os.path.exists(self.config) or os.path.exists(self.share))  # created nothing

    def test_2_a_match_saves_its_map_into_the_player_folder(self):
        script = hold(SPACE) + "tick 6\n" + hold(RIGHT) + "tick 6\n" + hold(SPACE) + "tick 300\n"
        script += "exec savemap mine\ndump\n"
        r = self.game("--headless", "--seed", "5", script=script)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        (state,) = dumps(r.stdout)
        self.assertFalse(state["Menu"]["Active"])
        self.assertEqual(sum(s["Active"] for s in state["Soldiers"]), 2)
        self.assertFalse(any("annot" in line for line in state["Console"]["Log"]), state["Console"]["Log"])
        self.assertEqual(os.path.getsize(os.path.join(self.user_maps, "MINE.map")), MAP_FILE_SIZE)
        with open(self.options, "rb") as mine, open(os.path.join(self.data, "Options.txt"), "rb") as shipped:
            self.assertEqual(mine.read(), shipped.read())
        self.assertEqual(os.listdir(os.path.join(self.work, "Data", "Maps")), [])

    def test_3_the_next_start_lists_the_saved_map(self):
        r = self.game("--headless", script="dump\n")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        (state,) = dumps(r.stdout)
        maps = [m for m in state["Menu"]["Maps"] if m]
        self.assertEqual(maps, sorted(os.listdir(os.path.join(self.data, "Maps")) + ["MINE.map"]))
        # The nickname is the shipped options' one, read from the player's copy.
        self.assertEqual(state["Soldiers"][0]["Name"], "Player")

    def test_4_windows_under_xvfb(self):
        if not (shutil.which("Xvfb") and shutil.which("xdotool") and shutil.which("xprop")):
            self.skipTest("needs Xvfb, xdotool and xprop")
        xvfb, display = start_xvfb()
        env = dict(self.env, DISPLAY=display)
        try:
            self.setup_saves_into_the_xdg_file(env)
            self.game_window_has_icon_and_class(env)
        finally:
            xvfb.terminate()
            xvfb.wait()

    def wait_window(self, env, cls, proc, errors):
        """The first visible window whose instance name is cls, waiting up to 60 s for it."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", f"^{cls}$"], env=env,
                               capture_output=True)
            if r.returncode == 0 and r.stdout.split():
                return r.stdout.split()[0].decode()
            self.assertIsNone(proc.poll(), f"{cls} ended early: {errors.text()}")
            time.sleep(0.1)
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True).stdout.decode()
        self.fail(f"no window of class {cls} within 60 s\n{cls} wrote: {errors.text()}\nwindows:\n{tree}")

    def window_has_our_icon(self, env, window, cls):
        props = subprocess.run(["xprop", "-id", window, "WM_CLASS", "_NET_WM_ICON"], env=env,
                               capture_output=True).stdout.decode()
        # The instance name is the class the desktop entry names (FLTK capitalises the class part).
        self.assertIn(f'WM_CLASS(STRING) = "{cls}", ', props)
        self.assertIn("Icon (64 x 64)", props)

    def setup_saves_into_the_xdg_file(self, env):
        with running([os.path.join(self.games, "vorlax-setup")], self.work, env) as (setup, errors):
            window = self.wait_window(env, "vorlax-setup", setup, errors)
            self.window_has_our_icon(env, window, "vorlax-setup")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            time.sleep(0.2)
            subprocess.run(["xdotool", "key", "ctrl+a"], env=env)
            subprocess.run(["xdotool", "type", "--delay", "40", "Installed"], env=env)
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "Escape"], env=env)
            self.assertEqual(setup.wait(timeout=30), 0, errors.finish())
        with open(self.options, "rb") as f:
            self.assertIn(b"YourNick=Installed\n", f.read())

    def game_window_has_icon_and_class(self, env):
        with running([os.path.join(self.games, "vorlax"), "--windowed", "--no-sound"], self.work, env) as (game, errors):
            window = self.wait_window(env, "vorlax", game, errors)
            self.window_has_our_icon(env, window, "vorlax")
            subprocess.run([sys.executable, os.path.join(HERE, "wm_close.py"), window], env=env)
            self.assertEqual(game.wait(timeout=30), 0, errors.finish())

    def test_5_nothing_under_the_installed_tree_changed(self):
        for root, after in self.trees().items():
            before = self.before[root]
            changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
            self.assertEqual(changed, [], root)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
