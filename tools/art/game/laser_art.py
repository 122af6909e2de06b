"""The laser game's pictures, drawn for make_minigames.py: the panel with the patient's back for each
body (1 a man, 2 a woman, 3 a man with dark skin), the marks to burn away with their guide lines
and order maps, the laser rail over the play field, the laser dot, its flash and its two
crosshairs (four frames each), and the help page's picture.

A mark is drawn along a path in its own picture. Its order map gives each pixel the grey level of
the nearest point of the path: 255 where the path starts, falling with the distance along it to 0
where it ends, so that the game burns the mark away from its start and the guide line shows only
what lies ahead. The same paths go into script/minigames/laser_strokes.lua for the game's script.
"""
import math

import style
from style import OUTLINE, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

DOT_SIZE = 48
DOT_FRAMES = 4
BAR_SIZE = (640, 34)
# The bodies the game asks for by number, with the skin tone and whether a swimsuit strap shows.
BODIES = {1: ("skin_peach", False), 2: ("skin_light", True), 3: ("skin_deep", False)}
INK = rgb("#36507e")
GUIDE = rgb("#ff4f6d")
# Every mark's path is cut into points this far apart at most, so that the straight lines between
# them stay on the mark.
PATH_STEP = 14.0
MARK_WIDTH = 10
# How far before its end a mark's order map is already 0, in pixels along the path.
END_ZONE = 5.0


def _arc(cx, cy, r, a0, a1, n):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n + 1)]


def _wave(width, height, waves, n):
    return [(14 + (width - 28) * i / n, height / 2.0 + (height / 2.0 - 16) * math.sin(waves * 2 * math.pi * i / n))
            for i in range(n + 1)]


# The marks: name, picture size and the corner points (or curve samples) of the path, start first.
MARKS = [
    ("LASER_STROKE_ARC", (220, 100), _arc(110, 150, 120, math.pi * 1.2, math.pi * 1.8, 16)),
    ("LASER_STROKE_LINE", (200, 60), [(16, 40), (184, 22)]),
    ("LASER_STROKE_WAVE", (260, 90), _wave(260, 90, 1.0, 24)),
    ("LASER_STROKE_ZIGZAG", (240, 100), [(16, 80), (76, 20), (126, 80), (176, 20), (224, 80)]),
    ("LASER_STROKE_HOOK", (150, 150), [(40, 16)] + _arc(80, 90, 40, math.pi, 0, 12) + [(120, 60)]),
    ("LASER_STROKE_STEPS", (220, 140), [(16, 124), (76, 124), (76, 70), (144, 70), (144, 16), (204, 16)]),
    ("LASER_STROKE_S", (150, 150), [(75 + 42 * math.sin(2 * math.pi * i / 20), 16 + 118 * i / 20.0)
                                    for i in range(21)]),
]


def _densify(points):
    """The path with extra points on long edges, so that no two neighbours lie farther apart than
    PATH_STEP."""
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        n = max(1, int(math.ceil(length / PATH_STEP)))
        for k in range(1, n + 1):
            out.append((a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n))
    return [(round(x, 1), round(y, 1)) for x, y in out]


def mark_path(name):
    for mark_name, size, points in MARKS:
        if mark_name == name:
            return _densify(points)
    raise KeyError(name)


def mark_size(name):
    return next(size for mark_name, size, _ in MARKS if mark_name == name)


def order_levels(name):
    """The order map of a mark: rows of grey levels, from the nearest point of the path."""
    width, height = mark_size(name)
    path = mark_path(name)
    lengths = [0.0]
    for a, b in zip(path, path[1:]):
        lengths.append(lengths[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = lengths[-1]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # pixel centres, as the game reads a point inside the pixel
            px, py = x + 0.5, y + 0.5
            best, along = None, 0.0
            for i, (a, b) in enumerate(zip(path, path[1:])):
                dx, dy = b[0] - a[0], b[1] - a[1]
                seg = dx * dx + dy * dy
                t = 0.0 if seg == 0 else max(0.0, min(1.0, ((px - a[0]) * dx + (py - a[1]) * dy) / seg))
                d = math.hypot(a[0] + dx * t - px, a[1] + dy * t - py)
                if best is None or d < best:
                    best, along = d, lengths[i] + math.sqrt(seg) * t
            # the last END_ZONE pixels of the path are all 0, so that a trace a pixel beside
            # the path still reaches the end
            row.append(int(round(255 * max(0.0, 1.0 - along / (total - END_ZONE)))))
        rows.append(row)
    return rows


def _trace(ctx, path):
    ctx.new_path()
    ctx.move_to(*path[0])
    for point in path[1:]:
        ctx.line_to(*point)


def mark(name):
    """The mark: a thick ink line with a darker rim and a few blots along it."""
    path = mark_path(name)

    def draw(ctx, width, height, frame):
        ctx.save()
        ctx.set_line_join(style.cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(style.cairo.LINE_CAP_ROUND)
        _trace(ctx, path)
        ctx.set_source_rgba(*darker(INK, 0.3), 0.9)
        ctx.set_line_width(MARK_WIDTH + 3)
        ctx.stroke()
        _trace(ctx, path)
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(MARK_WIDTH)
        ctx.stroke()
        _trace(ctx, path)
        ctx.set_source_rgba(*lighter(INK, 0.4), 0.8)
        ctx.set_line_width(3)
        ctx.stroke()
        for x, y in path[2::5]:
            ctx.new_path()
            ctx.arc(x + 3, y - 2, 2.2, 0, 2 * math.pi)
            ctx.set_source_rgba(*lighter(INK, 0.55), 0.7)
            ctx.fill()
        ctx.restore()
    return draw


def guide(name):
    """The guide line over the mark: bright dashes with a ring at the start and a dot at the end."""
    path = mark_path(name)

    def draw(ctx, width, height, frame):
        ctx.save()
        ctx.set_line_cap(style.cairo.LINE_CAP_ROUND)
        ctx.set_line_join(style.cairo.LINE_JOIN_ROUND)
        _trace(ctx, path)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.set_line_width(5)
        ctx.set_dash([9, 7])
        ctx.stroke()
        _trace(ctx, path)
        ctx.set_source_rgb(*GUIDE)
        ctx.set_line_width(2.6)
        ctx.set_dash([9, 7])
        ctx.stroke()
        ctx.set_dash([])
        sx, sy = path[0]
        ctx.new_path()
        ctx.arc(sx, sy, 7, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.set_line_width(4.5)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*GUIDE)
        ctx.set_line_width(2.2)
        ctx.stroke()
        ex, ey = path[-1]
        ctx.new_path()
        ctx.arc(ex, ey, 4, 0, 2 * math.pi)
        ctx.set_source_rgb(*GUIDE)
        ctx.fill()
        ctx.restore()
    return draw


def back(ctx, body, x, y, width, height):
    """The patient's back from the shoulders down, lying on the couch's white sheet."""
    tone_name, strap = BODIES[body]
    tone = style.PALETTE[tone_name]
    pen = style.Pen(ctx)
    # the sheet
    pen.part(lambda c: rounded_rect(c, x, y + 20, width, height - 20, 30), rgb("#f4f7fb"), shade=False)

    def torso(c):
        c.move_to(x + 40, y + height + 4)
        c.curve_to(x + 20, y + 260, x + 10, y + 120, x + 60, y + 60)
        c.curve_to(x + 120, y + 20, x + 220, y + 30, x + width / 2.0, y + 28)
        c.curve_to(x + width - 220, y + 30, x + width - 120, y + 20, x + width - 60, y + 60)
        c.curve_to(x + width - 10, y + 120, x + width - 20, y + 260, x + width - 40, y + height + 4)
        c.close_path()

    style.soft_shadow(ctx, x + width / 2.0, y + height / 2.0 + 20, width / 2.0, height / 2.0, alpha=0.15)
    pen.part(torso, tone, shift=(-6, -4))
    cx = x + width / 2.0
    # the spine and the shoulder blades, faint
    pen.curve((cx, y + 60), (cx - 4, y + 220), (cx, y + height - 20), colour=darker(tone, 0.3), width=2.2, alpha=0.45)
    for side in (-1, 1):
        pen.curve((cx + side * 70, y + 90), (cx + side * 150, y + 120), (cx + side * 130, y + 200),
                  colour=darker(tone, 0.28), width=1.8, alpha=0.4)
    if strap:
        ctx.save()
        ctx.new_path()
        rounded_rect(ctx, x + 30, y + 250, width - 60, 22, 10)
        ctx.set_source_rgb(*rgb("#ef7fa4"))
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.restore()
    # the towel over the hips
    pen.part(lambda c: rounded_rect(c, x + 20, y + height - 70, width - 40, 80, 18), rgb("#8fd0c4"))
    for i in range(6):
        ctx.save()
        ctx.new_path()
        ctx.rectangle(x + 40 + i * (width - 80) / 6.0, y + height - 60, 10, 60)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
        ctx.restore()


def rail(ctx, width, height, frame):
    """The laser's rail over the play field: a grey bar with the head's carriage and its lamp."""
    pen = style.Pen(ctx)
    pen.part(lambda c: rounded_rect(c, 3, 6, width - 6, height - 12, 10), rgb("#c9d3dd"))
    for i in range(12):
        ctx.save()
        ctx.new_path()
        ctx.rectangle(30 + i * (width - 60) / 12.0, height / 2.0 - 1, 22, 2)
        ctx.set_source_rgba(*darker(rgb("#c9d3dd"), 0.25), 1)
        ctx.fill()
        ctx.restore()
    pen.part(lambda c: rounded_rect(c, width / 2.0 - 40, 2, 80, height - 4, 8), rgb("#5f7894"))
    pen.part(lambda c: ellipse(c, width / 2.0, height / 2.0, 7, 7), rgb("#ff5d5d"))


def _glow(ctx, cx, cy, radius, colour, alpha):
    gradient = style.cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    gradient.add_color_stop_rgba(0, *colour, alpha)
    gradient.add_color_stop_rgba(1, *colour, 0)
    ctx.new_path()
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill()


def dot(ctx, size, frame):
    """The laser dot: a red point in a glow that breathes over the frames."""
    c = size / 2.0
    pulse = 0.5 + 0.5 * math.sin(frame * math.pi / 2)
    _glow(ctx, c, c, 12 + 4 * pulse, rgb("#ff3b4f"), 0.55)
    ctx.new_path()
    ctx.arc(c, c, 4.5, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb("#ff2d45"))
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(c - 1.3, c - 1.5, 1.6, 0, 2 * math.pi)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()


def flash(ctx, size, frame):
    """The flash as the laser fires: a white-hot star that opens over the frames."""
    c = size / 2.0
    grow = (frame + 1) / float(DOT_FRAMES)
    _glow(ctx, c, c, 8 + 14 * grow, rgb("#ffd36e"), 0.8)
    ctx.save()
    ctx.translate(c, c)
    ctx.rotate(frame * math.pi / 8)
    ctx.new_path()
    for i in range(8):
        r = (6 + 14 * grow) if i % 2 == 0 else 4 + 3 * grow
        a = i * math.pi / 4
        ctx.line_to(r * math.cos(a), r * math.sin(a))
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 0.92)
    ctx.fill()
    ctx.restore()
    ctx.new_path()
    ctx.arc(c, c, 4, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb("#ff2d45"))
    ctx.fill()


def crosshair(ok):
    """The crosshair the dot shows while hovering: green where a press would burn, red elsewhere."""
    colour = rgb("#3fbf73") if ok else rgb("#e0485a")

    def draw(ctx, size, frame):
        c = size / 2.0
        turn = frame * math.pi / 16 if ok else 0.0
        r = 13 + (frame % 2) * (1.5 if ok else 0.0)
        ctx.save()
        ctx.translate(c, c)
        ctx.rotate(turn)
        for width, shade in ((5.0, (1, 1, 1)), (2.4, colour)):
            ctx.new_path()
            ctx.arc(0, 0, r, 0, 2 * math.pi)
            for a in range(4):
                angle = a * math.pi / 2
                ctx.move_to((r - 6) * math.cos(angle), (r - 6) * math.sin(angle))
                ctx.line_to((r + 7) * math.cos(angle), (r + 7) * math.sin(angle))
            ctx.set_source_rgb(*shade)
            ctx.set_line_width(width)
            ctx.set_line_cap(style.cairo.LINE_CAP_ROUND)
            ctx.stroke()
        ctx.restore()
        if not ok:
            ctx.new_path()
            ctx.move_to(c - 5, c - 5)
            ctx.line_to(c + 5, c + 5)
            ctx.move_to(c + 5, c - 5)
            ctx.line_to(c - 5, c + 5)
            ctx.set_source_rgb(*colour)
            ctx.set_line_width(2.4)
            ctx.stroke()
        else:
            ctx.new_path()
            ctx.arc(c, c, 2.5, 0, 2 * math.pi)
            ctx.set_source_rgb(*colour)
            ctx.fill()
    return draw


def help_picture(ctx, width, height, frame):
    """The help page: a mark on skin, burnt away from its start, the dot on the path and the way
    along the guide line to the end."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # the skin above the page's words (they start 306 pixels down)
    style.Pen(ctx).part(lambda c: rounded_rect(c, 60, 28, width - 120, 256, 40), style.PALETTE["skin_peach"])
    name = "LASER_STROKE_WAVE"
    path = mark_path(name)
    ox, oy = 100, 40
    ctx.save()
    ctx.translate(ox, oy)
    ctx.scale(1.6, 1.6)
    # the part still to burn: from a third of the way on
    cut = len(path) // 3
    ctx.save()
    ctx.rectangle(path[cut][0], -20, 400, 200)
    ctx.clip()
    mark(name)(ctx, 260, 90, 0)
    guide(name)(ctx, 260, 90, 0)
    ctx.restore()
    ctx.restore()
    x, y = ox + path[cut][0] * 1.6, oy + path[cut][1] * 1.6
    ctx.save()
    ctx.translate(x - DOT_SIZE / 2.0, y - DOT_SIZE / 2.0)
    flash(ctx, DOT_SIZE, 2)
    ctx.restore()
    # the arrow to the end
    ex, ey = ox + path[-1][0] * 1.6, oy + path[-1][1] * 1.6 + 40
    pen = style.Pen(ctx)
    pen.curve((x + 20, y + 60), ((x + ex) / 2.0, y + 110), (ex, ey), colour=rgb("#3fb2a6"), width=5)
    ctx.save()
    ctx.new_path()
    ctx.move_to(ex + 2, ey - 14)
    ctx.line_to(ex + 12, ey + 8)
    ctx.line_to(ex - 12, ey + 6)
    ctx.close_path()
    ctx.set_source_rgb(*rgb("#3fb2a6"))
    ctx.fill()
    ctx.restore()


def strokes_lua():
    """The marks' paths and sizes as the game's script reads them."""
    lines = [
        "-- script/minigames/laser_strokes.lua: the laser game's marks, made by",
        "-- tools/art/game/laser_art.py with their pictures and order maps (do not edit by hand).",
        "-- Each mark's path runs from its start to its end in the mark picture's pixels.",
        "LaserStrokes = {",
    ]
    for name, size, _ in MARKS:
        points = ", ".join("{ %g, %g }" % p for p in mark_path(name))
        lines.append('    { name = "%s", width = %d, height = %d,' % (name, size[0], size[1]))
        lines.append("      path = { %s } }," % points)
    lines += ["}", ""]
    return "\n".join(lines)
