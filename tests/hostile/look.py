#!/usr/bin/env python3
"""Reads a picture of the game's screen: raw RGB bytes on stdin, the width as
the argument. Prints four numbers: the pixels of the title's green and cyan,
those of the aliens' purple, the cannon's x (-1 when no green is seen) and
the player's shots in flight above it. The page's checks import look()."""
import sys


def near(px, i, r, g, b):
    """Whether the pixel at byte i is within 40 of the colour in each channel."""
    return abs(px[i] - r) <= 40 and abs(px[i + 1] - g) <= 40 and abs(px[i + 2] - b) <= 40


def look(px, width, stride=3, column=None):
    """The four numbers; with `column`, the shots counted are those above
    that x, not above the cannon."""
    title = purple = 0
    green = []
    for i in range(0, len(px) - 2, stride):
        if near(px, i, 50, 255, 50):
            title += 1
            green.append(((i // stride) % width, (i // stride) // width))
        elif near(px, i, 50, 255, 255):
            title += 1
        elif near(px, i, 200, 50, 255):
            purple += 1
    cannon = -1
    shots = 0
    if green:
        low = max(y for _, y in green)
        xs = [x for x, y in green if y > low - 40]
        cannon = sum(xs) // len(xs)
        # The cannon is 35 rows high and green only in its lowest 25.
        above = cannon if column is None else column
        rows = sorted({y for x, y in green if abs(x - above) <= 8 and y < low - 30})
        runs = []
        for k, y in enumerate(rows):
            if k == 0 or y - rows[k - 1] > 4:
                runs.append([y, y])
            runs[-1][1] = y
        # A shot's core is 16 rows; the sparks of an explosion are a few.
        shots = sum(1 for top, bottom in runs if bottom - top >= 9)
    return title, purple, cannon, shots


if __name__ == "__main__":
    print(*look(sys.stdin.buffer.read(), int(sys.argv[1])))
