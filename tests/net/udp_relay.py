#!/usr/bin/env python3
"""A UDP relay for network tests: it stands between the peers of a game on loopback and makes the
link between them as bad as asked.

It listens on a port; every address that sends to it gets a socket of its own towards the target
(as a home router would), so any number of peers can share one relay. Each direction - towards the
target ("up") and back ("down") - has its own settings:

  delay    milliseconds every datagram waits (half the round trip)
  jitter   up to this many milliseconds more, drawn per datagram (datagrams overtake each other)
  drop     percent of datagrams lost
  dup      percent of datagrams sent twice (the copy draws its own jitter)
  reorder  percent of datagrams held back a further `hold` milliseconds, so later ones overtake

The random choices come from one generator per direction seeded from --seed, so the same stream
of datagrams meets the same fate. When stopped, datagrams still waiting leave at once. Only loopback addresses are accepted, for listening and as the
target. On SIGTERM or SIGINT it writes what it did to --stats (JSON) and exits.

Usage: udp_relay.py --listen PORT --target PORT [--up SETTINGS] [--down SETTINGS] [--seed N]
                    [--stats FILE] [--port-file FILE]
SETTINGS: comma-separated NAME=VALUE, e.g. delay=75,jitter=20,drop=2
"""
import argparse
import heapq
import ipaddress
import json
import os
import random
import select
import signal
import socket
import sys
import time

LOOPBACK = "127.0.0.1"
# IPv4 header (20 bytes, no options) and UDP header (8 bytes): what each datagram costs on the wire
# beside its payload.
IP_UDP_HEADERS = 28
MAX_DATAGRAM = 65535


class LinkSettings:
    FIELDS = ("delay", "jitter", "drop", "dup", "reorder", "hold")

    def __init__(self, delay=0.0, jitter=0.0, drop=0.0, dup=0.0, reorder=0.0, hold=50.0):
        self.delay, self.jitter, self.drop, self.dup, self.reorder, self.hold = (
            float(delay), float(jitter), float(drop), float(dup), float(reorder), float(hold))
        for name in self.FIELDS:
            if getattr(self, name) < 0:
                raise ValueError(f"{name} must not be negative")
        for name in ("drop", "dup", "reorder"):
            if getattr(self, name) > 100:
                raise ValueError(f"{name} is a percentage (0..100)")

    @classmethod
    def parse(cls, text):
        values = {}
        for part in filter(None, (p.strip() for p in text.split(","))):
            name, sep, value = part.partition("=")
            if not sep or name not in cls.FIELDS:
                raise ValueError(f"bad link setting {part!r} (names: {', '.join(cls.FIELDS)})")
            values[name] = float(value)
        return cls(**values)


class Link:
    """One direction's fate for datagrams: given the time a datagram arrives (milliseconds), the
    times it leaves again - none when lost, two when duplicated. No clock and no socket, so tests
    can drive it with a clock of their own."""

    def __init__(self, settings, seed):
        self.settings = settings
        self.rng = random.Random(seed)
        self.stats = {"received": 0, "dropped": 0, "duplicated": 0, "held": 0, "sent": 0,
                      "bytes_in": 0, "bytes_out": 0, "wire_bytes_in": 0}

    def _one_wait(self):
        s = self.settings
        wait = s.delay + (self.rng.uniform(0.0, s.jitter) if s.jitter > 0 else 0.0)
        if s.reorder > 0 and self.rng.uniform(0.0, 100.0) < s.reorder:
            self.stats["held"] += 1
            wait += s.hold
        return wait

    def fate(self, now, size):
        """The departure times of a datagram of `size` bytes that arrived at `now`."""
        s = self.settings
        self.stats["received"] += 1
        self.stats["bytes_in"] += size
        self.stats["wire_bytes_in"] += size + IP_UDP_HEADERS
        if s.drop > 0 and self.rng.uniform(0.0, 100.0) < s.drop:
            self.stats["dropped"] += 1
            return []
        times = [now + self._one_wait()]
        if s.dup > 0 and self.rng.uniform(0.0, 100.0) < s.dup:
            self.stats["duplicated"] += 1
            times.append(now + self._one_wait())
        return times

    def note_sent(self, size):
        self.stats["sent"] += 1
        self.stats["bytes_out"] += size


def require_loopback(host):
    if not ipaddress.ip_address(host).is_loopback:
        raise ValueError(f"{host} is not a loopback address: the relay works on loopback only")


class Relay:
    """The relay itself: sockets, a queue of datagrams waiting to leave, and the two links."""

    def __init__(self, listen_port, target_port, up, down, seed, host=LOOPBACK, target_host=LOOPBACK):
        require_loopback(host)
        require_loopback(target_host)
        self.target = (target_host, target_port)
        self.front = self._socket()
        self.front.bind((host, listen_port))
        self.port = self.front.getsockname()[1]
        self.up = Link(up, seed * 2 + 1)
        self.down = Link(down, seed * 2 + 2)
        self.backs = {}          # peer address -> its socket towards the target
        self.peer_of = {}        # that socket -> the peer address
        self.queue = []          # (due, order, socket, address, payload, link)
        self.order = 0
        self.start = time.monotonic()
        self.stopping = False

    @staticmethod
    def _socket():
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        # Room for bursts while the relay is busy (the system may grant less).
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
        return sock

    def now(self):
        return (time.monotonic() - self.start) * 1000.0

    def _back_for(self, peer):
        sock = self.backs.get(peer)
        if sock is None:
            sock = self._socket()
            sock.bind((LOOPBACK, 0))
            self.backs[peer] = sock
            self.peer_of[sock] = peer
        return sock

    def _post(self, link, sock, address, payload):
        for due in link.fate(self.now(), len(payload)):
            heapq.heappush(self.queue, (due, self.order, sock, address, payload, link))
            self.order += 1

    def _flush(self, everything=False):
        now = self.now()
        while self.queue and (everything or self.queue[0][0] <= now):
            _, _, sock, address, payload, link = heapq.heappop(self.queue)
            try:
                sock.sendto(payload, address)
                link.note_sent(len(payload))
            except OSError:
                pass  # a peer that went away loses the datagram, as a network would

    def run(self):
        while not self.stopping:
            timeout = 0.05
            if self.queue:
                timeout = max(0.0, min(timeout, (self.queue[0][0] - self.now()) / 1000.0))
            self._read(timeout)
            self._flush()
        # What has arrived or still waits when the relay is stopped leaves at once, so the counts
        # add up.
        while self._read(0.0):
            pass
        self._flush(everything=True)

    def _read(self, timeout):
        """Takes one datagram from every socket that has one; whether any had."""
        readable, _, _ = select.select([self.front, *self.peer_of], [], [], timeout)
        for sock in readable:
            try:
                payload, source = sock.recvfrom(MAX_DATAGRAM)
            except OSError:
                continue
            if sock is self.front:
                self._post(self.up, self._back_for(source), self.target, payload)
            else:
                self._post(self.down, self.front, self.peer_of[sock], payload)
        return bool(readable)

    def stats(self):
        return {"up": self.up.stats, "down": self.down.stats, "peers": len(self.backs),
                "seconds": self.now() / 1000.0}


def main(argv=None):
    p = argparse.ArgumentParser(description="UDP relay with delay, jitter, loss, duplicates and reordering")
    p.add_argument("--listen", type=int, default=0, help="port to listen on (0: any free one)")
    p.add_argument("--target", type=int, required=True, help="the port datagrams are forwarded to")
    p.add_argument("--up", type=LinkSettings.parse, default=LinkSettings(), help="towards the target")
    p.add_argument("--down", type=LinkSettings.parse, default=LinkSettings(), help="back to the peers")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--stats", help="where to write the counts at exit (JSON)")
    p.add_argument("--port-file", help="where to write the port listened on, once listening")
    args = p.parse_args(argv)

    relay = Relay(args.listen, args.target, args.up, args.down, args.seed)

    def stop(*_):
        relay.stopping = True

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{relay.port}\n")
        os.replace(tmp, args.port_file)
    relay.run()
    if args.stats:
        with open(args.stats, "w") as f:
            json.dump(relay.stats(), f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
