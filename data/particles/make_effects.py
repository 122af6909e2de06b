#!/usr/bin/env python3
"""Writes the game's particle effects (effects.lkpx) in the kit's format (platform/particles/README.md).

Remake them with:  python3 data/particles/make_effects.py
Textures are drawn here as small PNGs (a soft dot, a star and a cloud puff); the emitters are the
"sparkle" (a short additive burst of stars) and the "smoke_puff" (a slow grey cloud that rises).
"""
import math
import os
import struct
import zlib


def png(width, height, pixel):
    """A PNG of 8-bit RGBA from pixel(x, y) -> (r, g, b, a)."""
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def star(x, y, size=16):
    cx = cy = (size - 1) / 2.0
    dx, dy = abs(x - cx), abs(y - cy)
    glow = max(0.0, 1.0 - math.hypot(dx, dy) / (size / 2.0)) ** 2
    rays = max(0.0, 1.0 - min(dx, dy) / 1.2) * max(0.0, 1.0 - max(dx, dy) / (size / 2.0))
    a = min(1.0, glow + rays)
    return (255, 255, 255, round(255 * a))


def puff(x, y, size=32):
    # A few overlapping soft discs make a cloud; fixed centres keep the file the same on every run.
    blobs = [(16, 17, 11), (10, 14, 7), (22, 13, 8), (15, 9, 7)]
    a = 0.0
    for bx, by, r in blobs:
        d = math.hypot(x + 0.5 - bx, y + 0.5 - by) / r
        a = max(a, max(0.0, 1.0 - d) ** 1.5)
    return (255, 255, 255, round(200 * a))


FLAG_ALPHA_BLEND = 1
FLAG_LOOP = 2


def emitter(name, texture, blend, flags, seed, max_particles, burst, rate, duration, life, radius, speed,
            direction, spread, gravity, drag, size, spin, colours):
    data = struct.pack("<B", len(name)) + name.encode("utf-8")
    data += struct.pack("<hBBIHH", texture, blend, flags, seed, max_particles, burst)
    data += struct.pack("<16f", rate, duration, life[0], life[1], radius, speed[0], speed[1], direction, spread,
                        gravity[0], gravity[1], drag, size[0], size[1], spin[0], spin[1])
    data += struct.pack("<II", colours[0], colours[1])
    return data


def effects():
    textures = [png(16, 16, star), png(32, 32, puff)]
    emitters = [
        emitter("sparkle", 0, 1, FLAG_ALPHA_BLEND, 11, 96, 24, 60.0, 0.4, (0.35, 0.8), 6.0, (40.0, 120.0),
                -90.0, 360.0, (0.0, 120.0), 0.8, (14.0, 4.0), (-240.0, 240.0), (0xFFFFF4B0, 0x00FFC040)),
        emitter("smoke_puff", 1, 0, FLAG_ALPHA_BLEND, 23, 40, 6, 14.0, 0.6, (1.0, 1.6), 8.0, (10.0, 30.0),
                -90.0, 70.0, (0.0, -25.0), 0.6, (20.0, 56.0), (-40.0, 40.0), (0xC0A0A0A0, 0x00808080)),
    ]
    out = b"LKPX" + struct.pack("<HHHHI", 1, len(textures), len(emitters), 0, 0)
    for t in textures:
        out += struct.pack("<B3xI", 1, len(t)) + t
    for e in emitters:
        out += e
    return out


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "effects.lkpx"), "wb") as f:
        f.write(effects())
