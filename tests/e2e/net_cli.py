#!/usr/bin/env python3
"""Games played together from the command line, headless on loopback: a dedicated host that is
found by SERVERS (the broadcast address from [Net] DiscoveryAddress), joined, and ended by a signal;
a joiner that loses its host, and one whose host never answers, each ending with status 5 and the
reason on standard error.

Usage: net_cli.py VORLAX_BINARY DATA_DIR
"""
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from net_games import free_port as net_games_free_port, machine_folder  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])
ENV = dict(os.environ, SDL_AUDIODRIVER="dummy")


def free_port():
    # The games listen on every address: the port must be free on all of them.
    return net_games_free_port(range(35000, 38000), "0.0.0.0")


def machine(root, name, nick, extra_options=""):
    """A folder with a Data/ of its own: the built data, and options with this nick."""
    return machine_folder(os.path.join(root, name), DATA, nick, extra_options)


def start(folder, args, script):
    path = os.path.join(folder, "script.txt")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    return subprocess.Popen([BIN, "--headless", "--script", path, *args], cwd=folder, env=ENV,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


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

    def join(self, port):
        """A joiner named Visitor in the game hosted on `port`: the joiner (playing on) and its
        state 40 ticks after it got in."""
        joiner_dir = machine(self.root, "joiner", "Visitor")
        joiner = start(joiner_dir, ["--connect", f"127.0.0.1:{port}"],
                       ["net wait-players 1", "tick 40", "dump joined.json", "tick 1000"])
        self.procs.append(joiner)
        self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(joiner_dir, "joined.json")), 60),
                        "the joiner never got into the game")
        with open(os.path.join(joiner_dir, "joined.json")) as f:
            return joiner, json.load(f)

    def test_a_dedicated_host_is_found_joined_and_ended(self):
        port = free_port()
        host_dir = machine(self.root, "host", "Server")
        host = start(host_dir, ["--host", "--dedicated", "--port", str(port)],
                     ["exec map arena.map 4", "tick 5", "dump started.json"])
        self.procs.append(host)
        self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(host_dir, "started.json")), 60),
                        "the dedicated host did not start its match")

        # SERVERS on the loopback network's broadcast address finds it.
        finder_dir = machine(self.root, "finder", "Finder", "\n[Net]\nDiscoveryAddress=127.255.255.255\n")
        finder = start(finder_dir, [], [f"exec servers {port}", "dump"])
        out, err = finder.communicate(timeout=60)
        self.assertEqual(finder.returncode, 0, err.decode())
        log = json.loads(out)["Console"]["Log"]
        self.assertIn(f"127.0.0.1:{port}  arena.map  0/8  (dedicated)", log)

        # A joiner takes a bot's soldier (soldier 1 stays out of a dedicated host's match).
        joiner, seen = self.join(port)
        names = [s["Name"] for s in seen["Soldiers"]]
        self.assertEqual(names[1], "Visitor")
        self.assertFalse(seen["Soldiers"][0]["Active"], "soldier 1 is out of a dedicated host's match")
        self.assertEqual(seen["HeldByPlayer"], [False, True] + [False] * 6)

        # Ended by a signal, the host says its figures and ends well; its joiner is told and ends
        # with status 5.
        host.send_signal(signal.SIGTERM)
        _, host_err = host.communicate(timeout=30)
        self.assertEqual(host.returncode, 0, host_err.decode())
        self.assertIn(b"net-stats ", host_err)
        _, joiner_err = joiner.communicate(timeout=30)
        self.assertEqual(joiner.returncode, 5, joiner_err.decode())
        self.assertIn(b"The host has left the game.", joiner_err)

    def test_a_dedicated_host_runs_from_its_settings_file_alone(self):
        # As a service starts it: no script, and a standard input that stays open and says nothing
        # (the host must not wait on it). Its port, map, soldiers and nick come from the file.
        port = free_port()
        host_dir = machine(self.root, "service", "Unused")
        config = os.path.join(host_dir, "server.ini")
        with open(config, "w") as f:
            f.write(f"; the host's settings\n[Server]\nPort={port}\nMap=towers.map\nSoldiers=3\nNick=Night shift\n")
        host = subprocess.Popen([BIN, "--headless", "--host", "--dedicated", "--config", config], cwd=host_dir,
                                env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.procs.append(host)

        finder_dir = machine(self.root, "finder", "Finder", "\n[Net]\nDiscoveryAddress=127.255.255.255\n")
        listed = f"127.0.0.1:{port}  towers.map  0/8  Night shift"
        seen_log = []

        def listed_by_servers():
            finder = start(finder_dir, [], [f"exec servers {port}", "dump"])
            out, _ = finder.communicate(timeout=60)
            seen_log[:] = json.loads(out)["Console"]["Log"] if finder.returncode == 0 else []
            return listed in seen_log

        self.assertTrue(wait_for(listed_by_servers, 60), f"the host was not listed as {listed!r}: {seen_log}")

        joiner, seen = self.join(port)
        # (The map is the one the games list named.) Three soldiers, the host's own left out.
        self.assertEqual([s["Active"] for s in seen["Soldiers"]], [False, True, True] + [False] * 5)
        self.assertEqual(seen["Soldiers"][1]["Name"], "Visitor")

        host.send_signal(signal.SIGTERM)
        _, host_err = host.communicate(timeout=30)
        self.assertEqual(host.returncode, 0, host_err.decode())
        self.assertEqual(sorted(os.listdir(host_dir)), ["Data", "server.ini"], "the host wrote no file (no replay)")
        joiner.communicate(timeout=30)

    def test_a_settings_file_the_host_cannot_use_is_refused(self):
        folder = machine(self.root, "refused", "Refused")
        config = os.path.join(folder, "server.ini")
        dedicated = ["--headless", "--host", "--dedicated", "--config", config]
        cases = [
            (None, dedicated, "cannot read the host's settings " + config),
            ("[Server]\nPort=0\n", dedicated, "[Server] Port=0: the port is a whole number from 1 to 65535"),
            ("[Server]\nSoldiers=9\n", dedicated, "[Server] Soldiers=9: the soldiers are a whole number from 2 to 8"),
            ("[Server]\nMaps=arena.map\n", dedicated, "[Server] Maps=arena.map: not a setting of the host"),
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
        port = free_port()  # nothing listens there
        folder = machine(self.root, "lonely", "Lonely")
        began = time.monotonic()
        joiner = start(folder, ["--connect", f"127.0.0.1:{port}"], ["tick 10"])
        _, err = joiner.communicate(timeout=60)
        self.assertEqual(joiner.returncode, 5, err.decode())
        self.assertIn(f"127.0.0.1:{port}", err.decode())
        self.assertLess(time.monotonic() - began, 30)

    def test_a_host_that_cannot_open_its_port_ends_with_status_5(self):
        blocker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        blocker.bind(("0.0.0.0", 0))
        port = blocker.getsockname()[1]
        try:
            folder = machine(self.root, "blocked", "Blocked")
            host = start(folder, ["--host", "--port", str(port)], ["tick 1"])
            _, err = host.communicate(timeout=60)
            self.assertEqual(host.returncode, 5, err.decode())
            self.assertIn(f"Cannot host a game on port {port}", err.decode())
        finally:
            blocker.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
