#!/usr/bin/env python3
"""The installed game, as a player meets it: `cmake --install` into a staging folder (DESTDIR),
then, from an unrelated working folder that holds a Data folder of its own (without the font
archive), with HOME and the XDG variables pointing into a temporary folder:
  - `vorlax --paths` names the installed data and the player's folders;
  - the game starts headless and plays a match; SAVEMAP writes into the XDG data folder; the
    options are copied into the XDG config folder; the next start lists the saved map;
  - under Xvfb (when there is one), vorlax-setup saves the options into the same XDG file, and
    both programs' windows carry our icon and the class their desktop entries name;
  - nothing under the installed tree changed (compared file by file after each test, so it holds
    when run as root);
  - every link of the installed documents points at a file installed beside them.
Each test sets up what it needs in player folders of its own: any one of them runs alone.

With --installed (after the Debian packages were installed for real) the same checks run on the
programs in /usr/games and the data in /usr/share/games/vorlax instead of a staged tree.

Usage: installed_game.py BUILD_DIR [Installed.test_case...]
       installed_game.py --installed [Installed.test_case...]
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

    @classmethod
    def trees(cls):
        return {root: tree(root) for root in cls.watched}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        """A player of this test's own: an unrelated working folder with a Data folder that is
        not the game's, and fresh home and XDG folders."""
        mine = tempfile.mkdtemp(prefix="player-", dir=self.tmp)
        self.work = os.path.join(mine, "work")
        os.makedirs(os.path.join(self.work, "Data", "Maps"))
        self.home = os.path.join(mine, "home")
        self.config = os.path.join(mine, "config")
        self.share = os.path.join(mine, "share")
        os.makedirs(self.home)
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.share,
                        SDL_AUDIODRIVER="dummy")
        self.options = os.path.join(self.config, "vorlax", "Options.txt")
        self.user_maps = os.path.join(self.share, "vorlax", "Maps")

    def tearDown(self):
        # Nothing under the installed tree changed, whatever the test did.
        for root, after in self.trees().items():
            before = self.before[root]
            changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
            self.assertEqual(changed, [], f"the installed files under {root} changed")

    def game(self, *args, script=""):
        return subprocess.run([os.path.join(self.games, "vorlax"), *args], input=script.encode(), cwd=self.work,
                              env=self.env, capture_output=True, timeout=300)

    def test_the_documents_links_point_at_installed_files(self):
        docs = os.path.join(self.stage, "usr", "share", "doc", "vorlax")
        r = subprocess.run([sys.executable, os.path.join(HERE, "doc_links.py"), docs], capture_output=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr.decode() + r.stdout.decode())

    def test_paths_name_the_installed_folders(self):
        r = self.game("--paths")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout.decode(), f"data {self.data}\noptions {self.options}\n"
                                            f"maps {self.data}/Maps\nuser-maps {self.user_maps}\n")
        self.assertFalse(os.path.exists(self.config) or os.path.exists(self.share))  # created nothing

    def play_and_save_a_map(self):
        """A match from the menu, its map saved as MINE: the run's one dump."""
        script = hold(SPACE) + "tick 6\n" + hold(RIGHT) + "tick 6\n" + hold(SPACE) + "tick 300\n"
        script += "exec savemap mine\ndump\n"
        r = self.game("--headless", "--seed", "5", script=script)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        (state,) = dumps(r.stdout)
        return state

    def test_a_match_saves_its_map_into_the_player_folder(self):
        state = self.play_and_save_a_map()
        self.assertFalse(state["Menu"]["Active"])
        self.assertEqual(sum(s["Active"] for s in state["Soldiers"]), 2)
        self.assertFalse(any("annot" in line for line in state["Console"]["Log"]), state["Console"]["Log"])
        self.assertEqual(os.path.getsize(os.path.join(self.user_maps, "MINE.map")), MAP_FILE_SIZE)
        with open(self.options, "rb") as mine, open(os.path.join(self.data, "Options.txt"), "rb") as shipped:
            self.assertEqual(mine.read(), shipped.read())
        self.assertEqual(os.listdir(os.path.join(self.work, "Data", "Maps")), [])

    def test_the_next_start_lists_the_saved_map(self):
        self.play_and_save_a_map()
        r = self.game("--headless", script="dump\n")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        (state,) = dumps(r.stdout)
        maps = [m for m in state["Menu"]["Maps"] if m]
        self.assertEqual(maps, sorted(os.listdir(os.path.join(self.data, "Maps")) + ["MINE.map"]))
        # The nickname is the shipped options' one, read from the player's copy.
        self.assertEqual(state["Soldiers"][0]["Name"], "Player")

    def test_windows_under_xvfb(self):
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

    def wait_until(self, condition, what, proc, errors, seconds=60):
        """Polls `condition` until it holds; fails after `seconds` saying `what`, or at once when
        the program has ended."""
        deadline = time.monotonic() + seconds
        while not condition():
            self.assertIsNone(proc.poll(), f"the program ended: {errors.text()}")
            if time.monotonic() > deadline:
                self.fail(f"{what} within {seconds} s: {errors.text()}")
            time.sleep(0.05)

    @staticmethod
    def picture(env, window):
        shot = subprocess.run(["import", "-window", window, "rgb:-"], env=env, capture_output=True)
        return shot.stdout if shot.returncode == 0 else b""

    def settled_other_than(self, env, window, before):
        now = self.picture(env, window)
        return now != before and now == self.picture(env, window)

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

    def our_icon(self):
        """The installed 64 x 64 icon, as the window manager's icon property holds pixels: one
        ARGB number each, row by row."""
        png = os.path.join(self.stage, "usr", "share", "icons", "hicolor", "64x64", "apps", "vorlax.png")
        rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
        self.assertEqual(len(rgba), 64 * 64 * 4, png)
        return [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]

    def window_has_our_icon(self, env, window, cls):
        props = subprocess.run(["xprop", "-id", window, "WM_CLASS"], env=env, capture_output=True).stdout.decode()
        # The instance name is the class the desktop entry names (FLTK capitalises the class part).
        self.assertIn(f'WM_CLASS(STRING) = "{cls}", ', props)
        # The icon property: width, height and then the pixels of each icon the window offers.
        raw = subprocess.run(["xprop", "-id", window, "-notype", "-len", "1000000", "-f", "_NET_WM_ICON", "32c",
                              "_NET_WM_ICON"], env=env, capture_output=True).stdout.decode()
        self.assertIn("=", raw, f"{cls}'s window has no icon: {raw}")
        numbers = [int(n) for n in raw.split("=", 1)[1].replace(",", " ").split()]
        icons, i = {}, 0
        while i + 2 <= len(numbers):
            w, h = numbers[i], numbers[i + 1]
            icons[(w, h)] = numbers[i + 2:i + 2 + w * h]
            i += 2 + w * h
        self.assertIn((64, 64), icons, f"{cls}'s window offers icons of {sorted(icons)}")
        ours = self.our_icon()
        shown = icons[(64, 64)]
        # Where a pixel is seen at all, it is ours (a fully transparent one may keep any colour).
        differ = [k for k in range(64 * 64) if (shown[k] >> 24 or ours[k] >> 24) and shown[k] != ours[k]]
        self.assertEqual(differ[:5], [], f"{len(differ)} pixels of {cls}'s window icon are not our icon's")
        self.assertGreater(sum(p >> 24 == 255 for p in ours), 1000, "our icon has a body to compare")

    def setup_saves_into_the_xdg_file(self, env):
        with running([os.path.join(self.games, "vorlax-setup")], self.work, env) as (setup, errors):
            window = self.wait_window(env, "vorlax-setup", setup, errors)
            self.window_has_our_icon(env, window, "vorlax-setup")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            self.wait_until(lambda: subprocess.run(["xdotool", "getwindowfocus"], env=env, capture_output=True)
                            .stdout.decode().strip() == window, "the dialog never took the keyboard", setup, errors)
            before = self.picture(env, window)
            subprocess.run(["xdotool", "key", "ctrl+a"], env=env)
            subprocess.run(["xdotool", "type", "--delay", "40", "Installed"], env=env)
            # The dialog takes every queued key before it redraws: once it shows a new picture
            # that stays, the name is in its box.
            self.wait_until(lambda: self.settled_other_than(env, window, before), "the typed name never showed",
                            setup, errors)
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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
