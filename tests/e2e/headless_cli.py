#!/usr/bin/env python3
"""End-to-end checks of the real program through its headless runner: the first dump after start-up,
the start-up failures with their messages and status 1, script errors with status 2, a render to
PNG, and a scripted match (menu keys, spawn, walking, jumping, self-kill, respawn).

Usage: headless_cli.py VORLAX_BINARY DATA_DIR
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])

# DirectInput scan codes the scenario presses.
ESCAPE, SPACE, LEFT, RIGHT, UP, DOWN, LALT, KEY_S = 1, 57, 203, 205, 200, 208, 56, 31


def run(script, cwd, *args):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.run([BIN, "--headless", "--seed", "7", *args], input=script.encode(), cwd=cwd,
                          capture_output=True, timeout=120, env=env)


def dumps(stdout):
    """Every JSON object the run printed, in order."""
    text = stdout.decode()
    decoder = json.JSONDecoder()
    out, i = [], 0
    while i < len(text):
        while i < len(text) and text[i].isspace():
            i += 1
        if i >= len(text):
            break
        obj, i = decoder.raw_decode(text, i)
        out.append(obj)
    return out


class DataCopy:
    """A working directory holding a private copy of the game's Data folder."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="vorlax-e2e-")
        shutil.copytree(DATA, os.path.join(self.dir, "Data"))
        return self

    def path(self, *parts):
        return os.path.join(self.dir, "Data", *parts)

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)


def options_nick(data_dir):
    try:
        with open(os.path.join(data_dir, "Options.txt"), encoding="cp1250") as f:
            for line in f:
                key, _, value = line.partition("=")
                if key.strip().lower() == "yournick":
                    return value.strip()[:32]
    except OSError:
        pass
    return "YourNick"


class StartUp(unittest.TestCase):
    def test_first_dump(self):
        with DataCopy() as d:
            r = run("tick 25\ndump\n", d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            (state,) = dumps(r.stdout)
        self.assertEqual(state["FPS"], 35)
        self.assertEqual(state["Console"]["Log"][:7], ["Vorlax 1.0.00", "", "", "New game started...",
                                                      "Map: default", "Soldiers count: 2", ""])
        menu = state["Menu"]
        self.assertEqual((menu["Active"], menu["Page"], menu["Selected"], menu["Paused"]), (True, "Main", 1, False))
        self.assertEqual(menu["Items"], ["New Game", "Play Together", "Replays", "Options", "Exit"])
        self.assertEqual((menu["SelectedMap"], menu["SoldierCount"]), (1, 2))
        self.assertEqual(state["Soldiers"][0]["Name"], options_nick(DATA))
        self.assertEqual([s["Active"] for s in state["Soldiers"]], [True] + [False] * 7)
        self.assertEqual(state["HeldByPlayer"], [True] + [False] * 7, "the player holds soldier 1, bots the rest")
        for key in ["Soldiers", "HeldByPlayer", "Projectiles", "Grenades", "Effects", "WeaponCatalogue",
                    "BulletTime", "CameraX", "CameraY", "CameraTargetX", "CameraTargetY", "CameraSpeedX",
                    "CameraSpeedY", "MouseX", "MouseY", "Console", "Editor", "Menu", "Cheats", "Notice", "MusicFiles", "Map", "FPS", "Keys",
                    "MouseButtons", "SoundsPlayed"]:
            self.assertIn(key, state)
        self.assertEqual((len(state["Soldiers"]), len(state["Projectiles"]), len(state["Grenades"]),
                          len(state["Effects"]), len(state["Map"]["RespawnPoints"])), (8, 256, 128, 3000, 64))

    def test_without_options_file_the_nick_is_the_key_name(self):
        with DataCopy() as d:
            if os.path.exists(d.path("Options.txt")):
                os.remove(d.path("Options.txt"))
            r = run("dump\n", d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(dumps(r.stdout)[0]["Soldiers"][0]["Name"], "YourNick")

    def test_start_up_failures(self):
        def empty_fonts(d):
            # (A Data folder without Fonts.vtd is not the game's: the one beside the program is used.)
            open(d.path("Fonts.vtd"), "wb").close()

        def no_gfx_archive(d):
            os.remove(d.path("Gfx.vtd"))

        def fonts_without_bold(d):
            # Rewrite the archive with only its first entry ("Verdana7").
            with open(d.path("Fonts.vtd"), "rb") as f:
                blob = f.read()
            sig, count = struct.unpack_from("<II", blob, 0)
            at = 8
            entries = []
            for _ in range(count):
                (klen,) = struct.unpack_from("<H", blob, at)
                key = blob[at + 2:at + 2 + klen]
                (size,) = struct.unpack_from("<I", blob, at + 2 + klen)
                data = blob[at + 6 + klen:at + 6 + klen + size]
                at += 6 + klen + size
                entries.append((key, data))
            keep = [e for e in entries if e[0] != b"Verdana7bold"]
            out = struct.pack("<II", sig, len(keep))
            for key, data in keep:
                out += struct.pack("<H", len(key)) + key + struct.pack("<I", len(data)) + data
            with open(d.path("Fonts.vtd"), "wb") as f:
                f.write(out)

        def short_default_map(d):
            os.makedirs(d.path("Maps"), exist_ok=True)
            with open(d.path("Maps", "default.map"), "wb") as f:
                f.write(b"\0" * 1000)

        cases = [(empty_fonts, "VTDb error: "), (no_gfx_archive, "VTDb error: "),
                 (fonts_without_bold, "Initialization error: "), (short_default_map, "Map error: ")]
        for provoke, message in cases:
            with self.subTest(provoke.__name__), DataCopy() as d:
                provoke(d)
                r = run("tick 5\ndump\n", d.dir)
                self.assertEqual(r.returncode, 1)
                self.assertTrue(r.stderr.decode().startswith(message), r.stderr.decode())
                self.assertEqual(r.stdout, b"")


class Folders(unittest.TestCase):
    def test_paths_name_the_data_folder_in_use(self):
        built = os.path.join(os.path.dirname(os.path.realpath(BIN)), "Data")
        with DataCopy() as d:
            r = subprocess.run([BIN, "--paths"], cwd=d.dir, capture_output=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(r.stdout.decode(), "data Data\noptions Data/Options.txt\nmaps Data/Maps\n")
            # Without its font archive the working folder's Data is not the game's: the one beside
            # the program is used, and the run still plays.
            os.remove(d.path("Fonts.vtd"))
            r = subprocess.run([BIN, "--paths"], cwd=d.dir, capture_output=True, timeout=60)
            self.assertEqual(r.stdout.decode(), f"data {built}\noptions {built}/Options.txt\nmaps {built}/Maps\n")
            self.assertEqual(run("tick 3\ndump\n", d.dir).returncode, 0)
            self.assertEqual(sorted(os.listdir(d.dir)), ["Data"])  # created nothing


class Script(unittest.TestCase):
    def test_errors_name_the_line(self):
        cases = ["tick 1\nfly away\n", "tick x\n", "down 300\n", "button 9 down\n", "mouse 1\n", "dump a b\n",
                 "pad z down\n", "pad leftx 40000\n", "pad a\n", "pad a 5\n", "pad leftx down\n"]
        with DataCopy() as d:
            for script in cases:
                with self.subTest(script):
                    r = run(script, d.dir)
                    self.assertEqual(r.returncode, 2)
                    line = len(script.strip().split("\n"))
                    self.assertIn(f"line {line}", r.stderr.decode())

    def test_comments_blank_lines_and_quit(self):
        with DataCopy() as d:
            r = run("# a comment\n\nexec quit\ndump\n", d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(r.stdout, b"")  # QUIT ends the program at once

    def test_render_writes_a_png(self):
        with DataCopy() as d:
            out = os.path.join(d.dir, "menu.png")
            r = run(f"tick 3\nrender {out}\n", d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            with open(out, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (1024, 768))

    def test_a_dump_or_render_file_is_never_seen_in_part(self):
        """Dumps and renders written over and over while this test reads them as fast as it can:
        every read finds a whole JSON document or a whole PNG (IEND last), never a part; no
        temporary file is left; a file that cannot be written is said, with status 3."""
        with DataCopy() as d:
            dump, png = os.path.join(d.dir, "state.json"), os.path.join(d.dir, "frame.png")
            script = "".join(f"tick 1\ndump {dump}\n" + (f"render {png}\n" if i % 5 == 0 else "")
                             for i in range(60))
            proc = subprocess.Popen([BIN, "--headless", "--seed", "7"], stdin=subprocess.PIPE, cwd=d.dir,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
            proc.stdin.write(script.encode())
            proc.stdin.close()
            seen = {dump: 0, png: 0}
            while proc.poll() is None or not all(seen.values()):
                for path in seen:
                    try:
                        with open(path, "rb") as f:
                            data = f.read()
                    except FileNotFoundError:
                        continue
                    if path == dump:
                        json.loads(data)  # raises on a part
                    else:
                        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                        self.assertEqual(data[-8:-4], b"IEND", f"a render read in part ({len(data)} bytes)")
                    seen[path] += 1
                if proc.poll() is not None and not all(seen.values()):
                    break
            err = proc.stderr.read().decode()
            proc.wait()
            self.assertEqual(proc.returncode, 0, err)
            self.assertTrue(all(seen.values()), f"read {seen}")
            self.assertEqual(sorted(e for e in os.listdir(d.dir) if e != "Data"), ["frame.png", "state.json"])
            r = run("dump no-such-folder/state.json\n", d.dir)
            self.assertEqual(r.returncode, 3)
            self.assertIn(b"cannot write no-such-folder/state.json", r.stderr)
            r = run("render no-such-folder/frame.png\n", d.dir)
            self.assertEqual(r.returncode, 3)
            self.assertIn(b"cannot write no-such-folder/frame.png", r.stderr)


def hold(code, ticks):
    return f"down {code}\ntick {ticks}\nup {code}\ntick 1\n"


# From the menu's main page into a match: Space opens the new-game page, Right moves to the start
# column, Space starts (the menu acts at most every 5 ticks, hence the ticks between the keys).
MENU_START = hold(SPACE, 1) + "tick 6\n" + hold(RIGHT, 1) + "tick 6\n" + hold(SPACE, 1)


class Match(unittest.TestCase):
    def test_menu_start_spawn_walk_jump_self_kill_respawn(self):
        script = MENU_START + "dump\n"
        script += "tick 50\ndump\n"                              # spawned after 44 ticks
        script += hold(RIGHT, 5) + "dump\n"                      # walking right
        script += "tick 30\n" + f"down {LALT}\ntick 3\ndump\nup {LALT}\ntick 40\n"  # a jump, then land
        script += hold(KEY_S, 1) + "dump\n"                      # self-kill
        script += "tick 205\ndump\n"                             # respawned 200 ticks later
        with DataCopy() as d:
            r = run(script, d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            started, spawned, walked, jumping, killed, respawned = dumps(r.stdout)
        self.assertFalse(started["Menu"]["Active"])
        self.assertIn("New game started...", started["Console"]["Log"][7:])
        self.assertEqual([s["Active"] for s in started["Soldiers"]], [True, True] + [False] * 6)
        p = spawned["Soldiers"][0]
        self.assertFalse(p["Dead"])
        self.assertEqual(p["Health"], 100)
        w = walked["Soldiers"][0]
        self.assertEqual(w["Facing"], 1)
        self.assertGreater(w["X"], p["X"])
        self.assertTrue(jumping["Soldiers"][0]["State"]["Jumping"])
        self.assertTrue(killed["Soldiers"][0]["Dead"])
        self.assertFalse(respawned["Soldiers"][0]["Dead"])
        self.assertEqual(respawned["Soldiers"][0]["Health"], 100)


class Controls(unittest.TestCase):
    def test_bindings_from_the_options_file_and_the_pad(self):
        with DataCopy() as d:
            with open(d.path("Options.txt"), "a", encoding="ascii") as f:
                f.write("\n[Keys]\nFire=Left Ctrl, Space\nJump=Hop\n[Pad]\nJump=b\n")
            # New game, start column, start; then spawn, and walk right on the stick.
            script = hold(SPACE, 1) + "tick 6\n" + hold(RIGHT, 1) + "tick 6\n" + hold(SPACE, 1) + "tick 50\ndump\n"
            script += "pad leftx 32767\npad b down\ntick 5\ndump\npad leftx 0\npad b up\ntick 1\ndump\n"
            r = run(script, d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            err = r.stderr.decode().splitlines()
            self.assertEqual(err, ['Options [Keys] Jump: unknown name "Hop"; the default is kept'])
            spawned, walking, stopped = dumps(r.stdout)
        keys, pad = spawned["Bindings"]["Keys"], spawned["Bindings"]["Pad"]
        self.assertEqual(keys["Fire"], ["Left Ctrl", "Space"])
        self.assertEqual(keys["Jump"], ["Left Alt"])
        self.assertEqual(pad["Jump"], ["b"])
        self.assertEqual(pad["Left"], ["-leftx", "dpleft"])
        self.assertEqual(walking["Pad"]["Buttons"], ["b"])
        self.assertEqual(walking["Pad"]["Axes"]["leftx"], 32767)
        self.assertEqual(walking["Keys"], [])
        self.assertGreater(walking["Soldiers"][0]["X"], spawned["Soldiers"][0]["X"])
        self.assertEqual(stopped["Pad"]["Buttons"], [])
        self.assertEqual(stopped["Soldiers"][0]["X"], walking["Soldiers"][0]["X"])


def small_map_text():
    """A walled box with a floor at row 40, one respawn point, a shotgun and a rocket launcher on
    the way right, and a wall column at 22 to stop at."""
    rows = []
    for y in range(1, 97):
        row = []
        for x in range(1, 129):
            wall = x in (1, 128) or y in (1, 96) or (y == 40) or (x == 22 and 30 <= y <= 39)
            row.append("#" if wall else ".")
        rows.append(row)
    rows[37 - 1][10 - 1] = "R"
    rows[38 - 1][14 - 1] = "2"
    rows[38 - 1][18 - 1] = "4"
    return "\n".join("".join(r) for r in rows) + "\n"


class CaptureTheFlag(unittest.TestCase):
    def test_the_player_set_onto_the_blue_flag_and_back_home_captures_it(self):
        # gorge's bases: red at tile (6, 61), blue at (123, 61); a flag's box is that tile. The
        # player (soldier 1, red) is put with his body over the blue flag, then over his own.
        red, blue = (5 * 16 + 8, 60 * 16 + 8), (122 * 16 + 8, 60 * 16 + 8)
        script = MENU_START + "exec MODE CTF\nexec MAP gorge.map 8\ntick 50\ndump\n"
        script += f"exec SETPOS 1 {blue[0] - 8} {blue[1] - 20}\ntick 2\ndump\n"
        script += f"exec SETPOS 1 {red[0] - 8} {red[1] - 20}\ntick 2\ndump\n"
        with DataCopy() as d:
            r = run(script, d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            start, carrying, home = dumps(r.stdout)
        self.assertEqual(start["Match"]["Mode"], "CTF")
        self.assertEqual([s["Team"] for s in start["Soldiers"]], [1, 2] * 4)
        self.assertEqual([(f["Team"], f["State"], f["X"], f["Y"]) for f in start["Flags"]],
                         [(1, "home", *red), (2, "home", *blue)])
        self.assertEqual(carrying["Flags"][1]["State"], "carried")
        self.assertEqual(carrying["Flags"][1]["Carrier"], 1)
        self.assertEqual(home["Teams"], [{"Team": 1, "Score": 1}, {"Team": 2, "Score": 0}])
        self.assertEqual([f["State"] for f in home["Flags"]], ["home", "home"])
        self.assertEqual(home["Soldiers"][0]["Frags"], 5)
        self.assertIn("Red team took the blue flag", home["Console"]["Log"])
        self.assertIn("Red team captured the blue flag", home["Console"]["Log"])


class Combat(unittest.TestCase):
    def test_shotgun_then_rockets_into_a_wall(self):
        make_maps = os.path.join(os.path.dirname(BIN), "make_maps")
        # The menu's start item closes the menu; then the console loads the small map.
        script = MENU_START
        script += "exec map combat.map 1\ntick 50\n"
        script += hold(RIGHT, 16) + "dump\n"                  # walked onto the shotgun
        script += f"down {SPACE}\ntick 1\nup {SPACE}\ndump\n"  # one shot
        script += hold(RIGHT, 40) + "dump\n"                  # over the rocket launcher to the wall
        script += f"down {SPACE}\ntick 100\nup {SPACE}\ntick 1\ndump\n"  # two rockets: dead
        with DataCopy() as d:
            text = os.path.join(d.dir, "combat.txt")
            with open(text, "w") as f:
                f.write(small_map_text())
            subprocess.run([make_maps, text, d.path("Maps", "combat.map")], check=True)
            r = run(script, d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            armed, fired, at_wall, dead = dumps(r.stdout)

        p = armed["Soldiers"][0]
        self.assertEqual(p["Weapons"][p["CurWeapon"] - 1]["Code"], "SHOTGUN")
        self.assertIn(4, armed["SoundsPlayed"])
        self.assertEqual(armed["Notice"]["Text"], "You have got the Shotgun!")

        self.assertEqual(fired["SoundsPlayed"], [6] * 6)
        self.assertEqual(sum(pr["Active"] for pr in fired["Projectiles"]), 6)
        kinds = sorted(e["Kind"] for e in fired["Effects"] if e["Active"])
        self.assertEqual(kinds, [5, 6, 7])  # a case, the flash and the smoke
        shotgun = fired["Soldiers"][0]["Weapons"][1]
        self.assertEqual((shotgun["Loaded"], shotgun["Cooldown"]), (7, 34))  # 35, and one tick down

        p = at_wall["Soldiers"][0]
        self.assertEqual(p["Weapons"][p["CurWeapon"] - 1]["Code"], "ROCKETL")
        self.assertEqual(p["X"] + 16, 21 * 16 - 1)  # flush against the wall column

        p = dead["Soldiers"][0]
        self.assertTrue(p["Dead"])
        self.assertEqual(p["Frags"], -1)
        self.assertEqual(dead["SoundsPlayed"].count(2), 2)
        self.assertEqual(dead["SoundsPlayed"].count(1), 1)
        self.assertEqual(dead["Notice"]["Text"], "You have been killed!")
        self.assertGreaterEqual(sum(e["Active"] and e["Kind"] == 8 for e in dead["Effects"]), 10)  # blood


class Editor(unittest.TestCase):
    def test_build_save_and_play_a_map(self):
        E, NUM2, NUM3, NUM4 = 18, 80, 81, 75

        def click_at_tile(col, row, state):
            # The cursor starts at world (0, 0) headless; move it to the middle of the tile.
            x, y = (col - 1) * 16 + 8, (row - 1) * 16 + 8
            dx, dy = x - state["x"], y - state["y"]
            state["x"], state["y"] = x, y
            return f"mouse {dx} {dy}\ntick 1\nbutton 0 down\ntick 1\nbutton 0 up\ntick 1\n"

        cursor = {"x": 0, "y": 0}
        script = MENU_START + "tick 50\n"
        script += hold(E, 1) + "dump\n"                                # editor on, wall mode, tile 1
        script += click_at_tile(20, 30, cursor) + click_at_tile(21, 30, cursor)
        script += hold(NUM2, 1) + click_at_tile(20, 27, cursor)        # a respawn point
        script += hold(NUM3, 1) + hold(NUM3, 1) + click_at_tile(22, 28, cursor)  # weapon 2 (shotgun)
        script += hold(NUM4, 1) + click_at_tile(23, 28, cursor)        # health
        script += "exec savemap workshop\n"
        script += "exec map /etc/passwd 2\nexec savemap ../escape\n"  # refused
        script += "exec map workshop.map 3\ndump\n"
        with DataCopy() as d:
            r = run(script, d.dir)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            editing, loaded = dumps(r.stdout)
            saved = os.path.join(d.path("Maps"), "WORKSHOP.map")
            self.assertEqual(os.path.getsize(saved), 344640)
            self.assertFalse(os.path.exists(os.path.join(d.dir, "Data", "escape.map")))
            self.assertFalse(os.path.exists(os.path.join(d.dir, "escape.map")))
        self.assertTrue(editing["Editor"]["Active"])
        self.assertEqual((editing["Editor"]["Mode"], editing["Editor"]["Tile"]), (0, 1))
        tiles = {(t["x"], t["y"]): t for t in loaded["Map"]["Tiles"]}
        for col in (20, 21):
            self.assertTrue(tiles[(col, 30)]["Wall"])
            self.assertEqual(tiles[(col, 30)]["Image"], 9)
        self.assertTrue(tiles[(22, 28)]["WeaponSpawn"])
        self.assertEqual(tiles[(22, 28)]["WeaponNo"], 2)
        self.assertTrue(tiles[(23, 28)]["PowerUpSpawn"])
        self.assertEqual(tiles[(23, 28)]["PowerUpNo"], 0)
        used = [(p["X"], p["Y"]) for p in loaded["Map"]["RespawnPoints"] if p["Used"]]
        self.assertIn((20, 27), used)
        log = loaded["Console"]["Log"]
        self.assertEqual(log[-4:], ["New game started...", "Map: workshop.map", "Soldiers count: 3", ""][-4:])
        self.assertEqual([s["Active"] for s in loaded["Soldiers"]], [True] * 3 + [False] * 5)


class Replay(unittest.TestCase):
    def test_record_verify_and_refuse(self):
        with DataCopy() as d:
            replay = os.path.join(d.dir, "run.vrp")
            script = MENU_START + "tick 1200\ndump\n"
            recorded = run(script, d.dir, "--record", replay)
            self.assertEqual(recorded.returncode, 0, recorded.stderr)
            env = dict(os.environ, SDL_AUDIODRIVER="dummy")
            play = lambda *args, script="": subprocess.run([BIN, "--headless", *args], input=script.encode(),
                                                            cwd=d.dir, capture_output=True, timeout=120, env=env)
            verified = play("--replay", replay, "--verify")
            self.assertEqual(verified.returncode, 0, verified.stderr)
            shutil.rmtree(d.path("Maps"))
            played = play("--replay", replay, script="dump\n")
            self.assertEqual(played.returncode, 0, played.stderr)
            self.assertEqual(dumps(played.stdout)[-1]["Soldiers"], dumps(recorded.stdout)[-1]["Soldiers"])
            with open(replay, "r+b") as f:
                f.write(b"NOTAREPLAY")
            bad = play("--replay", replay, "--verify")
            self.assertEqual(bad.returncode, 2)
            self.assertIn(b"not a Vorlax replay", bad.stderr)
            self.assertEqual(play("--replay", replay, "--seed", "3").returncode, 2)


def read_lines(path):
    with open(path, encoding="ascii") as f:
        return f.read().splitlines()


class DigestLog(unittest.TestCase):
    START = hold(SPACE, 1) + "tick 5\n" + hold(RIGHT, 1) + "tick 5\n" + hold(SPACE, 1)

    def test_a_line_every_35_ticks_of_each_match(self):
        with DataCopy() as d:
            log, again, viewed = (os.path.join(d.dir, n) for n in ("a.log", "b.log", "c.log"))
            script = self.START + "tick 200\nexec map arena.map 4\ntick 80\n"
            r = run(script, d.dir, "--digest-log", log)
            self.assertEqual(r.returncode, 0, r.stderr)
            lines = read_lines(log)
            for line in lines:
                self.assertRegex(line, r"^[0-9]+ [0-9a-f]{16}$")
            ticks = [int(line.split()[0]) for line in lines]
            # The first match ran from the start item for 202 ticks, the second (MAP) for 80.
            self.assertEqual(ticks, [35, 70, 105, 140, 175, 35, 70])
            self.assertEqual(len(set(line.split()[1] for line in lines)), len(lines))
            # The same game gives the same lines; so does one whose player only looks around and
            # opens and closes the console (none of that is part of the match).
            self.assertEqual(run(script, d.dir, "--digest-log", again).returncode, 0)
            self.assertEqual(read_lines(again), lines)
            looking = self.START + "mouse 300 200\ntick 100\n" + hold(41, 1) + hold(41, 1) + "tick 96\n"
            looking += "exec map arena.map 4\ntick 80\n"
            self.assertEqual(run(looking, d.dir, "--digest-log", viewed).returncode, 0)
            self.assertEqual(read_lines(viewed), lines)

    def test_a_replay_writes_the_lines_of_the_game_it_recorded(self):
        with DataCopy() as d:
            replay, recorded, played = (os.path.join(d.dir, n) for n in ("run.vrp", "r.log", "p.log"))
            script = self.START + "tick 300\n"
            self.assertEqual(run(script, d.dir, "--record", replay, "--digest-log", recorded).returncode, 0)
            env = dict(os.environ, SDL_AUDIODRIVER="dummy")
            r = subprocess.run([BIN, "--headless", "--replay", replay, "--verify", "--digest-log", played],
                               cwd=d.dir, capture_output=True, timeout=120, env=env)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(len(read_lines(recorded)), 8)
            self.assertEqual(read_lines(played), read_lines(recorded))

    def test_a_log_that_cannot_be_written_stops_the_start(self):
        with DataCopy() as d:
            r = run("tick 1\n", d.dir, "--digest-log", os.path.join(d.dir, "no", "such", "dir", "x.log"))
            self.assertEqual(r.returncode, 1)
            self.assertIn(b"cannot write the digest log", r.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
