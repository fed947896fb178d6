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
        joiner_dir = machine(self.root, "joiner", "Visitor")
        joiner = start(joiner_dir, ["--connect", f"127.0.0.1:{port}"],
                       ["net wait-players 1", "tick 40", "dump joined.json", "tick 1000"])
        self.procs.append(joiner)
        self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(joiner_dir, "joined.json")), 60),
                        "the joiner never got into the game")
        with open(os.path.join(joiner_dir, "joined.json")) as f:
            seen = json.load(f)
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
