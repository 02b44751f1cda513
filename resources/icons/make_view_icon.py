#!/usr/bin/env python3
"""Draws the graph views' banner icon 299, 32 x 32 on transparent: a view as two charts stacked
one above the other, a blue curve on the upper and a red one on the lower, with a small gold
slider at the right that stands for the axis settings.

Pixels are either transparent or fully one colour (no smoothing)."""
import pathlib
import runpy

here = pathlib.Path(__file__).parent
pictures = runpy.run_path(str(here.parent / "bitmaps" / "make_model_pictures.py"))
canvas, fill, frame, curve = pictures["canvas"], pictures["fill"], pictures["frame"], pictures["curve"]
rgba, load_png_writer = pictures["rgba"], pictures["load_png_writer"]

WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLUE = (28, 86, 160)
RED = (200, 20, 20)
GOLD = (190, 140, 20)
BLACK = (0, 0, 0)


def view_icon():
    rows = canvas(32, 32, None)
    for top in (2, 17):
        fill(rows, 2, top, 24, top + 13, WHITE)
        frame(rows, 2, top, 24, top + 13, GREY)
    curve(rows, 4, 22, 8, 4, 1, BLUE, 2)
    curve(rows, 4, 22, 23, 3, 1.5, RED, 2)
    fill(rows, 27, 3, 29, 29, GREY)
    fill(rows, 25, 10, 31, 14, GOLD)
    frame(rows, 25, 10, 31, 14, BLACK)
    return rows


if __name__ == "__main__":
    (here / "299.png").write_bytes(load_png_writer()(rgba(view_icon())))
