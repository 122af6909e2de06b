#!/usr/bin/env python3
"""Draws the title scene's backdrop: a soft sky-to-meadow gradient with a larkspur-blue flower
stem, drawn on a 256x192 grid and written at the game's 1024x768. Writes data/images/title.png.

    python3 tools/art/make_title.py
"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 1024, 768
# Pixels of the picture per unit of the drawing grid.
GRID = 4


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def pixel(px, py):
    x, y = px / GRID, py / GRID
    HEIGHT_GRID = HEIGHT / GRID
    sky_top, sky_bottom = (86, 132, 196), (196, 220, 240)
    meadow_top, meadow_bottom = (120, 170, 96), (64, 116, 60)
    horizon = 128
    if y < horizon:
        colour = lerp(sky_top, sky_bottom, y / horizon)
    else:
        colour = lerp(meadow_top, meadow_bottom, (y - horizon) / (HEIGHT_GRID - horizon))
    # A stem of blue blossoms on the right.
    stem_x = 200 + 4 * math.sin(y / 18.0)
    if 60 <= y < 170 and abs(x - stem_x) < 1.2:
        colour = (52, 100, 44)
    for i in range(7):
        cy = 66 + i * 12
        cx = 200 + 4 * math.sin(cy / 18.0) + (6 if i % 2 else -6)
        if (x - cx) ** 2 + (y - cy) ** 2 < 20 - i:
            colour = lerp((92, 84, 200), (150, 140, 236), i / 7)
    return colour


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            row.extend(pixel(x, y))
        rows.append(row)
    out = os.path.join(os.path.dirname(__file__), "..", "..", "data", "images", "title.png")
    with open(out, "wb") as f:
        f.write(png(WIDTH, HEIGHT, rows))


if __name__ == "__main__":
    main()
