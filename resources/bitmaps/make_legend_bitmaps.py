#!/usr/bin/env python3
"""Draws the legend's pictures beside this script, on magenta (the colour drawn as transparent):

- the row icons, 14 x 14: 156 and 157 an empty and a ticked box, 150 the sweep settings of a
  sweep without values (an ellipsis), 155 those of a measured sweep (the ellipsis on green),
  158 inactive sweeps shown (three bars), 154 inactive sweeps hidden (one bar of three), 147 the
  file active (a filled green disc), 149 the file inactive (a grey ring), 151 close (a red cross),
  235 read-only (a padlock);
- the navigation pictures, 50 x 40: 152 next file (a double arrow down), 153 next sweep (an
  arrow down), 160 previous sweep (an arrow up), 159 previous file (a double arrow up).

Pixels are either magenta or fully one colour (no smoothing), so the transparent colour stays
exact at every edge."""
import pathlib
import runpy

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
BLUE = (28, 86, 160)
GREEN = (0, 150, 60)
RED = (200, 20, 20)
GOLD = (190, 140, 20)


def load_png_writer():
    """The PNG writer of the icon folder's app-icon script."""
    path = pathlib.Path(__file__).parent.parent / "icons" / "make_app_icon.py"
    return runpy.run_path(str(path))["png"]


def canvas(width, height):
    return [[MAGENTA] * width for _ in range(height)]


def fill(rows, left, top, right, bottom, colour):
    """Columns left..right-1, rows top..bottom-1."""
    for y in range(max(top, 0), min(bottom, len(rows))):
        for x in range(max(left, 0), min(right, len(rows[0]))):
            rows[y][x] = colour


def frame(rows, left, top, right, bottom, colour):
    fill(rows, left, top, right, top + 1, colour)
    fill(rows, left, bottom - 1, right, bottom, colour)
    fill(rows, left, top, left + 1, bottom, colour)
    fill(rows, right - 1, top, right, bottom, colour)


def disc(rows, cx, cy, radius, colour, inner=-1.0):
    for y in range(len(rows)):
        for x in range(len(rows[0])):
            d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if inner ** 2 < d <= radius ** 2 or (inner < 0 and d <= radius ** 2):
                rows[y][x] = colour


def cross(rows, left, top, size, colour):
    for i in range(size):
        for w in (0, 1):
            fill(rows, left + i + w, top + i, left + i + w + 1, top + i + 1, colour)
            fill(rows, left + size - 1 - i - w, top + i, left + size - i - w, top + i + 1, colour)


def arrow(rows, cx, tip, length, down, colour):
    """A triangle of the length pointing up or down from the tip, half as wide as long on
    each side."""
    for step in range(length):
        y = tip - step if down else tip + step
        fill(rows, cx - step, y, cx + step + 1, y + 1, colour)


def box(ticked):
    rows = canvas(14, 14)
    fill(rows, 1, 1, 13, 13, WHITE)
    frame(rows, 1, 1, 13, 13, BLACK)
    if ticked:
        cross(rows, 3, 3, 8, BLACK)
    return rows


def ellipsis(face):
    rows = canvas(14, 14)
    fill(rows, 0, 2, 14, 12, face)
    frame(rows, 0, 2, 14, 12, GREY)
    for x in (3, 6, 9):
        fill(rows, x, 8, x + 2, 10, BLACK)
    return rows


def bars(count_dark):
    rows = canvas(14, 14)
    for i, y in enumerate((2, 6, 10)):
        fill(rows, 1, y, 13, y + 2, BLUE if i < count_dark else LIGHT)
    return rows


def active(on):
    rows = canvas(14, 14)
    if on:
        disc(rows, 7, 7, 5.5, GREEN)
    else:
        disc(rows, 7, 7, 5.5, GREY, inner=3.5)
    return rows


def close():
    rows = canvas(14, 14)
    cross(rows, 2, 2, 10, RED)
    return rows


def padlock():
    rows = canvas(14, 14)
    frame(rows, 4, 1, 10, 8, GOLD)
    fill(rows, 2, 6, 12, 13, GOLD)
    fill(rows, 6, 8, 8, 11, BLACK)
    return rows


def navigation(down, double):
    rows = canvas(50, 40)
    if double:
        arrow(rows, 25, 36 if down else 3, 14, down, BLUE)
        arrow(rows, 25, 24 if down else 15, 14, down, BLUE)
    else:
        arrow(rows, 25, 32 if down else 7, 18, down, BLUE)
    return rows


PICTURES = {
    "156": box(False),
    "157": box(True),
    "150": ellipsis(LIGHT),
    "155": ellipsis(GREEN),
    "158": bars(3),
    "154": bars(1),
    "147": active(True),
    "149": active(False),
    "151": close(),
    "235": padlock(),
    "152": navigation(True, True),
    "153": navigation(True, False),
    "160": navigation(False, False),
    "159": navigation(False, True),
}

if __name__ == "__main__":
    png = load_png_writer()
    folder = pathlib.Path(__file__).parent
    for name, rows in PICTURES.items():
        (folder / f"{name}.png").write_bytes(png([[colour + (255,) for colour in row] for row in rows]))
