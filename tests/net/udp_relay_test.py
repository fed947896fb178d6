#!/usr/bin/env python3
"""Checks of the test relay: its links' fates on a clock of the test's own (delays, jitter, losses,
duplicates and reordering, statistically over fixed seeds), then the real relay over loopback
(both directions, several peers, nothing arriving before its delay, the counts it writes).

Usage: udp_relay_test.py
"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import udp_relay  # noqa: E402

N = 4000


def fates(settings, seed=7, n=N, gap=1.0):
    """Feeds n datagrams, one every `gap` ms, through a link: (sent at, departures) per datagram."""
    link = udp_relay.Link(udp_relay.LinkSettings.parse(settings), seed)
    return link, [(i * gap, link.fate(i * gap, 100)) for i in range(n)]


def inversions(order):
    """How many neighbours in `order` arrive the wrong way round."""
    return sum(1 for a, b in zip(order, order[1:]) if a > b)


def arrival_order(out):
    leaving = sorted((due, i) for i, (_, times) in enumerate(out) for due in times)
    return [i for _, i in leaving]


class LinkFate(unittest.TestCase):
    def test_waits_stay_between_the_delay_and_the_delay_plus_jitter(self):
        for settings, low, high in [("delay=75", 75, 75), ("delay=75,jitter=20", 75, 95),
                                    ("delay=0,jitter=10", 0, 10), ("delay=50,reorder=100,hold=30", 80, 80)]:
            with self.subTest(settings=settings):
                _, out = fates(settings)
                waits = [t - sent for sent, times in out for t in times]
                self.assertEqual(len(waits), N)
                self.assertGreaterEqual(min(waits), low)
                self.assertLessEqual(max(waits), high)
                if high > low:
                    # The jitter is spread over its whole range, not stuck at one end.
                    span = high - low
                    self.assertLess(min(waits), low + span * 0.05)
                    self.assertGreater(max(waits), high - span * 0.05)
                    mean = sum(waits) / len(waits)
                    self.assertAlmostEqual(mean, (low + high) / 2, delta=span * 0.05)

    def test_losses_duplicates_and_holds_come_at_their_rates(self):
        # Binomial bounds of about five standard deviations around each rate.
        for settings, key, pct in [("drop=2", "dropped", 2), ("drop=30", "dropped", 30),
                                   ("dup=5", "duplicated", 5), ("reorder=10", "held", 10)]:
            with self.subTest(settings=settings):
                link, out = fates(settings)
                expected = N * pct / 100
                sd = (N * pct / 100 * (1 - pct / 100)) ** 0.5
                self.assertLess(abs(link.stats[key] - expected), 5 * sd + 1, link.stats)
                departures = sum(len(times) for _, times in out)
                self.assertEqual(departures, N - link.stats["dropped"] + link.stats["duplicated"])

    def test_a_clean_link_keeps_every_datagram_once_in_order(self):
        link, out = fates("delay=40")
        self.assertTrue(all(len(times) == 1 for _, times in out))
        self.assertEqual(arrival_order(out), list(range(N)))
        self.assertEqual((link.stats["dropped"], link.stats["duplicated"]), (0, 0))

    def test_jitter_and_holding_back_make_datagrams_overtake(self):
        for settings in ("delay=40,jitter=20", "delay=40,reorder=10,hold=50"):
            with self.subTest(settings=settings):
                _, out = fates(settings)
                self.assertGreater(inversions(arrival_order(out)), N // 20)

    def test_the_same_seed_gives_the_same_fates_and_another_seed_others(self):
        settings = "delay=30,jitter=20,drop=10,dup=5,reorder=5"
        _, first = fates(settings, seed=3)
        _, again = fates(settings, seed=3)
        _, other = fates(settings, seed=4)
        self.assertEqual(first, again)
        self.assertNotEqual(first, other)

    def test_bad_settings_are_refused_with_their_name(self):
        for text, word in [("delay=-1", "delay"), ("drop=101", "drop"), ("speed=3", "speed"), ("delay", "delay")]:
            with self.subTest(text=text):
                with self.assertRaises(ValueError) as caught:
                    udp_relay.LinkSettings.parse(text)
                self.assertIn(word, str(caught.exception))

    def test_only_loopback_is_accepted(self):
        for host in ("0.0.0.0", "192.168.1.1", "8.8.8.8"):
            with self.subTest(host=host):
                with self.assertRaises(ValueError):
                    udp_relay.Relay(0, 9, udp_relay.LinkSettings(), udp_relay.LinkSettings(), 1, host=host)
        with self.assertRaises(ValueError):
            udp_relay.Relay(0, 9, udp_relay.LinkSettings(), udp_relay.LinkSettings(), 1, target_host="10.0.0.1")


class RelayOverLoopback(unittest.TestCase):
    """The real relay as a separate process between an echoing target and two peers."""

    def start(self, *args):
        self.dir = tempfile.mkdtemp(prefix="vorlax-relay-")
        self.target = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.target.bind(("127.0.0.1", 0))
        port_file = os.path.join(self.dir, "port")
        self.stats_file = os.path.join(self.dir, "stats.json")
        self.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "udp_relay.py"),
                                      "--target", str(self.target.getsockname()[1]),
                                      "--port-file", port_file, "--stats", self.stats_file, *args])
        for _ in range(200):
            if os.path.exists(port_file):
                break
            time.sleep(0.05)
        with open(port_file) as f:
            self.relay = ("127.0.0.1", int(f.read()))

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.proc.wait(timeout=20), 0)
        with open(self.stats_file) as f:
            return json.load(f)

    def tearDown(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.target.close()

    def peer(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        s.settimeout(10)
        self.addCleanup(s.close)
        return s

    def test_both_directions_reach_the_right_peer_not_before_their_delay(self):
        self.start("--up", "delay=60", "--down", "delay=40")
        self.target.settimeout(10)
        a, b = self.peer(), self.peer()
        for n in range(5):
            for name, s in ((b"a", a), (b"b", b)):
                sent = time.monotonic()
                s.sendto(name + b"%d" % n, self.relay)
                data, back = self.target.recvfrom(100)
                up = time.monotonic() - sent
                self.assertEqual(data, name + b"%d" % n)
                self.assertNotEqual(back[1], s.getsockname()[1])  # the relay's own socket, per peer
                self.target.sendto(b"re:" + data, back)
                reply, source = s.recvfrom(100)
                self.assertEqual(reply, b"re:" + name + b"%d" % n)
                self.assertEqual(source, self.relay)
                # A datagram never arrives early; how late it may be is left to the machine's load.
                self.assertGreaterEqual(up, 0.060)
                self.assertGreaterEqual(time.monotonic() - sent, 0.100)
        stats = self.stop()
        self.assertEqual(stats["peers"], 2)
        for direction in ("up", "down"):
            self.assertEqual(stats[direction]["received"], 10)
            self.assertEqual(stats[direction]["sent"], 10)
        self.assertEqual(stats["up"]["bytes_in"], 20)
        self.assertEqual(stats["up"]["wire_bytes_in"], 20 + 10 * udp_relay.IP_UDP_HEADERS)

    def test_losses_and_copies_are_counted_and_what_arrives_is_intact(self):
        self.start("--up", "drop=20,dup=10,jitter=5", "--seed", "11")
        # The target reads as datagrams come, so its socket's buffer never overflows.
        got, done = [], threading.Event()
        self.target.settimeout(0.1)

        def collect():
            while not done.is_set():
                try:
                    got.append(self.target.recvfrom(100)[0])
                except socket.timeout:
                    pass

        reader = threading.Thread(target=collect)
        reader.start()
        a = self.peer()
        for n in range(300):
            a.sendto(b"%04d" % n, self.relay)
            time.sleep(0.001)  # a paced stream, as a game sends
        stats = self.stop()
        up = stats["up"]
        deadline = time.monotonic() + 20
        while len(got) < up["sent"] and time.monotonic() < deadline:
            time.sleep(0.05)
        done.set()
        reader.join()
        self.assertEqual(up["received"], 300)
        self.assertEqual(up["sent"], 300 - up["dropped"] + up["duplicated"])
        self.assertTrue(30 <= up["dropped"] <= 90, up)
        self.assertTrue(10 <= up["duplicated"] <= 55, up)
        self.assertEqual(len(got), up["sent"])
        self.assertTrue(all(d.isdigit() and 0 <= int(d) < 300 for d in got))
        self.assertEqual(len(got) - len(set(got)), up["duplicated"])

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
