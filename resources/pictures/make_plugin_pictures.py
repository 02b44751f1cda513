#!/usr/bin/env python3
"""Draws the plug-in host's progress animation (pictures/plugins.gif: four blocks of a 2 x 2 square,
32 x 32 pixels, one lit in turn, 150 ms a frame) and the file-name dialog's banner icon
(icons/302.png: a page with a numbered name line, 32 x 32 pixels)."""
import pathlib
import struct
import zlib

from make_wait_gif import lzw, sub_blocks

HERE = pathlib.Path(__file__).parent
SIZE = 32
FRAMES = 4
DELAY = 15  # hundredths of a second
# 0 transparent, 1 resting block, 2 lit block, 3 block outline
PALETTE = [(255, 255, 255), (200, 208, 220), (28, 86, 160), (90, 100, 120)]
# Top left corners of the blocks, in the order they light up (clockwise).
BLOCKS = [(3, 3), (17, 3), (17, 17), (3, 17)]
BLOCK = 12


def frame(step):
    rows = [[0] * SIZE for _ in range(SIZE)]
    for index, (left, top) in enumerate(BLOCKS):
        fill = 2 if index == step else 1
        for y in range(top, top + BLOCK):
            for x in range(left, left + BLOCK):
                edge = x in (left, left + BLOCK - 1) or y in (top, top + BLOCK - 1)
                rows[y][x] = 3 if edge else fill
    return rows


def gif():
    out = b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0x81, 0, 0)
    out += b"".join(bytes(c) for c in PALETTE)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for step in range(FRAMES):
        out += b"\x21\xf9\x04" + struct.pack("<BHB", (2 << 2) | 1, DELAY, 0) + b"\0"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out += b"\x02" + sub_blocks(lzw([p for row in frame(step) for p in row]))
    return out + b"\x3b"


def png(pixels):
    """RGBA rows to a PNG file."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def page_icon():
    clear = (0, 0, 0, 0)
    paper = (250, 250, 250, 255)
    border = (90, 100, 120, 255)
    text = (160, 170, 185, 255)
    number = (28, 86, 160, 255)
    rows = [[clear] * SIZE for _ in range(SIZE)]
    for y in range(2, 30):
        for x in range(6, 26):
            rows[y][x] = border if x in (6, 25) or y in (2, 29) else paper
    for y in (8, 12, 16):
        for x in range(10, 22):
            rows[y][x] = text
    # The numbered name: a bold bar across the page's foot.
    for y in range(21, 26):
        for x in range(9, 23):
            rows[y][x] = number
    return png(rows)


if __name__ == "__main__":
    (HERE / "plugins.gif").write_bytes(gif())
    (HERE.parent / "icons" / "302.png").write_bytes(page_icon())
