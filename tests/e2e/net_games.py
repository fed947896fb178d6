#!/usr/bin/env python3
"""Headless games played together over loopback, each joiner reaching the host through the test
relay (tests/net/udp_relay.py) with the scenario's latency, jitter and loss. Every peer plays by a
script of its own (walking, jumping, firing). Afterwards:

- every machine's --digest-log agrees with the host's at every tick both logged;
- every --record'ed replay verifies (--replay F --verify) on its own machine's folder;
- a joiner's own soldier moves in the very tick its key goes down (dumps before and after);
- a joiner killed with SIGKILL has its link found lost on the host and its soldier in a bot's hands
  (the host plays on meanwhile, deciding the dead joiner's ticks, until its 8 s of silence),
  and the joiners left see the same match (their logs agree with the host's);
- no machine met a digest mismatch (resync);
- no machine ran more ticks a second than the game's rate, 35.

With --figures it prints, per scenario and peer, what docs/netplay.md's table shows, from the line
`net-stats key=value...` each net game writes on standard error at its end, the relay's counts
and the peer's CPU time.

Usage: net_games.py VORLAX DATA_DIR [--ticks N] [--only NAME...] [--figures] [--keep DIR]
"""
import argparse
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

HERE = os.path.dirname(os.path.abspath(__file__))
RELAY = os.path.join(HERE, "..", "net", "udp_relay.py")
RIGHT, LEFT, JUMP, FIRE = 205, 203, 56, 57
TICK_RATE = 35
# Our UDP ports for these games; each scenario takes a free one of its own. They lie below the
# range the kernel hands to every bind of port 0 (32768-60999 by default), so that no program
# binding "any port" takes one between our probe and the game's own bind; another test choosing
# from the same range still may, which the game then says ("Cannot host a game on port N") and
# the host is started again on another (see `host_on_a_free_port`).
PORTS = range(20000, 32000)
# Each probe draws afresh: a port found taken is not drawn again first.
PORT_DRAW = random.Random()


def link(rtt_ms, jitter_ms=0, loss_pct=0):
    """One direction's relay settings for a round trip of rtt_ms with the jitter and loss given
    for the round trip (half of each per direction; a datagram may be lost either way)."""
    return f"delay={rtt_ms / 2},jitter={jitter_ms / 2},drop={loss_pct / 2}"


# name: peers (host included), the relay's settings per direction, a late joiner (joins when the
# host has played this share of the ticks), a joiner killed with SIGKILL (after this share).
SCENARIOS = {
    "two_0ms": dict(peers=2, link=link(0)),
    "two_150ms_loss": dict(peers=2, link=link(150, 20, 2)),
    "four_100ms": dict(peers=4, link=link(100)),
    "join_under_way": dict(peers=3, link=link(60), late=0.3),
    "peer_killed": dict(peers=3, link=link(60), kill=0.4),
    # Capture the flag on gorge, the bots at level 3 (they play the flags): the flags' deeds are
    # told alike on both machines.
    "two_ctf": dict(peers=2, link=link(50), mode="CTF", map="gorge.map", ticks=2000),
    # Measured by the figures script, not in CI.
    "two_50ms": dict(peers=2, link=link(50), ci=False),
    "eight_50ms": dict(peers=8, link=link(50), ci=False),
}


def free_port(ports=PORTS, address="127.0.0.1"):
    """A UDP port of `ports` that nothing holds on `address` now."""
    for port in PORT_DRAW.sample(ports, 200):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind((address, port))
            return port
        except OSError:
            continue
        finally:
            s.close()
    raise RuntimeError("no free UDP port in our range")


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def hosting_answer(proc, err_path, port, timeout=60):
    """Waits for a host just started on `port` (standard error written to `err_path`) to say
    whether it could open its port: True once it hosts, False when it says "Cannot host a game on
    port N" (the port was taken after it was found free). Anything else is a failure, raised with
    what the host wrote."""
    deadline = time.monotonic() + timeout
    while True:
        err = read_text(err_path)
        if f"Hosting a game on port {port}" in err:
            return True
        if f"Cannot host a game on port {port}" in err:
            proc.wait(timeout=timeout)
            return False
        if proc.poll() is not None:
            raise RuntimeError(f"the host ended with status {proc.returncode} before hosting: {err[-400:]}")
        if time.monotonic() > deadline:
            raise RuntimeError(f"the host said neither that it hosts on port {port} nor that it cannot "
                               f"within {timeout} s: {err[-400:]}")
        time.sleep(0.02)


def host_on_a_free_port(start, err_path, address="127.0.0.1", attempts=20):
    """Starts a host with `start(port)` (which returns its process, writing standard error to
    `err_path`) on a port of ours that is free now, and on another while the game says that port
    was taken meanwhile. Only that failure is tried again: any other ends the test. Returns the
    port and the process."""
    for _ in range(attempts):
        port = free_port(address=address)
        proc = start(port)
        if hosting_answer(proc, err_path, port):
            return port, proc
    raise RuntimeError(f"{attempts} ports in a row were taken before the host could open them")


def moves(seed, ticks):
    """Script lines that walk, jump and fire for `ticks` ticks, by a seeded pattern."""
    rnd = random.Random(seed)
    out, left = [], ticks
    while left > 0:
        key = rnd.choice([LEFT, RIGHT, JUMP, LEFT, RIGHT])
        hold, rest = min(left, rnd.randint(3, 30)), rnd.randint(1, 15)
        out.append(f"down {key}")
        if rnd.random() < 0.6:
            out.append(f"down {FIRE}")
        out += [f"tick {hold}", f"up {key}", f"up {FIRE}"]
        left -= hold
        if left > 0:
            rest = min(left, rest)
            out.append(f"tick {rest}")
            left -= rest
    return out


def probe(name):
    """Dumps before and after the one tick in which Right goes down (the soldier moves at once)."""
    return [f"up {LEFT}", f"up {RIGHT}", "tick 2", f"dump {name}-before.json", f"down {RIGHT}", "tick 1",
            f"dump {name}-after.json", f"up {RIGHT}"]


def parse_stats(stderr):
    """The figures line a net game writes on standard error at its end, as numbers:
    `net-stats key=value ...` (or the older `net: key value ...`)."""
    for line in stderr.splitlines():
        words = line.split()
        if words[:1] == ["net-stats"]:
            pairs = [w.partition("=")[::2] for w in words[1:]]
        elif words[:1] == ["net:"] and len(words) % 2 == 1 and len(words) > 2:
            pairs = list(zip(words[1::2], words[2::2]))
        else:
            continue
        try:
            return {key: float(value) for key, value in pairs}
        except ValueError:
            continue
    return None


def read_log(path):
    """A digest log as {tick: digest}."""
    out = {}
    if os.path.exists(path):
        with open(path, encoding="ascii") as f:
            for line in f:
                tick, digest = line.split()
                out[int(tick)] = digest
    return out


def machine_folder(folder, data, nick, extra_options=""):
    """A machine's working folder with a Data/ of its own: the built data linked in, and options
    of its own naming it `nick` (with `extra_options` appended)."""
    data_dir = os.path.join(folder, "Data")
    os.makedirs(data_dir)
    for entry in os.listdir(data):
        if entry != "Options.txt":
            os.symlink(os.path.join(data, entry), os.path.join(data_dir, entry))
    with open(os.path.join(data, "Options.txt"), encoding="cp1250") as f:
        options = [line if not line.lower().startswith("yournick") else f"YourNick={nick}\n" for line in f]
    with open(os.path.join(data_dir, "Options.txt"), "w", encoding="cp1250") as f:
        f.writelines(options)
        f.write(extra_options)
    return folder


class Peer:
    def __init__(self, root, name, nick, data):
        self.name, self.nick = name, nick
        self.dir = machine_folder(os.path.join(root, name), data, nick)
        self.log = os.path.join(self.dir, "digests.log")
        self.replay = os.path.join(self.dir, "game.vrp")
        self.proc = None
        self.status = None
        self.cpu = None
        self.killed = False

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self, binary, args, script):
        with open(self.path("script.txt"), "w") as f:
            f.write("\n".join(script) + "\n")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", VORLAX_NET_STATS="1")
        if self.proc is not None:  # started again (its port was taken): the last run's files go
            self.out.close()
            self.err.close()
        self.out = open(self.path("stdout.txt"), "wb")
        self.err = open(self.path("stderr.txt"), "wb")
        self.began = time.monotonic()
        self.proc = subprocess.Popen([binary, "--headless", "--script", self.path("script.txt"), "--digest-log",
                                      self.log, "--record", self.replay, *args], cwd=self.dir, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.out, stderr=self.err)

    def wait(self, timeout):
        """Waits for the game to end (killing it after `timeout` s); keeps its status and CPU time."""
        deadline = time.monotonic() + timeout
        usage = None
        while self.proc.returncode is None:
            try:
                pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            except ChildProcessError:  # already waited for (a poll while the game ended)
                break
            if pid:
                self.proc.returncode = os.waitstatus_to_exitcode(status)
                break
            if time.monotonic() > deadline:
                self.proc.kill()
                pid, status, usage = os.wait4(self.proc.pid, 0)
                self.proc.returncode = os.waitstatus_to_exitcode(status)
                break
            time.sleep(0.05)
        self.seconds = time.monotonic() - self.began
        self.status = self.proc.returncode
        self.cpu = usage.ru_utime + usage.ru_stime if usage else 0.0
        self.out.close()
        self.err.close()

    def stderr(self):
        with open(self.path("stderr.txt"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def dump(self, name):
        with open(self.path(name), encoding="utf-8") as f:
            return json.load(f)


class Relay:
    def __init__(self, root, name, target, settings, seed):
        self.port_file = os.path.join(root, name + ".port")
        self.stats_file = os.path.join(root, name + ".json")
        self.proc = subprocess.Popen([sys.executable, RELAY, "--target", str(target), "--up", settings, "--down",
                                      settings, "--seed", str(seed), "--port-file", self.port_file,
                                      "--stats", self.stats_file])
        deadline = time.monotonic() + 60
        while not os.path.exists(self.port_file):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("the relay did not start")
            time.sleep(0.02)
        with open(self.port_file) as f:
            self.port = int(f.read())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=30)
        if os.path.exists(self.stats_file):
            with open(self.stats_file) as f:
                return json.load(f)
        return None


def read_json(path):
    """The JSON in the file at `path`, or None while there is no such file or it does not parse."""
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def wait_for_json(path, proc, timeout):
    """Waits for a dump that `proc` writes to parse (not merely to exist); False when the program
    ends first or after `timeout` s."""
    deadline = time.monotonic() + timeout
    while read_json(path) is None:
        if proc.poll() is not None or time.monotonic() > deadline:
            return read_json(path) is not None
        time.sleep(0.005)
    return True


def play(name, scenario, binary, data, ticks, root):
    """Plays one scenario; returns (failures, figures)."""
    failures, figures = [], []
    n = scenario["peers"]
    late_at = int(ticks * scenario["late"]) if "late" in scenario else None
    kill_at = int(ticks * scenario["kill"]) if "kill" in scenario else None
    peers = [Peer(root, f"peer{i}", f"Net{name[:10]}{i}", data) for i in range(n)]
    host, joiners = peers[0], peers[1:]
    late = joiners[-1] if late_at is not None else None
    victim = joiners[-1] if kill_at is not None else None

    # The host starts the match, waits for those who join from the start, plays, and ends last,
    # when they have left.
    at_start = n - (1 if late else 0)
    ticks = scenario.get("ticks", ticks)
    kind = ["exec mode " + scenario["mode"], "exec botskill 3"] if "mode" in scenario else []
    script = kind + [f"exec map {scenario.get('map', 'arena.map')} 8", "tick 1", "dump start.json",
                     f"net wait-players {at_start}"]
    body = moves(1, ticks)
    if kill_at is not None:
        script += moves(1, kill_at) + ["dump before-kill.json", f"tick {4 * TICK_RATE}", "dump after-kill.json"]
        script += moves(2, ticks - kill_at)
    elif late_at is not None:
        script += moves(1, late_at) + ["dump before-join.json"] + moves(2, ticks - late_at)
    else:
        script += body
    # It ends once its joiners have left, their scripts played to the end.
    script += ["net wait-alone", "dump end.json"]

    def start_host(port):
        host.start(binary, ["--seed", "20261215", "--host", "--port", str(port)], script)
        return host.proc

    relays = []
    try:
        port, _ = host_on_a_free_port(start_host, host.path("stderr.txt"))
        for i, j in enumerate(joiners):
            if j is late and not wait_for_json(host.path("before-join.json"), host.proc, ticks / TICK_RATE + 120):
                failures.append("the host never reached the late join")
                break
            relay = Relay(root, f"relay{i + 1}", port, scenario["link"], 100 + i)
            relays.append(relay)
            played = ticks - (late_at or 0)
            # In the game once every machine that plays from the start (or, late, every one) is in;
            # the first probe waits for the soldiers of the host's new match, who spawn 45 ticks
            # after it starts.
            script = [f"net wait-players {n if j is late else at_start}", f"tick {2 * TICK_RATE}"] + probe("probe1")
            # Three more probes spread over the game: a soldier that is dead or against a wall at
            # one of them moves at another.
            part = (played - 2 * TICK_RATE - 60) // 3
            for k in range(3):
                script += moves(10 * (k + 1) + i, part) + probe(f"probe{k + 2}")
            script += ["dump end.json"]
            j.start(binary, ["--connect", f"127.0.0.1:{relay.port}"], script)

        if victim is not None and not failures:
            if wait_for_json(host.path("before-kill.json"), host.proc, ticks / TICK_RATE + 120):
                victim.proc.send_signal(signal.SIGKILL)
                victim.killed = True
            else:
                failures.append("the host never reached the kill")

        limit = ticks / TICK_RATE * 2 + 180
        for j in joiners:
            if j.proc is not None:
                j.wait(limit)
        host.wait(limit)
    finally:
        for p in peers:
            if p.proc is not None and p.proc.poll() is None:
                p.proc.kill()
                p.proc.wait()
        relay_stats = [r.stop() for r in relays]

    started = [p for p in peers if p.proc is not None]
    for p in started:
        if not p.killed and p.status != 0:
            failures.append(f"{p.name} ended with status {p.status}: {p.stderr().strip()[-400:]}")
    if failures and host.proc is not None:
        # What the host told of the players it dropped or lost explains a joiner's early end.
        failures.append(f"the host's last words: {host.stderr().strip()[-600:]}")

    # Every machine's digests agree with the host's wherever both logged a tick.
    hosts = read_log(host.log)
    if len(hosts) < ticks // TICK_RATE // 2:
        failures.append(f"the host logged only {len(hosts)} digests")
    for j in started[1:]:
        mine = read_log(j.log)
        shared = sorted(set(mine) & set(hosts))
        wrong = [t for t in shared if mine[t] != hosts[t]]
        if wrong:
            failures.append(f"{j.name}'s digest differs from the host's at ticks {wrong[:5]} "
                            f"({len(wrong)} of {len(shared)} shared lines)")
        needed = (kill_at or ticks - (late_at or 0)) // TICK_RATE // 2
        if len(shared) < needed:
            failures.append(f"{j.name} shares only {len(shared)} digest lines with the host (at least {needed})")

    # Every replay verifies on its own machine; the killed one's was cut short and is left out.
    for p in started:
        if p.killed:
            continue
        v = subprocess.run([binary, "--headless", "--replay", p.replay, "--verify"], cwd=p.dir, capture_output=True,
                           timeout=600, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        if v.returncode != 0:
            failures.append(f"{p.name}'s replay does not verify (status {v.returncode}): {v.stderr.decode()[-300:]}")

    # A joiner's own soldier answers its key in the same tick.
    for j in started[1:]:
        if j.killed:
            continue
        moved = 0
        for probe_name in ("probe1", "probe2", "probe3", "probe4"):
            try:
                before, after = j.dump(f"{probe_name}-before.json"), j.dump(f"{probe_name}-after.json")
            except (OSError, ValueError) as e:
                failures.append(f"{j.name}: no {probe_name} dumps ({e})")
                continue
            # The joiner's soldier is the one under his nick.
            mine = [k for k, s in enumerate(before["Soldiers"]) if s["Name"] == j.nick and s["Active"]]
            if len(mine) != 1:
                failures.append(f"{j.name}: {len(mine)} soldiers carry the nick {j.nick}")
                continue
            me = mine[0] + 1
            s0, s1 = before["Soldiers"][me - 1], after["Soldiers"][me - 1]
            if s0["Dead"] or not s0["Active"] or s1["Dead"]:
                continue  # a soldier dead before the key or killed in its tick shows nothing
            if s1["Facing"] == 0 or s1["X"] < s0["X"]:
                failures.append(f"{j.name}: Right went down and soldier {me} turned or moved the wrong way "
                                f"({s0['X']} -> {s1['X']}, facing {s1['Facing']})")
            moved += s1["X"] > s0["X"]
        if moved == 0:
            failures.append(f"{j.name}: its soldier never moved in the tick Right went down")

    # The killed joiner's link is found lost on the host (after its 8 s of silence, well before the
    # host's game ends) and a bot plays his soldier, his seat kept for him under his name.
    if victim is not None and victim.killed:
        try:
            before, end = (host.dump(f) for f in ("before-kill.json", "end.json"))
            seat = [k for k, s in enumerate(before["Soldiers"]) if s["Name"] == victim.nick]
            if not seat:
                failures.append(f"the host never showed {victim.nick} in the match")
            else:
                k = seat[0]
                if not any(f"{victim.nick} lost his link" in line for line in end["Console"]["Log"]):
                    failures.append(f"the host never found the link of {victim.nick} lost")
                if end["HeldByPlayer"][k]:
                    failures.append(f"after the kill soldier {k + 1} is still held by a player on the host")
        except (OSError, ValueError, KeyError) as e:
            failures.append(f"the host's dumps around the kill are missing ({e})")

    # A late joiner plays in the match with his own nick on the host.
    if late is not None and late.proc is not None:
        try:
            names = [s["Name"] for s in host.dump("end.json")["Soldiers"]]
            joined = any(late.nick in line for line in host.dump("end.json")["Console"]["Log"])
            if not joined:
                failures.append(f"the host's log never mentions {late.nick} ({names})")
        except (OSError, ValueError) as e:
            failures.append(f"the host's last dump is missing ({e})")

    # In a kind of match of its own, both machines play it, and in capture the flag they are told
    # the same deeds of the flags in the same order (the joiner, who leaves first, the first of
    # the host's), at least one of them.
    if "mode" in scenario:
        try:
            told = []
            for p in (host, joiners[0]):
                end = p.dump("end.json")
                if end["Match"]["Mode"] != scenario["mode"]:
                    failures.append(f"{p.name} played {end['Match']['Mode']}, not {scenario['mode']}")
                if scenario["mode"] == "CTF" and len(end["Flags"]) != 2:
                    failures.append(f"{p.name} has {len(end['Flags'])} flags in play")
                told.append([line for line in end["Console"]["Log"] if line.endswith(" flag")
                             or line.endswith("back at its base")])
            if scenario["mode"] == "CTF":
                if not told[0]:
                    failures.append("no flag was ever taken on the host")
                if told[1] != told[0][:len(told[1])]:
                    failures.append(f"the joiner was told {told[1][:6]}, the host {told[0][:6]}")
        except (OSError, ValueError, KeyError) as e:
            failures.append(f"the end dumps are missing ({e})")

    # Figures: the game's own line, the relays' counts of what crossed them (ENet, UDP and IP
    # headers included) and each game's CPU time.
    seconds = {}
    for i, p in enumerate(started):
        stats = parse_stats(p.stderr())
        if stats is None:
            if not p.killed:
                failures.append(f"{p.name} wrote no net-stats line")
            continue
        if stats.get("resyncs", 0) != 0:
            failures.append(f"{p.name} met {int(stats['resyncs'])} digest mismatches")
        # A joiner's ticks the host decided otherwise (a machine held up longer than 12 ticks, as a
        # loaded machine may be) are shown, not failed: the digests above show one truth.
        if stats.get("overruled", 0) != 0:
            print(f"  {p.name}: {int(stats['overruled'])} of its ticks decided otherwise by the host")
        # The script's ticks run at the game's rate, from one tick command to the next too.
        if stats.get("seconds") and stats.get("ticks", 0) > TICK_RATE * 1.01 * stats["seconds"]:
            failures.append(f"{p.name} ran {stats['ticks'] / stats['seconds']:.2f} ticks a second, "
                            f"more than the game's {TICK_RATE}")
        seconds[i] = stats.get("seconds") or stats.get("ticks", 0) / TICK_RATE or p.seconds
        wire = [r for r in relay_stats if r]
        if i == 0:
            # The host talks to every joiner while they play.
            up = sum(r["down"]["wire_bytes_in"] for r in wire)
            down = sum(r["up"]["wire_bytes_in"] for r in wire)
            secs = max([seconds.get(k, 0) for k in range(1, len(started))] + [1e-9])
        else:
            r = relay_stats[i - 1] if i - 1 < len(relay_stats) else None
            up, down = (r["up"]["wire_bytes_in"], r["down"]["wire_bytes_in"]) if r else (0, 0)
            secs = seconds[i]
        figures.append(dict(scenario=name, peer=p.name, stats=stats, cpu=p.cpu, seconds=max(secs, 1e-9),
                            wall=p.seconds, up=up, down=down))
    # The host's rates are over the joiners' time, known only now.
    for f in figures:
        if f["peer"] == "peer0":
            f["seconds"] = max([seconds.get(k, 0) for k in range(1, len(started))] + [1e-9])
    return failures, figures


def print_figures(figures):
    print(f"{'scenario':16} {'peer':6} {'rollbacks/s':>11} {'deepest':>7} {'frame us avg/max':>17} "
          f"{'up B/s':>8} {'down B/s':>8} {'cpu %':>6}")
    for f in figures:
        s, secs = f["stats"], f["seconds"]
        frame = (f"{s['frame-us-avg']:8.0f}/{s.get('frame-us-max', 0):<8.0f}" if "frame-us-avg" in s
                 else f"{'-':>17}")
        print(f"{f['scenario']:16} {f['peer']:6} {s.get('rollbacks', 0) / secs:11.1f} {int(s.get('deepest', 0)):7d} "
              f"{frame} {f['up'] / secs:8.0f} {f['down'] / secs:8.0f} {100 * f['cpu'] / f['wall']:6.1f}")


# A scenario plays its games in real time. When the machine running them is so busy that a game
# falls behind the pace, the host lets that player go by its rules ("was dropped: his actions came
# for P % of the ticks" or "no actions for N s"), which is the game doing right on a machine that
# cannot keep up, not a fault: only then is the scenario played again, at most ATTEMPTS times.
ATTEMPTS = 3


def fell_behind(failures):
    for f in failures:
        if f.startswith("the host's last words:"):
            for line in f.splitlines():
                if " was dropped: his actions came for " in line or " was dropped: no actions for " in line:
                    return line.strip()
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("data")
    p.add_argument("--ticks", type=int, default=1000)
    p.add_argument("--only", nargs="*")
    p.add_argument("--figures", action="store_true")
    p.add_argument("--keep", help="keep every peer's folder under this folder")
    args = p.parse_args()
    names = args.only or [n for n, s in SCENARIOS.items() if s.get("ci", True)]
    binary, data = os.path.abspath(args.binary), os.path.abspath(args.data)
    all_failures, all_figures = [], []
    for name in names:
        for attempt in range(1, ATTEMPTS + 1):
            root = tempfile.mkdtemp(prefix=f"vorlax-net-{name}-", dir=args.keep)
            began = time.monotonic()
            failures, figures = play(name, SCENARIOS[name], binary, data, args.ticks, root)
            print(f"{name}: {'ok' if not failures else 'FAILED'} in {time.monotonic() - began:.0f} s", flush=True)
            for f in failures:
                print(f"  {f}", flush=True)
            if not args.keep:
                shutil.rmtree(root, ignore_errors=True)
            behind = fell_behind(failures)
            if not behind or attempt == ATTEMPTS:
                break
            print(f"{name}: played again (attempt {attempt + 1} of {ATTEMPTS}): the host let a player go "
                  f"whose machine fell behind the game's pace ({behind}); this machine is too busy to "
                  f"play {SCENARIOS[name]['peers']} games in real time", flush=True)
        all_failures += failures
        all_figures += figures
    if args.figures:
        print_figures(all_figures)
    return 1 if all_failures else 0


if __name__ == "__main__":
    sys.exit(main())
