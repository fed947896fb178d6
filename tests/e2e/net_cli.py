#!/usr/bin/env python3
"""Games played together from the command line, headless on loopback: a dedicated host that is
found by SERVERS (the broadcast address from [Net] DiscoveryAddress), joined, and ended by a signal;
one that takes its port, map, soldiers and nick from a settings file (--config) and reads no
script, and the settings it refuses;
a joiner that loses its host, and one whose host never answers, each ending with status 5 and the
reason on standard error.

Usage: net_cli.py VORLAX_BINARY DATA_DIR [CLASS.test_case...]
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from net_games import (free_port as net_games_free_port, host_on_a_free_port, machine_folder,  # noqa: E402
                       read_json, read_text)

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])
ENV = dict(os.environ, SDL_AUDIODRIVER="dummy")
# The games listen on every address: a port must be free on all of them.
EVERY_ADDRESS = "0.0.0.0"


def machine(root, name, nick, extra_options=""):
    """A folder with a Data/ of its own: the built data, and options with this nick."""
    return machine_folder(os.path.join(root, name), DATA, nick, extra_options)


def start(folder, args, script, name="run"):
    """The headless game in `folder` by `script`; its standard error goes to NAME.err there
    (`err_of`), its standard output to a pipe."""
    path = os.path.join(folder, f"{name}.txt")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    with open(err_of(folder, name), "wb") as err:
        return subprocess.Popen([BIN, "--headless", "--script", path, *args], cwd=folder, env=ENV,
                                stdout=subprocess.PIPE, stderr=err)


SPACE, DOWN = 57, 208


def hold(code):
    """A key held for one tick, then the menu's delay let pass."""
    return f"down {code}\ntick 1\nup {code}\ntick 6"


def err_of(folder, name="run"):
    return os.path.join(folder, f"{name}.err")


def wait_for(predicate, seconds):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


class NetFromTheCommandLine(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vorlax-net-cli-")
        self.procs = []

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.communicate()
        shutil.rmtree(self.root, ignore_errors=True)

    def listed_by_servers(self, port, listed):
        """SERVERS on the loopback network's broadcast address lists the host on `port` as
        `listed`. One query waits a short while for answers, which a busy machine may send later:
        it is asked again until listed, for 60 s."""
        finder_dir = machine(self.root, "finder", "Finder", "\n[Net]\nDiscoveryAddress=127.255.255.255\n")
        log = []
        deadline = time.monotonic() + 60
        while listed not in log and time.monotonic() < deadline:
            finder = start(finder_dir, [], [f"exec servers {port}", "dump"])
            out, _ = finder.communicate(timeout=60)
            self.assertEqual(finder.returncode, 0, read_text(err_of(finder_dir)))
            log = json.loads(out)["Console"]["Log"]
        self.assertIn(listed, log, "SERVERS never listed the host in 60 s")

    def join(self, port):
        """A joiner named Visitor in the game hosted on `port`: the joiner (playing on), its
        folder and its state 40 ticks after it got in."""
        joiner_dir = machine(self.root, "joiner", "Visitor")
        joiner = start(joiner_dir, ["--connect", f"127.0.0.1:{port}"],
                       ["net wait-players 1", "tick 40", "dump joined.json", "tick 1000"])
        self.procs.append(joiner)
        joined = os.path.join(joiner_dir, "joined.json")
        self.assertTrue(wait_for(lambda: read_json(joined) is not None, 60),
                        f"the joiner never got into the game: {read_text(err_of(joiner_dir))}")
        return joiner, joiner_dir, read_json(joined)

    def test_a_dedicated_host_is_found_joined_and_ended(self):
        host_dir = machine(self.root, "host", "Server")
        port, host = host_on_a_free_port(
            lambda port: start(host_dir, ["--host", "--dedicated", "--port", str(port)],
                               ["exec map arena.map 4", "tick 5", "dump started.json"]),
            err_of(host_dir), EVERY_ADDRESS)
        self.procs.append(host)
        started = os.path.join(host_dir, "started.json")
        self.assertTrue(wait_for(lambda: read_json(started) is not None, 60),
                        f"the dedicated host did not start its match: {read_text(err_of(host_dir))}")

        # SERVERS on the loopback network's broadcast address finds it. One query waits a short
        # while for answers, which a busy machine may send later: it is asked again until listed.
        self.listed_by_servers(port, f"127.0.0.1:{port}  arena.map  0/8  (dedicated)")

        # A joiner takes a bot's soldier (soldier 1 stays out of a dedicated host's match).
        joiner, joiner_dir, seen = self.join(port)
        names = [s["Name"] for s in seen["Soldiers"]]
        self.assertEqual(names[1], "Visitor")
        self.assertFalse(seen["Soldiers"][0]["Active"], "soldier 1 is out of a dedicated host's match")
        self.assertEqual(seen["HeldByPlayer"], [False, True] + [False] * 6)

        # Ended by a signal, the host says its figures and ends well; its joiner is told and ends
        # with status 5.
        host.send_signal(signal.SIGTERM)
        host.communicate(timeout=60)
        host_err = read_text(err_of(host_dir))
        self.assertEqual(host.returncode, 0, host_err)
        self.assertIn("net-stats ", host_err)
        joiner.communicate(timeout=60)
        joiner_err = read_text(err_of(joiner_dir))
        self.assertEqual(joiner.returncode, 5, joiner_err)
        self.assertIn("The host has left the game.", joiner_err)

    def test_a_game_hosted_and_found_through_the_menu_keys_only(self):
        # Both machines' options name the port (the Host page's and the Join page's) and the
        # loopback network's broadcast address.
        port = net_games_free_port(address=EVERY_ADDRESS)
        net = f"\n[Net]\nPort={port}\nDiscoveryAddress=127.255.255.255\n"
        host_dir = machine(self.root, "host", "Hoster", net)
        # Play Together, Host a Game, Start (the page opens on it); then wait for the joiner.
        host = start(host_dir, [], [hold(DOWN), hold(SPACE), hold(SPACE), hold(SPACE).rstrip(),
                                    "dump hosting.json", "net wait-players 2", "tick 35", "dump host.json",
                                    "tick 2000"])
        self.procs.append(host)
        hosting = os.path.join(host_dir, "hosting.json")
        self.assertTrue(wait_for(lambda: read_json(hosting) is not None, 60),
                        f"the host never started: {read_text(err_of(host_dir))}")
        state = read_json(hosting)
        self.assertFalse(state["Menu"]["Active"], "a game hosted from the menu starts in play")
        self.assertIn(f"Hosting a game on port {port}", state["Console"]["Log"])

        # A second machine joins it from the command line.
        joiner_dir = machine(self.root, "joiner", "Cmdline")
        joiner = start(joiner_dir, ["--connect", f"127.0.0.1:{port}"],
                       ["net wait-players 2", "tick 35", "dump joined.json"])
        self.procs.append(joiner)
        joined = os.path.join(joiner_dir, "joined.json")
        self.assertTrue(wait_for(lambda: read_json(joined) is not None, 60),
                        f"the joiner never got in: {read_text(err_of(joiner_dir))}")
        self.assertEqual([s["Name"] for s in read_json(joined)["Soldiers"]][:2], ["Hoster", "Cmdline"])
        joiner.communicate(timeout=60)
        self.assertEqual(joiner.returncode, 0, read_text(err_of(joiner_dir)))

        # A third finds it on the Join page (asked every two seconds, the page never waiting for
        # an answer) and joins it by choosing its row: Play Together, Join a Game, then the row
        # under the address box.
        finder_dir = machine(self.root, "finder", "Finder", net)
        script = [hold(DOWN), hold(SPACE), hold(DOWN), hold(SPACE)]
        script += ["tick", "wait 250"] * 40 + ["dump found.json", hold(DOWN), hold(SPACE).rstrip(),
                                                "net wait-players 2", "tick 35", "dump in.json"]
        finder = start(finder_dir, [], script)
        self.procs.append(finder)
        found_path, in_path = os.path.join(finder_dir, "found.json"), os.path.join(finder_dir, "in.json")
        self.assertTrue(wait_for(lambda: read_json(in_path) is not None, 90),
                        f"the finder never got in: {read_text(err_of(finder_dir))}")
        found = read_json(found_path)["Menu"]
        self.assertEqual(found["Page"], "Join a Game")
        self.assertEqual(found["Items"][0], "Address: ")
        self.assertRegex(found["Items"][1], r"^Hoster   arena.map   [12]/8   \d+ ms$")
        seen = read_json(in_path)
        self.assertFalse(seen["Menu"]["Active"], "once in, the game closes the menu")
        self.assertIn("Finder", [s["Name"] for s in seen["Soldiers"]])
        with open(os.path.join(finder_dir, "Data", "Options.txt"), encoding="utf-8") as f:
            self.assertIn(f"Recent=127.0.0.1:{port}\n", f.read(), "the address joined is remembered")
        finder.communicate(timeout=60)
        self.assertEqual(finder.returncode, 0, read_text(err_of(finder_dir)))

    def test_a_dedicated_host_runs_from_its_settings_file_alone(self):
        # As a service starts it: no script, and a standard input that stays open and says nothing
        # (the host must not wait on it). Its port, map, soldiers and nick come from the file.
        host_dir = machine(self.root, "service", "Unused")
        config = os.path.join(host_dir, "server.ini")

        def host_by_settings(port):
            with open(config, "w") as f:
                f.write(f"; the host's settings\n[Server]\nPort={port}\nMap=towers.map\nSoldiers=3\n"
                        "Nick=Night shift\nFragLimit=25\nTimeLimit=15\n")
            with open(err_of(host_dir), "wb") as err:
                return subprocess.Popen([BIN, "--headless", "--host", "--dedicated", "--config", config],
                                        cwd=host_dir, env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=err)

        port, host = host_on_a_free_port(host_by_settings, err_of(host_dir), EVERY_ADDRESS)
        self.procs.append(host)
        self.listed_by_servers(port, f"127.0.0.1:{port}  towers.map  0/8  Night shift")
        joiner, _, seen = self.join(port)
        # Three soldiers, the host's own left out, and the match's limits.
        self.assertEqual([s["Active"] for s in seen["Soldiers"]], [False, True, True] + [False] * 5)
        self.assertEqual((seen["Match"]["FragLimit"], seen["Match"]["TimeLimit"]), (25, 15))
        self.assertEqual(seen["Soldiers"][1]["Name"], "Visitor")

        host.send_signal(signal.SIGTERM)
        host.communicate(timeout=60)
        self.assertEqual(host.returncode, 0, read_text(err_of(host_dir)))
        self.assertEqual(sorted(os.listdir(host_dir)), ["Data", "run.err", "server.ini"],
                         "the host wrote no file (no replay)")
        joiner.communicate(timeout=60)

    def test_a_settings_file_the_host_cannot_use_is_refused(self):
        folder = machine(self.root, "refused", "Refused")
        config = os.path.join(folder, "server.ini")
        dedicated = ["--headless", "--host", "--dedicated", "--config", config]
        cases = [
            (None, dedicated, "cannot read the host's settings " + config),
            ("[Server]\nPort=0\n", dedicated, "[Server] Port=0: the port is a whole number from 1 to 65535"),
            ("[Server]\nSoldiers=9\n", dedicated, "[Server] Soldiers=9: the soldier count is a whole number from 2 to 8"),
            ("[Server]\nMaps=arena.map\n", dedicated, "[Server] Maps=arena.map: not a setting of the host"),
            ("[Server]\nFragLimit=101\n", dedicated, "[Server] FragLimit=101: the frag limit (0: none) is a whole "
             "number from 0 to 100"),
            ("[Server]\nTimeLimit=ten\n", dedicated, "[Server] TimeLimit=ten: the time limit in minutes (0: none) is"),
            ("[Server]\nMap=nowhere.map\n", dedicated, "[Server] Map=nowhere.map: no such map in Data/Maps"),
            ("[Host]\nPort=5000\n", dedicated, "has no [Server] section"),
            ("[Server]\nNick=a\0b\n", dedicated, "is not text"),
            ("[Server]\nMap=arena.map\n", ["--headless", "--host", "--config", config],
             "--config goes with --headless --host --dedicated"),
        ]
        for text, args, message in cases:
            with self.subTest(text=text, args=args):
                if text is None:
                    if os.path.exists(config):
                        os.remove(config)
                else:
                    with open(config, "w") as f:
                        f.write(text)
                r = subprocess.run([BIN, *args], cwd=folder, env=ENV, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=60)
                self.assertEqual(r.returncode, 2, r.stderr.decode())
                self.assertIn(message, r.stderr.decode())
                self.assertEqual(r.stdout, b"")

    def test_a_joiner_with_no_host_ends_with_status_5(self):
        port = net_games_free_port(address=EVERY_ADDRESS)  # nothing listens there
        folder = machine(self.root, "lonely", "Lonely")
        joiner = start(folder, ["--connect", f"127.0.0.1:{port}"], ["tick 10"])
        self.procs.append(joiner)
        # It gives up after the game's connect time-out: the deadline is well over four times that.
        joiner.communicate(timeout=60)
        err = read_text(err_of(folder))
        self.assertEqual(joiner.returncode, 5, err)
        # The game's own 10 s rule tells him, not the network library giving up first.
        self.assertIn(f"No answer from 127.0.0.1:{port} in 10 s", err)

    def test_a_host_that_cannot_open_its_port_ends_with_status_5(self):
        blocker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        blocker.bind(("0.0.0.0", 0))
        port = blocker.getsockname()[1]
        try:
            folder = machine(self.root, "blocked", "Blocked")
            host = start(folder, ["--host", "--port", str(port)], ["tick 1"])
            self.procs.append(host)
            host.communicate(timeout=60)
            err = read_text(err_of(folder))
            self.assertEqual(host.returncode, 5, err)
            self.assertIn(f"Cannot host a game on port {port}", err)
        finally:
            blocker.close()


if __name__ == "__main__":
    # Cases named after the binary and the data folder run alone; none named, all of them.
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
