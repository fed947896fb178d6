#!/usr/bin/env python3
"""Writes the map texts of our capture-the-flag maps (assets/maps/forts.txt, assets/maps/gorge.txt).

Each map is drawn here as its left half, tile by tile in the map text's own terms (column 1..64,
row 1..96, row 1 at the top), and mirrored into the right half, so the two teams' sides are the
same map seen in a mirror: a wall or a pick-up at column x stands again at column 129 - x, a
respawn point (whose soldier covers columns x and x + 1) at 128 - x, and the red base 'r' becomes
the blue base 'b'. make_maps then turns the texts into map files as it does every map text.

    tools/make_ctf_maps.py [OUT_DIR]      (default: assets/maps beside this folder)

Steps between floors are four rows, the height the soldiers' jump clears with room to spare, and
each next ledge begins beside the one below it, so every floor can be climbed.
"""
import os
import sys

WIDTH, HEIGHT, HALF = 128, 96, 64


class Half:
    """The left half of a map being drawn: walls, pick-ups, respawn points and the red base."""

    def __init__(self):
        self.cells = [['.'] * (HALF + 1) for _ in range(HEIGHT + 1)]  # [row][column], 1-based
        self.points = []

    def wall(self, row, first, last, rows=1):
        for r in range(row, row + rows):
            for c in range(first, last + 1):
                self.cells[r][c] = '#'

    def put(self, row, column, what):
        if self.cells[row][column] != '.':
            raise ValueError(f"{what} at {column},{row} lands on {self.cells[row][column]!r}")
        self.cells[row][column] = what

    def respawn(self, row, column):
        self.points.append((row, column))


def mirror(half, comment):
    grid = [['.'] * (WIDTH + 1) for _ in range(HEIGHT + 1)]
    for r in range(1, HEIGHT + 1):
        for c in range(1, HALF + 1):
            ch = half.cells[r][c]
            grid[r][c] = ch
            grid[r][WIDTH + 1 - c] = {'r': 'b'}.get(ch, ch)
    for r, c in half.points:
        for col in (c, WIDTH - c):
            if grid[r][col] != '.':
                raise ValueError(f"respawn point at {col},{r} lands on {grid[r][col]!r}")
            grid[r][col] = 'R'
    lines = [';' + line for line in comment]
    lines += [''.join(grid[r][1:]) for r in range(1, HEIGHT + 1)]
    return '\n'.join(lines) + '\n'


def frame(h, roof_rows):
    """The solid border: the roof's rows, the floor's three rows and the two side columns."""
    h.wall(1, 1, HALF, roof_rows)
    h.wall(HEIGHT - 2, 1, HALF, 3)
    h.wall(1, 1, 1, HEIGHT)


def forts():
    """Two forts at the ends of a cavern under a low rock roof, a stepped hill between them and a
    long bridge above the hill; each flag on its fort's terrace, the respawn points around it."""
    h = Half()
    frame(h, 44)
    # The fort: the climb from the floor up to the flag's terrace, and on to the bridge.
    h.wall(90, 24, 31)   # first step
    h.wall(86, 16, 25)   # second
    h.wall(82, 23, 31)   # third
    h.wall(78, 2, 24)    # the terrace with the flag
    h.wall(74, 22, 30)   # above the terrace
    h.wall(70, 28, 37)   # the bridge's landing
    h.wall(66, 36, HALF)  # the bridge (one long span with its mirror)
    # The hill in the middle, and the ledges from its top to the bridge's landing.
    h.wall(90, 50, HALF)
    h.wall(86, 54, HALF)
    h.wall(82, 58, HALF)
    h.wall(78, 48, 57)
    h.wall(74, 38, 45)
    # Over the bridge: a step up to the high perch.
    h.wall(62, 48, 53)
    h.wall(58, 54, HALF)
    # Cover on the floor between fort and hill.
    h.wall(91, 40, 41, 3)
    # The flag and the fort's respawn points.
    h.put(77, 5, 'r')
    for row, col in [(91, 4), (91, 9), (75, 8), (75, 12), (75, 16), (83, 18), (71, 24)]:
        h.respawn(row, col)
    # Pick-ups, each two rows above its floor.
    for row, col, what in [(92, 14, '1'), (92, 36, '2'), (80, 28, '3'), (72, 41, '4'), (64, 44, '5'),
                           (56, 60, '6'), (84, 55, '7'), (76, 18, 'H'), (92, 47, 'H')]:
        h.put(row, col, what)
    return mirror(h, ["Forts: two forts at the ends of a cavern, a stepped hill between them and a",
                      "long bridge over the hill. Each team's flag stands on its fort's terrace."])


def gorge():
    """Two cliffs over a gorge: each flag on its cliff's top under a shelf, ladders of ledges up
    the gorge's walls and a bridge high over the gorge from cliff to cliff."""
    h = Half()
    frame(h, 5)
    h.wall(62, 2, 34, 32)  # the cliff: solid from its top down to the floor
    # The ledges up the gorge's wall, left and right by turns.
    for k, row in enumerate(range(90, 62, -4)):
        h.wall(row, 35, 41) if k % 2 == 0 else h.wall(row, 42, 48)
    # From the cliff top up to the bridge, and to the shelf over the flag.
    h.wall(58, 35, 43)
    h.wall(54, 44, HALF)  # the bridge
    h.wall(58, 18, 24)
    h.wall(54, 2, 17)     # the shelf
    # Cover on the gorge's floor.
    h.wall(91, 58, 60, 3)
    h.put(61, 6, 'r')
    for row, col in [(59, 10), (59, 14), (59, 28), (51, 4), (51, 9), (51, 14)]:
        h.respawn(row, col)
    for row, col, what in [(60, 26, '1'), (92, 50, '2'), (56, 40, '3'), (52, 12, '4'), (52, 55, '5'),
                           (92, 63, '6'), (76, 45, '7'), (60, 20, 'H'), (92, 40, 'H')]:
        h.put(row, col, what)
    return mirror(h, ["Gorge: two cliffs over a deep gorge, ladders of ledges up its walls and a",
                      "bridge high across it. Each team's flag stands on its cliff under a shelf."])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets', 'maps')
    for name, text in [('forts', forts()), ('gorge', gorge())]:
        with open(os.path.join(out, name + '.txt'), 'w', encoding='ascii', newline='\n') as f:
            f.write(text)


if __name__ == '__main__':
    main()
