#!/usr/bin/env python3
"""Draws the wait animation (wait.gif beside this script): eight dots on a circle, 16 x 16 pixels,
one dark dot running round with a fading tail, 100 ms a frame, on a transparent background."""
import math
import pathlib
import struct

SIZE = 16
FRAMES = 8
DELAY = 10  # hundredths of a second
# 0 transparent, 1 resting dot, 2 running dot, 3 its tail
PALETTE = [(255, 255, 255), (200, 208, 220), (28, 86, 160), (120, 150, 200)]


def frame(step):
    rows = [[0] * SIZE for _ in range(SIZE)]
    for dot in range(FRAMES):
        angle = 2 * math.pi * dot / FRAMES
        cx = 7.5 + 5.5 * math.sin(angle)
        cy = 7.5 - 5.5 * math.cos(angle)
        colour = 2 if dot == step else 3 if dot == (step - 1) % FRAMES else 1
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 1.6 ** 2:
                    rows[y][x] = colour
    return rows


def lzw(pixels):
    """Codes of 3 bits with a clear code before every pixel, so the code table never grows."""
    clear, end = 4, 5
    codes = []
    for p in pixels:
        codes += [clear, p]
    codes.append(end)
    value = bits = 0
    out = bytearray()
    for code in codes:
        value |= code << bits
        bits += 3
        while bits >= 8:
            out.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        out.append(value)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def gif():
    out = b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0x81, 0, 0)
    out += b"".join(bytes(c) for c in PALETTE)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for step in range(FRAMES):
        out += b"\x21\xf9\x04" + struct.pack("<BHB", (2 << 2) | 1, DELAY, 0) + b"\0"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out += b"\x02" + sub_blocks(lzw([p for row in frame(step) for p in row]))
    return out + b"\x3b"


if __name__ == "__main__":
    (pathlib.Path(__file__).parent / "wait.gif").write_bytes(gif())
