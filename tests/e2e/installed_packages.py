#!/usr/bin/env python3
"""The Debian packages as a machine's administrator meets them (CI's fresh machine: it needs root
or sudo, and changes the system): installed with apt, the game and vorlax-setup run from the
installed tree (installed_game.py --installed: headless, then windows under Xvfb), the dedicated
host's account, settings and unit in place and the host started from its settings file, then
everything purged, leaving no file of the packages, no settings, no state and no account.

Usage: installed_packages.py PACKAGES_DIR
"""
import glob
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGES = ("vorlax", "vorlax-data", "vorlax-server")
SUDO = [] if os.geteuid() == 0 else ["sudo"]


def apt(*args):
    command = [*SUDO, "env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q", *args]
    print("+", " ".join(command), flush=True)
    return subprocess.run(command, check=True)


def fail(text):
    sys.exit("FAIL: " + text)


def installed_files():
    """Every path the packages list, as dpkg knows them."""
    out = subprocess.run(["dpkg", "-L", *PACKAGES], check=True, capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line.startswith("/")]


def host_from_the_settings_file():
    """The installed host, started as the unit starts it but on a port of its own (the shipped
    port may be taken on a shared machine), answers, and ends on SIGTERM."""
    with open("/etc/vorlax/server.ini") as f:
        settings = f.read()
    with tempfile.TemporaryDirectory(prefix="vorlax-host-") as home:
        port = random.randrange(20000, 32000)
        config = os.path.join(home, "server.ini")
        with open(config, "w") as f:
            f.write(re.sub(r"(?m)^Port=.*$", f"Port={port}", settings))
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        env.pop("SDL_AUDIODRIVER", None)
        host = subprocess.Popen(["/usr/games/vorlax", "--headless", "--host", "--dedicated", "--config", config],
                                env=env, cwd=home, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            # The host says on standard error that it hosts; wait for its first line (60 s at most).
            os.set_blocking(host.stderr.fileno(), False)
            said, deadline = b"", time.monotonic() + 60
            while b"Hosting a game on port" not in said and time.monotonic() < deadline and host.poll() is None:
                said += host.stderr.read() or b""
                time.sleep(0.1)
            if b"Hosting a game on port %d" % port not in said:
                fail(f"the installed dedicated host did not start: {said.decode(errors='replace')}")
            host.send_signal(signal.SIGTERM)
            host.wait(timeout=30)
            if host.returncode != 0:
                fail(f"the dedicated host ended with {host.returncode}")
        finally:
            if host.poll() is None:
                host.kill()
                host.wait()
    print("the installed dedicated host started from its settings and ended on SIGTERM")


def main(folder):
    debs = sorted(os.path.abspath(p) for p in glob.glob(os.path.join(folder, "*.deb")) if "-dbgsym_" not in p)
    if len(debs) != 3:
        fail(f"expected the three packages in {folder}, found {debs}")
    apt("install", "--no-install-recommends", *debs)
    files = installed_files()

    if subprocess.run(["getent", "passwd", "_vorlax"], capture_output=True).returncode != 0:
        fail("no account _vorlax after installing vorlax-server")
    for path in ("/usr/games/vorlax", "/usr/games/vorlax-setup", "/etc/vorlax/server.ini",
                 "/lib/systemd/system/vorlax-server.service", "/usr/share/games/vorlax/Fonts.vtd"):
        if not os.path.exists(path):
            fail(f"{path} is not installed")
    subprocess.run(["systemd-analyze", "verify", "/lib/systemd/system/vorlax-server.service"], check=True,
                   env=dict(os.environ, SYSTEMD_LOG_LEVEL="warning"))
    host_from_the_settings_file()
    subprocess.run([sys.executable, os.path.join(HERE, "installed_game.py"), "--installed"], check=True,
                   env=dict(os.environ, SDL_AUDIODRIVER="dummy"))

    apt("purge", *PACKAGES)
    # The folders the packages share with others (/usr/games, /etc ...) stay; no file of theirs,
    # nor a folder of their own.
    left = [p for p in files if os.path.lexists(p) and not os.path.isdir(p)]
    left += [p for p in ("/etc/vorlax", "/var/lib/vorlax", "/etc/systemd/system/multi-user.target.wants/vorlax-server.service", "/usr/share/games/vorlax", "/usr/share/doc/vorlax",
                         "/usr/share/doc/vorlax-data", "/usr/share/doc/vorlax-server") if os.path.lexists(p)]
    if left:
        fail("left after purging: " + ", ".join(left))
    if subprocess.run(["getent", "passwd", "_vorlax"], capture_output=True).returncode == 0:
        fail("the account _vorlax is left after purging")
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}\\n", *PACKAGES], capture_output=True, text=True).stdout
    if "installed" in status.replace("not-installed", ""):
        fail("dpkg still knows the packages: " + status)
    print("installed, played and purged: nothing left")


if __name__ == "__main__":
    main(sys.argv[1])
