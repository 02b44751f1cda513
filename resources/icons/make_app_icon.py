#!/usr/bin/env python3
"""Draws the application icon (app.png beside this script): a sweep curve on a blue square."""
import math
import pathlib
import struct
import zlib

SIZE = 32
BACKGROUND = (28, 86, 160, 255)
BORDER = (14, 50, 100, 255)
CURVE = (255, 255, 255, 255)


def pixels():
    rows = [[BACKGROUND] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        for edge in ((0, i), (SIZE - 1, i), (i, 0), (i, SIZE - 1)):
            rows[edge[1]][edge[0]] = BORDER
    # A damped resonance, as a frequency response looks on a logarithmic axis.
    for x in range(3, SIZE - 3):
        t = (x - 3) / (SIZE - 7)
        y = 0.5 - 0.35 * math.sin(6 * math.pi * t) * math.exp(-2.5 * t)
        row = round(3 + y * (SIZE - 7))
        for dy in (0, 1):
            rows[row + dy][x] = CURVE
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
    (pathlib.Path(__file__).parent / "app.png").write_bytes(png(pixels()))
