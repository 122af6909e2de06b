"""The removal maze's pictures, drawn for make_minigames.py: each maze version's picture and its
8-bit band mask, both made from one description (the centre line of the channel and the places of
the gates and obstacles along it), the marbles, the gates, the pulsing obstacles, the exit and the
help page's picture; and the script file that tells the game where the gates, obstacles and exit
of each version lie (data/script/minigames/removal_mazes.lua).

The mask: walls 0; the channel's pixels, where the marble's centre may go, carry the value of
their band, falling from the start towards the exit: the part before the fifth gate 250, then 220,
180, 140, 100 between the gates, and 60 past the first gate (gates are numbered from the exit,
0 to 4). The game's "colorValues" (40, 80, 120, 160, 200, 240) are the band limits.
"""
import math
import struct
import zlib

import style
from style import OUTLINE, darker, ellipse, lighter, rgb
from ui import UI

MAZE_SIZE = (520, 500)
# The picture (and its mask) is the maze with a clear margin on its left: the game centres its end
# screen on the picture, and with the margin that is the window's middle, where the end screen's
# words fly, while the maze itself stays right of the patient card. Places in the script file are
# the picture's; everything else here is measured in the maze.
PICTURE_MARGIN = 88
PICTURE_SIZE = (MAZE_SIZE[0] + PICTURE_MARGIN, MAZE_SIZE[1])
# The channel as drawn, and the part of it the marble's centre may cross.
CHANNEL_WIDTH = 70
TRACK_HALF_WIDTH = 25
BAND_VALUES = (60, 100, 140, 180, 220, 250)  # past gate 0, behind gate 0, 1, 2, 3, 4
COLOR_VALUES = (40, 80, 120, 160, 200, 240)
MARBLE_SIZE = 32
MARBLE_COLOURS = (rgb("#7fb8e8"), rgb("#e88fb0"), rgb("#9ad27a"))
GATE_SIZE = (16, 80)
OBSTACLE_SIZE = 30
OBSTACLE_FRAMES = 4
EXIT_SIZE = 84

TISSUE = rgb("#e9a3a0")
CHANNEL = rgb("#fbe3d6")
GATE = rgb("#4fb3c9")
GERM = rgb("#a6cf4a")

ROWS = (48, 144, 240, 336, 432)
LEFT, RIGHT = 48, 472


def _snake():
    """The centre line of a channel that runs along five rows, turning at the ends."""
    points = []
    for i, y in enumerate(ROWS):
        xs = (LEFT, RIGHT) if i % 2 == 0 else (RIGHT, LEFT)
        points += [(xs[0], y), (xs[1], y)]
    return points


def _transpose(points):
    return [(y * (MAZE_SIZE[0] - 2 * LEFT) / (MAZE_SIZE[1] - 2 * ROWS[0]) + 4, x * 0.96) for x, y in points]


def _mirror(points):
    return [(MAZE_SIZE[0] - x, MAZE_SIZE[1] - y) for x, y in points]


# Each version: its centre line, where along it (in pixels from the start) the gates 4 … 0 lie,
# and its obstacles (distance along the line, side: -1 left of the way, +1 right).
VERSIONS = (
    {"line": _snake(), "gates": (300, 800, 1290, 1790, 2260),
     "objects": ((600, 1), (1150, -1), (1660, 1), (2150, -1))},
    {"line": _transpose(_snake()), "gates": (260, 760, 1220, 1700, 2130),
     "objects": ((560, -1), (1100, 1), (1600, -1), (1820, 1))},
    {"line": _mirror(_snake()), "gates": (330, 830, 1320, 1800, 2270),
     "objects": ((620, -1), (1180, 1), (1680, -1), (2170, 1))},
)


def segments(line):
    """The straight pieces of the line with the distance along the line where each starts."""
    out, at = [], 0.0
    for a, b in zip(line, line[1:]):
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        out.append((a, b, at, length))
        at += length
    return out


def point_at(line, s):
    """The point of the line s pixels from its start, and the unit direction there."""
    for a, b, start, length in segments(line):
        if s <= start + length or (a, b) == tuple(line[-2:]):
            t = max(0.0, min(1.0, (s - start) / length))
            d = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), d
    raise ValueError("empty line")


def band_value(gates, s):
    """The mask value of a channel pixel whose nearest point of the line lies s along it."""
    passed = sum(1 for g in gates if s >= g)
    return BAND_VALUES[len(gates) - passed]


def mask_values(version):
    """The mask, row after row, one byte a pixel."""
    width, height = MAZE_SIZE
    best = [None] * (width * height)
    reach = TRACK_HALF_WIDTH
    for a, b, start, length in segments(version["line"]):
        x0 = max(0, int(min(a[0], b[0]) - reach - 1))
        x1 = min(width - 1, int(max(a[0], b[0]) + reach + 1))
        y0 = max(0, int(min(a[1], b[1]) - reach - 1))
        y1 = min(height - 1, int(max(a[1], b[1]) + reach + 1))
        dx, dy = (b[0] - a[0]) / length, (b[1] - a[1]) / length
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px, py = x + 0.5 - a[0], y + 0.5 - a[1]
                t = max(0.0, min(length, px * dx + py * dy))
                d = math.hypot(px - dx * t, py - dy * t)
                if d <= reach:
                    i = y * width + x
                    if best[i] is None or d < best[i][0]:
                        best[i] = (d, start + t)
    gates = version["gates"]
    return bytes(0 if b is None else band_value(gates, b[1]) for b in best)


def picture_mask_values(version):
    """The mask of the whole picture: the maze's, with the margin on its left a wall."""
    width, height = MAZE_SIZE
    values = mask_values(version)
    margin = bytes(PICTURE_MARGIN)
    return b"".join(margin + values[y * width:(y + 1) * width] for y in range(height))


def grey_png(width, height, values):
    """An 8-bit greyscale PNG of the values."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + values[y * width:(y + 1) * width] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def _stroke_line(ctx, line, width, colour, alpha=1.0):
    ctx.new_path()
    ctx.move_to(*line[0])
    for p in line[1:]:
        ctx.line_to(*p)
    ctx.set_line_width(width)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_source_rgba(*colour, alpha)
    ctx.stroke()


def maze(index):
    """The maze's picture: soft tissue with the channel cut through it, a start well, and faint
    cells in the tissue."""
    version = VERSIONS[index]

    def draw(ctx, picture_width, height, frame):
        ctx.translate(PICTURE_MARGIN, 0)
        width = picture_width - PICTURE_MARGIN
        style.rounded_rect(ctx, 2, 2, width - 4, height - 4, 26)
        ctx.set_source_rgb(*TISSUE)
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
        # Faint round cells in the tissue, always in the same places.
        for i in range(60):
            x = (i * 97 + 31 * index) % (width - 40) + 20
            y = (i * 61 + 17 * index) % (height - 40) + 20
            ctx.new_path()
            ellipse(ctx, x, y, 9 + i % 5, 7 + i % 4, i * 0.7)
            ctx.set_source_rgba(*darker(TISSUE, 0.15), 0.35)
            ctx.fill()
        line = version["line"]
        _stroke_line(ctx, line, CHANNEL_WIDTH + 6, OUTLINE)
        _stroke_line(ctx, line, CHANNEL_WIDTH, darker(CHANNEL, 0.12))
        # The lit middle of the channel.
        ctx.save()
        ctx.translate(-1.5, -1.5)
        _stroke_line(ctx, line, CHANNEL_WIDTH - 10, CHANNEL)
        ctx.restore()
        _stroke_line(ctx, line, 4, lighter(CHANNEL, 0.5), 0.7)
        # The start: a darker well where the marble waits.
        start = line[0]
        ctx.new_path()
        ellipse(ctx, start[0], start[1], 22, 22)
        ctx.set_source_rgba(*darker(CHANNEL, 0.25), 0.6)
        ctx.fill()
    return draw


def marble(ctx, size, frame):
    """A glossy stone ball of its colour."""
    c = size / 2.0
    colour = MARBLE_COLOURS[frame % len(MARBLE_COLOURS)]
    style.Pen(ctx).part(lambda k: ellipse(k, c, c, c - 3, c - 3), colour)
    ctx.new_path()
    ellipse(ctx, c - 5, c - 6, 5, 3.5, -0.6)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()


def gate(horizontal):
    """A checkpoint bar across the channel: a striped bar with round caps."""
    def draw(ctx, width, height, frame):
        w, h = (height, width) if horizontal else (width, height)
        ctx.save()
        if horizontal:
            ctx.translate(width, 0)
            ctx.rotate(math.pi / 2)
        style.Pen(ctx).part(lambda k: style.rounded_rect(k, 3, 3, w - 6, h - 6, (w - 6) / 2.0), GATE)
        ctx.save()
        style.rounded_rect(ctx, 4, 4, w - 8, h - 8, (w - 8) / 2.0)
        ctx.clip()
        for y in range(0, h, 14):
            ctx.new_path()
            ctx.move_to(0, y)
            ctx.line_to(w, y + 6)
            ctx.line_to(w, y + 12)
            ctx.line_to(0, y + 6)
            ctx.close_path()
            ctx.set_source_rgba(1, 1, 1, 0.7)
            ctx.fill()
        ctx.restore()
        ctx.restore()
    return draw


def obstacle(ctx, size, frame):
    """A germ stuck to the wall, swelling and shrinking frame by frame."""
    c = size / 2.0
    r = c - 6 + frame * 1.3
    points = []
    for i in range(16):
        angle = i * math.pi / 8 + frame * 0.15
        k = r + (2.2 if i % 2 else -0.5)
        points.append((c + k * math.cos(angle), c + k * math.sin(angle)))
    style.Pen(ctx).part(lambda k: style.polygon(k, points, 0.45), GERM)
    for dx, dy in ((-4, -2), (4, 3), (-1, 5)):
        ctx.new_path()
        ellipse(ctx, c + dx, c + dy, 2.2, 2.2)
        ctx.set_source_rgba(*darker(GERM, 0.5), 0.8)
        ctx.fill()


def exit_hole(ctx, size, frame):
    """The channel's end: a steel dish the marble drops into."""
    c = size / 2.0
    style.Pen(ctx).part(lambda k: ellipse(k, c, c, c - 4, c - 4), rgb("#c9d3de"))
    ctx.new_path()
    ellipse(ctx, c + 1, c + 2, c - 16, c - 16)
    ctx.set_source_rgb(*rgb("#8f9cab"))
    ctx.fill()
    ctx.new_path()
    ellipse(ctx, c - 10, c - 12, 10, 4, -0.5)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()


def help_picture(ctx, width, height, frame):
    """The help page: a piece of channel with a gate, the marble dragged along its middle by the
    pointer, and a germ on the wall to keep clear of."""
    ctx.save()
    ctx.new_path()
    style.rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    line = [(70, 90), (470, 90), (470, 250), (150, 250)]
    _stroke_line(ctx, line, CHANNEL_WIDTH + 6, OUTLINE)
    _stroke_line(ctx, line, CHANNEL_WIDTH, darker(CHANNEL, 0.12))
    _stroke_line(ctx, line, CHANNEL_WIDTH - 10, CHANNEL)
    # The way, dotted.
    ctx.new_path()
    ctx.move_to(140, 90)
    ctx.line_to(470, 90)
    ctx.line_to(470, 250)
    ctx.line_to(200, 250)
    ctx.set_dash([6, 8])
    ctx.set_line_width(3)
    ctx.set_source_rgba(*OUTLINE, 0.5)
    ctx.stroke()
    ctx.set_dash([])
    ctx.save()
    ctx.translate(330 - GATE_SIZE[0] / 2.0, 90 - GATE_SIZE[1] / 2.0)
    gate(False)(ctx, GATE_SIZE[0], GATE_SIZE[1], 0)
    ctx.restore()
    ctx.save()
    ctx.translate(470 + 20 - OBSTACLE_SIZE / 2.0, 170 - OBSTACLE_SIZE / 2.0)
    obstacle(ctx, OBSTACLE_SIZE, 2)
    ctx.restore()
    ctx.save()
    ctx.translate(140 - MARBLE_SIZE / 2.0, 90 - MARBLE_SIZE / 2.0)
    marble(ctx, MARBLE_SIZE, 0)
    ctx.restore()
    ctx.save()
    ctx.translate(150 - EXIT_SIZE / 2.0, 250 - EXIT_SIZE / 2.0)
    exit_hole(ctx, EXIT_SIZE, 0)
    ctx.restore()
    # The pointer holding the marble.
    ctx.save()
    ctx.translate(148, 98)
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(0, 30)
    ctx.line_to(8, 23)
    ctx.line_to(14, 36)
    ctx.line_to(19, 34)
    ctx.line_to(13, 21)
    ctx.line_to(23, 21)
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def layout(index):
    """Where the version's gates (4 … 0 along the way; each with the marble's start behind it),
    obstacles and exit lie in the maze picture, and which gate picture each gate uses."""
    version = VERSIONS[index]
    line = version["line"]
    gates = []
    along = list(version["gates"])
    for i, s in enumerate(along):
        (x, y), (dx, dy) = point_at(line, s)
        start_s = 20 if i == 0 else along[i - 1] + 30
        (mx, my), _ = point_at(line, start_s)
        gates.append({"x": x, "y": y, "horizontal": abs(dy) > abs(dx), "marble": (mx, my)})
    objects = []
    for s, side in version["objects"]:
        (x, y), (dx, dy) = point_at(line, s)
        # Against the wall on that side of the way.
        off = CHANNEL_WIDTH / 2.0 - OBSTACLE_SIZE / 2.0 + 1
        objects.append((x - dy * side * off, y + dx * side * off))
    end, _ = point_at(line, 1e9)
    return {"gates": list(reversed(gates)), "objects": objects, "exit": end}


def script_text():
    """The versions' places for the game, in the maze picture's pixels."""
    out = ["-- script/minigames/removal_mazes.lua: where the gates, obstacles and exit of each maze",
           "-- version lie, in its picture's pixels; made by tools/art/game/make_minigames.py with the",
           "-- pictures and masks (do not edit by hand). Gates are listed from the exit (gate 0) back;",
           "-- each has the marble's start behind it.",
           "RemovalMazes = {"]
    m = PICTURE_MARGIN
    for index in range(len(VERSIONS)):
        place = layout(index)
        out.append("    {")
        out.append('        background = "REMOVAL_MAZE%d", mask = "REMOVAL_MAZE%d_MASK",' % (index + 1, index + 1))
        out.append("        gates = {")
        for g in place["gates"]:
            out.append("            { x = %d, y = %d, horizontal = %s, marble = { %d, %d } }," %
                       (round(g["x"] + m), round(g["y"]), "true" if g["horizontal"] else "false",
                        round(g["marble"][0] + m), round(g["marble"][1])))
        out.append("        },")
        out.append("        objects = { %s }," % ", ".join("{ %d, %d }" % (round(x + m), round(y))
                                                          for x, y in place["objects"]))
        out.append("        exit = { %d, %d }," % (round(place["exit"][0] + m), round(place["exit"][1])))
        out.append("    },")
    out.append("}")
    return "\n".join(out) + "\n"
