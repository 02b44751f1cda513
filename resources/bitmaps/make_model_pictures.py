#!/usr/bin/env python3
"""Draws the model dialogs' pictures, on magenta (the colour drawn as transparent) where masked:

- 305, the strip of 16 x 16 pictures of the model choice's groups: twelve places, of which 10
  (standard models: a blue curve on a framed chart) and 11 (user-defined models: the same chart
  with a pencil) are drawn; the others stay transparent;
- the banner icons, 32 x 32 on transparent: 300 (models: three curves on a chart) beside
  icons/, and 308 (curve display: a thick and a thin curve in two colours).

Pixels are either transparent or fully one colour (no smoothing)."""
import math
import pathlib
import runpy

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLUE = (28, 86, 160)
RED = (200, 20, 20)
GREEN = (0, 150, 60)
GOLD = (190, 140, 20)


def load_png_writer():
    path = pathlib.Path(__file__).parent.parent / "icons" / "make_app_icon.py"
    return runpy.run_path(str(path))["png"]


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def fill(rows, left, top, right, bottom, colour):
    for y in range(max(top, 0), min(bottom, len(rows))):
        for x in range(max(left, 0), min(right, len(rows[0]))):
            rows[y][x] = colour


def frame(rows, left, top, right, bottom, colour):
    fill(rows, left, top, right, top + 1, colour)
    fill(rows, left, bottom - 1, right, bottom, colour)
    fill(rows, left, top, left + 1, bottom, colour)
    fill(rows, right - 1, top, right, bottom, colour)


def curve(rows, left, right, middle, amplitude, periods, colour, thickness=1):
    for x in range(left, right):
        y = int(round(middle - amplitude * math.sin(2 * math.pi * periods * (x - left) / (right - left))))
        fill(rows, x, y, x + 1, y + thickness, colour)


def chart(rows, offset, size):
    fill(rows, offset + 1, 1, offset + size - 1, size - 1, WHITE)
    frame(rows, offset + 1, 1, offset + size - 1, size - 1, GREY)


def strip():
    rows = canvas(16 * 12, 16, MAGENTA)
    standard = 16 * 10
    chart(rows, standard, 16)
    curve(rows, standard + 2, standard + 14, 8, 4, 1, BLUE)
    user = 16 * 11
    chart(rows, user, 16)
    curve(rows, user + 2, user + 14, 8, 4, 1, BLUE)
    for step in range(6):
        fill(rows, user + 8 + step, 12 - step, user + 10 + step, 14 - step, GOLD)
    fill(rows, user + 8, 13, user + 9, 14, BLACK)
    return rows


def models_icon():
    rows = canvas(32, 32, None)
    fill(rows, 2, 2, 30, 30, WHITE)
    frame(rows, 2, 2, 30, 30, GREY)
    curve(rows, 4, 28, 16, 8, 1, BLUE, 2)
    curve(rows, 4, 28, 16, 5, 2, RED, 2)
    curve(rows, 4, 28, 16, 10, 0.5, GREEN, 2)
    return rows


def display_icon():
    rows = canvas(32, 32, None)
    fill(rows, 2, 2, 30, 30, WHITE)
    frame(rows, 2, 2, 30, 30, GREY)
    curve(rows, 4, 28, 11, 5, 1, RED, 4)
    curve(rows, 4, 28, 22, 4, 1.5, BLUE, 1)
    return rows


def rgba(rows, transparent=None):
    return [[(0, 0, 0, 0) if colour is None or colour == transparent else colour + (255,) for colour in row]
            for row in rows]


if __name__ == "__main__":
    png = load_png_writer()
    here = pathlib.Path(__file__).parent
    # The strip keeps its magenta: the dialog masks it itself.
    (here / "305.png").write_bytes(png(rgba(strip())))
    (here.parent / "icons" / "300.png").write_bytes(png(rgba(models_icon())))
    (here.parent / "icons" / "308.png").write_bytes(png(rgba(display_icon())))
