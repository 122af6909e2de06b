#!/usr/bin/env python3
"""Writes the game's particle effects in the kit's format (platform/particles/README.md).

Remake them all with:  python3 data/particles/make_effects.py
Textures are drawn here as small PNGs (a glowing star, a cloud puff, and in the game's palette an
outlined heart and gold star); plain Python, so every run writes the same bytes.
- effects.lkpx: the "sparkle" (a short additive burst of stars) and the "smoke_puff" (a slow grey
  cloud that rises).
- One file per library the game plays by name (listed in properties/sections_effects.xml); the game
  plays a library's first emitter once, so each is a single emitter that ends by itself:
  got_heart, got_gold, double_heart (bursts where hearts or gold are won), heart_score and
  gold_score (trails behind a heart flying to the score bar), minigame_good (a sparkle of success),
  minigame_bad (a puff of little red crosses where a minigame's move went wrong).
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


# The game's palette (tools/art/game/style.py), as 0xRRGGBB.
OUTLINE = 0x4A2F2C
HEART = 0xE8485E
GOLD = 0xF6D24E
MINT = 0x7FD3C4
WRONG = 0xE5534B

# Each texture pixel is the mean of SAMPLES x SAMPLES points, which smooths the shapes' edges.
SAMPLES = 4


def channels(colour):
    return ((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF)


def mixed(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def outlined(inside, size, fill, outline_width, spot):
    """A picture of a shape given as inside(u, v) -> depth (> 0 inside, in pixels from the edge):
    a dark outline around a two-tone fill with its darker rim away from the light (upper left), and
    a highlight spot (x, y, radius as shares of the size)."""
    light, base, shade = mixed(channels(fill), (255, 255, 255), 0.35), channels(fill), \
        mixed(channels(fill), channels(OUTLINE), 0.3)
    edge = channels(OUTLINE)

    def pixel(x, y):
        total = [0.0, 0.0, 0.0, 0.0]
        for i in range(SAMPLES):
            for j in range(SAMPLES):
                u = x + (i + 0.5) / SAMPLES
                v = y + (j + 0.5) / SAMPLES
                depth = inside(u, v)
                if depth <= 0.0:
                    continue
                if depth < outline_width:
                    colour = edge
                else:
                    # The far side keeps a darker rim: the lit tone is the shape moved to the upper left.
                    lit = inside(u + 1.5, v + 1.5) > outline_width + 0.5
                    colour = base if lit else shade
                    if math.hypot(u - spot[0] * size, (v - spot[1] * size) * 1.3) < spot[2] * size:
                        colour = light
                for k in range(3):
                    total[k] += colour[k]
                total[3] += 255.0
        n = SAMPLES * SAMPLES
        alpha = total[3] / n
        if alpha == 0.0:
            return (0, 0, 0, 0)
        covered = total[3] / 255.0
        return tuple(round(total[k] / covered) for k in range(3)) + (round(alpha),)
    return pixel


def polygon_depth(corners):
    """Signed distance to a polygon's nearest edge, positive inside."""
    def depth(u, v):
        nearest = float("inf")
        crossings = 0
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((u - ax) * ex + (v - ay) * ey) / (ex * ex + ey * ey)))
            nearest = min(nearest, math.hypot(u - ax - t * ex, v - ay - t * ey))
            if (ay > v) != (by > v) and u < ax + (v - ay) * ex / (by - ay):
                crossings += 1
        return nearest if crossings % 2 else -nearest
    return depth


def heart_depth(size):
    """Depth inside a heart filling a square of size pixels: two round lobes over a point."""
    r = size * 0.24
    lobes = [(size * 0.5 - r * 0.95, size * 0.36), (size * 0.5 + r * 0.95, size * 0.36)]
    # The point's sides touch the lobes' outer edges.
    point = polygon_depth([(size * 0.5 - r * 1.85, size * 0.46), (size * 0.5, size * 0.36),
                           (size * 0.5 + r * 1.85, size * 0.46), (size * 0.5, size * 0.93)])

    def depth(u, v):
        return max([r - math.hypot(u - x, v - y) for x, y in lobes] + [point(u, v)])
    return depth


def star_depth(size, points=5, inner=0.48):
    """Depth inside a star filling a square of size pixels, one point upward."""
    radius = size / 2.0 - 0.5
    centre = size / 2.0
    corners = []
    for k in range(points * 2):
        angle = -math.pi / 2 + k * math.pi / points
        r = radius if k % 2 == 0 else radius * inner
        corners.append((centre + r * math.cos(angle), centre + 0.06 * size + r * math.sin(angle)))
    return polygon_depth(corners)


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


def library(textures, emitters):
    out = b"LKPX" + struct.pack("<HHHHI", 1, len(textures), len(emitters), 0, 0)
    for t in textures:
        out += struct.pack("<B3xI", 1, len(t)) + t
    for e in emitters:
        out += e
    return out


HEART_SIZE = 24
STAR_SIZE = 24
CROSS_SIZE = 20
# Half faded at the end: the particle shrinks away, and a whole fade would leave it pale all its life.
WHITE_TO_CLEAR = (0xFFFFFFFF, 0x70FFFFFF)


def heart_png():
    return png(HEART_SIZE, HEART_SIZE, outlined(heart_depth(HEART_SIZE), HEART_SIZE, HEART, 1.6, (0.3, 0.33, 0.09)))


def gold_star_png():
    return png(STAR_SIZE, STAR_SIZE, outlined(star_depth(STAR_SIZE), STAR_SIZE, GOLD, 1.6, (0.44, 0.42, 0.07)))


def twinkle_png():
    return png(STAR_SIZE, STAR_SIZE, outlined(star_depth(STAR_SIZE, 4, 0.36), STAR_SIZE, MINT, 1.6,
                                              (0.42, 0.4, 0.07)))


def cross_depth(size):
    """Depth inside a fat diagonal cross filling a square of size pixels."""
    c, arm, half = size / 2.0, size * 0.42, size * 0.14

    def bar(u, v, angle):
        x, y = u - c, v - c
        along = x * math.cos(angle) + y * math.sin(angle)
        across = -x * math.sin(angle) + y * math.cos(angle)
        return min(arm - abs(along), half - abs(across))
    return lambda u, v: max(bar(u, v, math.pi / 4), bar(u, v, -math.pi / 4))


def cross_png():
    return png(CROSS_SIZE, CROSS_SIZE, outlined(cross_depth(CROSS_SIZE), CROSS_SIZE, WRONG, 1.6, (0.36, 0.32, 0.07)))


def game_libraries():
    """File name -> bytes of each library the game asks for by name. Pictures in full colour are
    drawn white-tinted and only thin out before they vanish."""
    heart, gold_star, twinkle, cross = heart_png(), gold_star_png(), twinkle_png(), cross_png()
    return {
        # A patient's hearts fill: a handful of hearts hop up and fall away.
        "got_heart.lkpx": library([heart], [
            emitter("got_heart", 0, 0, FLAG_ALPHA_BLEND, 31, 16, 8, 0.0, 0.1, (0.6, 0.9), 6.0, (150.0, 250.0),
                    -90.0, 130.0, (0.0, 420.0), 0.8, (22.0, 8.0), (-200.0, 200.0), WHITE_TO_CLEAR)]),
        # Gold won: stars burst all round and tumble down.
        "got_gold.lkpx": library([gold_star], [
            emitter("got_gold", 0, 0, FLAG_ALPHA_BLEND, 37, 24, 14, 0.0, 0.1, (0.7, 1.1), 8.0, (100.0, 210.0),
                    -90.0, 360.0, (0.0, 240.0), 0.9, (22.0, 8.0), (-220.0, 220.0), WHITE_TO_CLEAR)]),
        # The double-hearts bonus: a ring of hearts opens round the icon.
        "double_heart.lkpx": library([heart], [
            emitter("double_heart", 0, 0, FLAG_ALPHA_BLEND, 41, 16, 10, 0.0, 0.1, (0.5, 0.8), 4.0,
                    (150.0, 210.0), -90.0, 360.0, (0.0, 90.0), 1.4, (22.0, 8.0), (-60.0, 60.0),
                    WHITE_TO_CLEAR)]),
        # Trails behind the heart that flies to the score bar: the particles stay where they were
        # dropped and shrink away, so the path shows for a moment.
        "heart_score.lkpx": library([heart], [
            emitter("heart_score", 0, 0, FLAG_ALPHA_BLEND, 43, 48, 2, 28.0, 1.0, (0.3, 0.5), 3.0, (10.0, 30.0),
                    -90.0, 360.0, (0.0, 40.0), 1.0, (12.0, 3.0), (-120.0, 120.0), WHITE_TO_CLEAR)]),
        "gold_score.lkpx": library([gold_star], [
            emitter("gold_score", 0, 0, FLAG_ALPHA_BLEND, 47, 48, 2, 32.0, 1.0, (0.3, 0.55), 3.0, (10.0, 30.0),
                    -90.0, 360.0, (0.0, 40.0), 1.0, (14.0, 3.0), (-200.0, 200.0), WHITE_TO_CLEAR)]),
        # Success: outlined mint twinkles spring out all round, readable on light panels too.
        "minigame_good.lkpx": library([twinkle], [
            emitter("minigame_good", 0, 0, FLAG_ALPHA_BLEND, 53, 48, 16, 30.0, 0.25, (0.5, 0.8), 6.0,
                    (120.0, 220.0), -90.0, 360.0, (0.0, 120.0), 1.6, (24.0, 6.0), (-180.0, 180.0),
                    WHITE_TO_CLEAR)]),
        # A wrong move: a few red crosses pop out and drop, fewer and slower than success.
        "minigame_bad.lkpx": library([cross], [
            emitter("minigame_bad", 0, 0, FLAG_ALPHA_BLEND, 59, 12, 7, 0.0, 0.1, (0.45, 0.7), 4.0,
                    (70.0, 140.0), -90.0, 360.0, (0.0, 260.0), 1.2, (20.0, 8.0), (-90.0, 90.0),
                    WHITE_TO_CLEAR)]),
    }


def write_all(folder):
    with open(os.path.join(folder, "effects.lkpx"), "wb") as f:
        f.write(effects())
    for name, data in game_libraries().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write_all(os.path.dirname(os.path.abspath(__file__)))
