#!/usr/bin/env python3
"""Draws the analyzers dialog's 32 x 32 banner beside this script (301.png): three bars of a
comparison under a magnifying glass, in the program's blue."""
import pathlib

from make_app_icon import png
from make_port_icons import BLUE, FACE, draw, rectangle

DARK = (14, 50, 100)


def ring(cu, cv, outer, inner):
    return lambda u, v: inner ** 2 <= (u - cu) ** 2 + (v - cv) ** 2 <= outer ** 2


def disc(cu, cv, radius):
    return lambda u, v: (u - cu) ** 2 + (v - cv) ** 2 <= radius ** 2


def handle(u, v):
    """The glass's handle: a thick stroke from the ring down to the bottom right corner."""
    along = (u - 0.62) + (v - 0.62)
    across = (u - 0.62) - (v - 0.62)
    return 0.0 <= along <= 0.62 and abs(across) <= 0.09


LAYERS = [
    (rectangle(0.08, 0.55, 0.22, 0.92), BLUE),
    (rectangle(0.28, 0.35, 0.42, 0.92), BLUE),
    (rectangle(0.48, 0.15, 0.62, 0.92), BLUE),
    (handle, DARK),
    (disc(0.5, 0.5, 0.2), FACE),
    (ring(0.5, 0.5, 0.26, 0.19), DARK),
]

if __name__ == "__main__":
    (pathlib.Path(__file__).parent / "301.png").write_bytes(png(draw(32, LAYERS)))
