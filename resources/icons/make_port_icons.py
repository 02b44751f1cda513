#!/usr/bin/env python3
"""Draws the port dialog's icons beside this script: a nine-pin serial connector, 16 x 16 pixels,
in the program's blue for a port with the instrument (201.png), in grey for another listed port
(200.png) and pale for any other port (206.png); and the dialog's 32 x 32 banner (297.png), the
connector as a plug on its cable."""
import pathlib

from make_app_icon import png

BLUE = (28, 86, 160)
FACE = (236, 241, 248)
SAMPLES = 4


def trapezoid(top, bottom, inset):
    """The connector's shell, or its face for an inset: wide at the top, narrow at the bottom."""
    def inside(u, v):
        if not top + inset <= v <= bottom - inset:
            return False
        half = 0.45 - 0.15 * (v - top) / (bottom - top) - inset
        return abs(u - 0.5) <= half
    return inside


def circle(cu, cv, radius):
    return lambda u, v: (u - cu) ** 2 + (v - cv) ** 2 <= radius ** 2


def rectangle(left, top, right, bottom):
    return lambda u, v: left <= u <= right and top <= v <= bottom


def pins(top, bottom):
    """Five pins above four, as on the connector's face."""
    upper = [circle(0.5 + k * 0.14, top + 0.37 * (bottom - top), 0.05) for k in range(-2, 3)]
    lower = [circle(0.5 + (k + 0.5) * 0.14, top + 0.63 * (bottom - top), 0.05) for k in range(-2, 2)]
    return lambda u, v: any(pin(u, v) for pin in upper + lower)


def connector(shell, pin, top=0.2, bottom=0.8):
    return [(trapezoid(top, bottom, 0), shell), (trapezoid(top, bottom, 0.07), FACE), (pins(top, bottom), pin)]


def draw(size, layers):
    """Each pixel is the layers painted in order, each covering what its samples inside it cover."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour, alpha = (0.0, 0.0, 0.0), 0.0
            for inside, rgb in layers:
                hits = sum(inside((x + (i + 0.5) / SAMPLES) / size, (y + (j + 0.5) / SAMPLES) / size)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                cover = hits / SAMPLES ** 2
                if cover == 0:
                    continue
                new_alpha = cover + alpha * (1 - cover)
                colour = tuple((c * cover + old * alpha * (1 - cover)) / new_alpha for c, old in zip(rgb, colour))
                alpha = new_alpha
            row.append(tuple(round(c) for c in colour) + (round(alpha * 255),))
        rows.append(row)
    return rows


ICONS = {
    "201": (16, connector(BLUE, BLUE)),
    "200": (16, connector((90, 96, 110), (90, 96, 110))),
    "206": (16, connector((175, 178, 185), (175, 178, 185))),
    "297": (32, [(rectangle(0.45, 0.0, 0.55, 0.1), (14, 50, 100)), (rectangle(0.32, 0.08, 0.68, 0.3), BLUE)]
            + connector(BLUE, BLUE, 0.28, 0.9)),
}

if __name__ == "__main__":
    folder = pathlib.Path(__file__).parent
    for name, (size, layers) in ICONS.items():
        (folder / f"{name}.png").write_bytes(png(draw(size, layers)))
