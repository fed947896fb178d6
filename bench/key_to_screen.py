#!/usr/bin/env python3
"""How long the screen takes to answer a key: presses keys on an X display through the XTest
extension and watches a region of the screen, polled as fast as the server answers, until it
changes. Talks to libX11 and libXtst directly (ctypes), so the key's time is taken where it is
sent and each poll costs a fraction of a millisecond.

  key_to_screen.py --setup "KEYS" --region X Y W H --keys Right,Left --trials N

--setup is a list of steps run first, separated by spaces: a key name (X's keysym names: space,
Right, grave, m, period, Return ...) is tapped, "wait:SECONDS" waits. Then for each trial: the
region is waited on until it has not changed for --still seconds, the next of --keys goes down,
the region is polled until it differs from what it showed before the key (that moment, in
milliseconds after the key was sent, is printed as one line), and the key goes up again after
--hold seconds. A trial whose screen does not change within --timeout seconds prints "none".
"""
import argparse
import ctypes
import ctypes.util
import sys
import time


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixel bytes.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


def load(name):
    path = ctypes.util.find_library(name)
    if not path:
        sys.exit(f"key_to_screen: lib{name} is not installed")
    return ctypes.CDLL(path)


class Screen:
    def __init__(self):
        self.x11 = load("X11")
        self.xtst = load("Xtst")
        x11 = self.x11
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetSubImage.restype = ctypes.POINTER(XImage)
        x11.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(XImage),
                                     ctypes.c_int, ctypes.c_int]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("key_to_screen: cannot open the display")
        self.root = x11.XDefaultRootWindow(self.display)
        self.image = None

    def keycode(self, name):
        sym = self.x11.XStringToKeysym(name.encode())
        code = self.x11.XKeysymToKeycode(self.display, sym) if sym else 0
        if not code:
            sys.exit(f"key_to_screen: no key named {name!r}")
        return code

    def key(self, code, down):
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def grab(self, x, y, w, h):
        """The region's pixel bytes (one image is made at the first call and reused)."""
        if self.image is None:
            self.image = self.x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, ZPIXMAP)
            if not self.image:
                sys.exit("key_to_screen: the region cannot be read")
        else:
            self.x11.XGetSubImage(self.display, self.root, x, y, w, h, ALL_PLANES, ZPIXMAP, self.image, 0, 0)
        img = self.image.contents
        return ctypes.string_at(img.data, img.bytes_per_line * img.height)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--setup", default="")
    ap.add_argument("--region", nargs=4, type=int, required=True, metavar=("X", "Y", "W", "H"))
    ap.add_argument("--keys", default="Right,Left")
    ap.add_argument("--trials", type=int, default=20)
    ap.add_argument("--still", type=float, default=0.4)
    ap.add_argument("--hold", type=float, default=0.25)
    ap.add_argument("--timeout", type=float, default=2.0)
    args = ap.parse_args()

    s = Screen()
    for step in args.setup.split():
        if step.startswith("wait:"):
            time.sleep(float(step[5:]))
            continue
        code = s.keycode(step)
        s.key(code, True)
        time.sleep(0.06)
        s.key(code, False)
        time.sleep(0.12)

    region = args.region
    keys = [s.keycode(k) for k in args.keys.split(",")]
    for trial in range(args.trials):
        # Wait until nothing on the region moves any more.
        before = s.grab(*region)
        still_since = time.perf_counter()
        give_up = still_since + 10
        while time.perf_counter() - still_since < args.still:
            time.sleep(0.005)
            now = s.grab(*region)
            if now != before:
                before, still_since = now, time.perf_counter()
            if time.perf_counter() > give_up:
                sys.exit("key_to_screen: the region never stands still")
        code = keys[trial % len(keys)]
        sent = time.perf_counter()
        s.key(code, True)
        seen = None
        while time.perf_counter() - sent < args.timeout:
            if s.grab(*region) != before:
                seen = time.perf_counter()
                break
        print(f"{(seen - sent) * 1000:.2f}" if seen is not None else "none", flush=True)
        time.sleep(max(0.0, args.hold - (time.perf_counter() - sent)))
        s.key(code, False)


if __name__ == "__main__":
    main()
