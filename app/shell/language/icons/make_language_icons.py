#!/usr/bin/env python3
"""Draws the language dialogs' banner icons beside this script: a globe (SetLangBanner.png) and
a globe with a turning arrow (ChangeLangBanner.png), 32 by 32 pixels."""
import math
import pathlib
import struct
import zlib

SIZE = 32
CLEAR = (0, 0, 0, 0)
SEA = (40, 110, 200, 255)
LINE = (230, 240, 255, 255)
RIM = (14, 50, 100, 255)
ARROW = (30, 150, 40, 255)


def globe(radius=13.0, centre=(15.5, 15.5)):
    rows = [[CLEAR] * SIZE for _ in range(SIZE)]
    cx, cy = centre
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - cx, y - cy
            distance = math.hypot(dx, dy)
            if distance > radius:
                continue
            if distance > radius - 1.2:
                rows[y][x] = RIM
                continue
            colour = SEA
            # The equator, two parallels and three meridians.
            if abs(dy) < 0.6 or abs(abs(dy) - radius * 0.5) < 0.5:
                colour = LINE
            half_width = math.sqrt(max(radius * radius - dy * dy, 0.0))
            for share in (0.0, 0.55):
                if abs(abs(dx) - share * half_width) < 0.55:
                    colour = LINE
            rows[y][x] = colour
    return rows


def with_arrow(rows):
    """A thick arc round the lower right with its head pointing up."""
    cx, cy, radius = 22.0, 22.0, 7.0
    for y in range(SIZE):
        for x in range(SIZE):
            angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
            if abs(math.hypot(x - cx, y - cy) - radius) < 1.6 and (angle <= 200 or angle >= 330):
                rows[y][x] = ARROW
    tip_x, tip_y = int(cx + radius), int(cy - 6)
    for step in range(5):
        for x in range(tip_x - step, tip_x + step + 1):
            y = tip_y + step
            if 0 <= x < SIZE and 0 <= y < SIZE:
                rows[y][x] = ARROW
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    """An RGBA PNG file of the rows of (r, g, b, a) pixels."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    folder = pathlib.Path(__file__).parent
    (folder / "SetLangBanner.png").write_bytes(png(globe()))
    (folder / "ChangeLangBanner.png").write_bytes(png(with_arrow(globe())))
