#!/usr/bin/env python3
"""Draws the patch installer's window pictures into patcher/ui/art/ (or the folder given): the
banner (352 x 387: sky, the larkspur spike, a pale band under it for the progress bar and the
buttons), the progress bar's pieces (16 pixels high: a dark left end shared by both, the background's middle
and right end, the bar's one-pixel middle) and the window icon (32 x 32).

    python3 tools/art/make_patcher.py
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "patcher", "ui", "art")


def lerp(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def png(width, height, pixel):
    rows = b"".join(
        b"\0" + bytes(channel for x in range(width) for channel in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


# Florets of the spike: (x, y, radius), from the top down.
FLORETS = [(262 + 10 * math.sin(i * 0.9), 40 + i * 19, 8 + i * 1.1) for i in range(11)]


def banner(x, y):
    band = 288
    if y >= band:
        return (*lerp((236, 232, 222), (214, 208, 196), (y - band) / 99), 255)
    colour = lerp((58, 96, 170), (186, 212, 238), y / band)
    # Rolling hills behind the spike.
    if y > 232 + 18 * math.sin(x / 40):
        colour = lerp((110, 160, 92), (70, 120, 64), (y - 232) / 56)
    stem = 262 + 10 * math.sin((y - 40) / 19 * 0.9)
    if 40 <= y < band and abs(x - stem) < 2.2:
        colour = (60, 110, 60)
    for fx, fy, r in FLORETS:
        d = math.hypot(x - fx, y - fy)
        if d < r:
            colour = lerp((150, 120, 230), (84, 60, 170), d / r)
            if d < r * 0.3:
                colour = (250, 236, 140)
    # A shadow line above the band.
    if band - 2 <= y < band:
        colour = lerp(colour, (0, 0, 0), 0.25)
    return (*colour, 255)


def end_piece(x, y, width, face, left):
    edge = x if left else width - 1 - x
    if edge == 0 or y in (0, 15):
        return (120, 80, 40, 255) if edge > 0 or 0 < y < 15 else (0, 0, 0, 0)
    return (*lerp(face[0], face[1], y / 15), 255)


def cap(x, y):
    """The left end, shared by the bar and its background: a dark rounded cap that suits both."""
    inside = (x + 0.5 - 8) ** 2 / 64 + ((y + 0.5 - 8) / 8) ** 2
    if x >= 4 and 0 < y < 15:
        inside = 0
    if inside > 1:
        return (0, 0, 0, 0)
    return (*lerp((150, 96, 40), (110, 64, 24), y / 15), 255)


TRACK = ((232, 228, 218), (250, 248, 242))
BAR = ((255, 196, 96), (230, 130, 30))


def middle(x, y, face):
    if y in (0, 15):
        return (120, 80, 40, 255)
    return (*lerp(face[0], face[1], y / 15), 255)


def icon(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    if d > 15:
        return (0, 0, 0, 0)
    if d > 13.5:
        return (60, 40, 120, 255)
    return (*lerp((150, 120, 230), (84, 60, 170), d / 13.5), 255)


def main(out=OUT):
    os.makedirs(out, exist_ok=True)
    pictures = {
        "banner.png": (352, 387, banner),
        "bar_left.png": (8, 16, cap),
        "track_middle.png": (2, 16, lambda x, y: middle(x, y, TRACK)),
        "track_right.png": (8, 16, lambda x, y: end_piece(x, y, 8, TRACK, False)),
        "bar_middle.png": (1, 16, lambda x, y: middle(x, y, BAR)),
        "icon.png": (32, 32, icon),
    }
    for name, (width, height, pixel) in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(width, height, pixel))


if __name__ == "__main__":
    main(*sys.argv[1:])
