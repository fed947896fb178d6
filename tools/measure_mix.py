#!/usr/bin/env python3
"""Measures what the game's mix does to the sound card: an eight-soldier firefight on the arena
(the bots fight with what they pick up, rockets and shotguns among it; the player fires his pistol
all the time), music on, played on SDL's "disk" audio driver for SECONDS of real time, once for each
[Sound] setting given. For each it prints the peak, the share of samples at full scale (clipped)
and the effects played, and writes the mixed output as a WAV file beside OUT_PREFIX, for
plot_sounds to draw.

Usage: measure_mix.py VORLAX_BINARY DATA_DIR SECONDS OUT_PREFIX [NAME=EFFECTS,MUSIC ...]
       (NAME=default: no [Sound] section at all)
"""
import array
import collections
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

FULL_SCALE = 32767


SPACE, LEFT, RIGHT, UP, DOWN = 57, 203, 205, 200, 208


def press(code):
    return ["down %d" % code, "tick", "up %d" % code, "tick 6"]


def firefight_script(seconds):
    """From the menu into an eight-soldier match on the first map (the arena), as a player starts
    one: New Game (which opens on Start Game), up to the bots' level, down to 1 (the bots the
    levels were chosen with), up to the soldier count, up to 8, back down to Start Game, Space."""
    lines = press(SPACE) + press(UP) + press(LEFT) + press(LEFT) + press(UP)
    for _ in range(6):
        lines += press(RIGHT)
    lines += press(DOWN) + press(DOWN) + press(SPACE)
    lines += ["exec god", "down %d" % SPACE]
    lines += ["tick", "wait 28"] * int(seconds * 35)
    lines += ["dump"]
    return "\n".join(lines) + "\n"


def measure(binary, data, seconds, levels, wav_path):
    work = tempfile.mkdtemp(prefix="vorlax-mix-")
    try:
        shutil.copytree(data, os.path.join(work, "Data"))
        options = os.path.join(work, "Data", "Options.txt")
        if levels is not None:
            with open(options, "a") as f:
                f.write("\n[Sound]\nEffectsVolume=%d\nMusicVolume=%d\n" % levels)
        raw = os.path.join(work, "out.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        p = subprocess.run([binary, "--headless", "--seed", "3"], input=firefight_script(seconds).encode(),
                           cwd=work, capture_output=True, env=env, check=True)
        state = json.loads(p.stdout)
        with open(raw, "rb") as f:
            data_bytes = f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    samples = array.array("h")
    samples.frombytes(data_bytes[:len(data_bytes) // 4 * 4])
    with wave.open(wav_path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(samples.tobytes())
    peak = max(abs(s) for s in samples)
    clipped = sum(1 for s in samples if s >= FULL_SCALE or s <= -FULL_SCALE - 1)
    maps = [line for line in state["Console"]["Log"] if line.startswith("Map: ")]
    return peak, clipped, len(samples), collections.Counter(state["SoundsPlayed"]), state["Volume"], maps[-1]


def main():
    binary, data, seconds, prefix = sys.argv[1:5]
    settings = []
    for arg in sys.argv[5:]:
        name, _, value = arg.partition("=")
        settings.append((name, None if value == "default" else tuple(int(v) for v in value.split(","))))
    for name, levels in settings:
        wav_path = "%s-%s.wav" % (prefix, name)
        peak, clipped, count, played, volume, map_line = measure(os.path.abspath(binary), os.path.abspath(data),
                                                       float(seconds), levels, wav_path)
        print("%-8s effects %3d%% music %3d%%: %.1f s, peak %5d (%+.2f dBFS), at full scale %d of %d samples "
              "(%.4f %%); %s; effects played %s" %
              (name, volume["Effects"], volume["Music"], count / 2 / 44100, peak,
               20 * math.log10(max(peak, 1) / 32768), clipped, count, 100.0 * clipped / count,
               map_line, dict(sorted(played.items()))))


if __name__ == "__main__":
    main()
