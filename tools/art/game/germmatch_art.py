"""The germ game's pictures, drawn for make_minigames.py: the germ bodies of each colour (frame
edge x 3 + variant: four edge shapes, three body shapes each), their hit animations, the cores
(frame colour x 3 + variant), the target panel with its colour and edge wells, the fluid bar and
its bubbles, the dish the germs drift in and the help page's picture.

Colours: 0 green, 1 purple, 2 orange. Edges: 0 smooth, 1 spiky, 2 wavy, 3 hairy. Body variants:
0 round, 1 wide and tilted, 2 tall and tilted the other way; a germ's edge always reads the same
whatever its variant.
"""
import math

import hud_icons as icons
import style
from style import OUTLINE, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

GERM_SIZE = 64
HIT_FRAMES = 6
CORE_SIZE = 16
TARGET_SIZE = 44
DISH_SIZE = (720, 520)
BOX_SIZE = (200, 170)
BAR_SIZE = (170, 44)
BUBBLE_SIZE = 14
# The wells of the target panel: cores, colour, edge (their centres).
WELLS = ((38, 56), (100, 56), (162, 56))
WELL_RADIUS = 26

COLOURS = (rgb("#7cc95a"), rgb("#a77fd8"), rgb("#f49a4a"))
EDGES = ("smooth", "spiky", "wavy", "hairy")
VARIANTS = 3
# Body shapes: x and y stretch and tilt.
BODY_SHAPES = ((1.0, 1.0, 0.0), (1.12, 0.88, 0.5), (0.9, 1.1, -0.6))
FLUID = rgb("#8fd9d0")


def edge_path(ctx, edge, radius, stretch=(1.0, 1.0, 0.0)):
    """The body's outline round the origin: a closed path of the edge's shape."""
    sx, sy, tilt = stretch
    steps = 96
    ctx.save()
    ctx.rotate(tilt)
    ctx.scale(sx, sy)
    ctx.new_sub_path()
    for i in range(steps + 1):
        a = 2 * math.pi * i / steps
        r = radius
        if edge == "spiky":
            # twelve sharp points
            phase = (a * 12 / (2 * math.pi)) % 1.0
            r = radius * (0.86 + 0.3 * (1 - abs(phase * 2 - 1)) ** 2)
        elif edge == "wavy":
            r = radius * (0.92 + 0.11 * math.cos(a * 8))
        x, y = r * math.cos(a), r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()
    ctx.restore()


def hairs(ctx, radius, stretch, colour):
    """The hairy edge's short lashes standing out of the rim."""
    sx, sy, tilt = stretch
    ctx.save()
    ctx.rotate(tilt)
    ctx.set_line_cap(1)
    for i in range(18):
        a = 2 * math.pi * i / 18
        bend = 0.25 if i % 2 else -0.25
        x0, y0 = radius * 0.95 * math.cos(a) * sx, radius * 0.95 * math.sin(a) * sy
        x1, y1 = (radius + 7) * math.cos(a + bend * 0.3) * sx, (radius + 7) * math.sin(a + bend * 0.3) * sy
        ctx.new_path()
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3.4)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*darker(colour, 0.1))
        ctx.set_line_width(1.6)
        ctx.stroke()
    ctx.restore()


def germ_body(ctx, cx, cy, radius, colour, edge, stretch, alpha=1.0):
    """One germ: outlined two-tone body, a lighter membrane inside and a shine at the upper left."""
    ctx.save()
    ctx.translate(cx, cy)
    if alpha < 1.0:
        ctx.push_group()
    if edge == "hairy":
        hairs(ctx, radius, stretch, colour)
    icons.outlined(ctx, lambda c: edge_path(c, edge, radius, stretch), colour, 3.0)
    ctx.new_path()
    edge_path(ctx, "smooth", radius * 0.66, stretch)
    ctx.set_source_rgba(*lighter(colour, 0.45), 0.55)
    ctx.fill()
    icons.shine(ctx, -radius * 0.42, -radius * 0.45, radius * 0.2, radius * 0.12, 0.75)
    if alpha < 1.0:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
    ctx.restore()


def germ(colour_index):
    """The germ picture of one colour: frame edge x 3 + variant."""
    def draw(ctx, width, height, frame):
        edge = EDGES[frame // VARIANTS]
        shape = BODY_SHAPES[frame % VARIANTS]
        germ_body(ctx, width / 2.0, height / 2.0, 22, COLOURS[colour_index], edge, shape)
    return draw


def hit(colour_index):
    """The germ popping: the body shrinks and fades while droplets of its colour fly apart."""
    colour = COLOURS[colour_index]

    def draw(ctx, width, height, frame):
        t = frame / float(HIT_FRAMES - 1)
        c = width / 2.0
        pen = style.Pen(ctx)
        ring = 12 + 18 * t
        ctx.save()
        ctx.new_path()
        ctx.arc(c, c, ring, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.8 * (1 - t))
        ctx.set_line_width(4 * (1 - t) + 1)
        ctx.stroke()
        ctx.restore()
        germ_body(ctx, c, c, 22 * (1 - 0.65 * t), colour, "wavy", (1.0 + 0.2 * t, 1.0 - 0.2 * t, 0.3),
                  alpha=1 - 0.75 * t)
        for i in range(8 if frame else 0):
            a = 2 * math.pi * i / 8 + 0.3
            d = 18 + 14 * t
            r = 4.5 * (1 - t) + 1.2
            x, y = c + d * math.cos(a), c + d * math.sin(a)
            pen.dot(x, y, r + 1.2, OUTLINE, 1 - 0.6 * t)
            pen.dot(x, y, r, colour, 1 - 0.6 * t)
    return draw


def core_path(ctx, variant, cx, cy):
    if variant == 0:
        ctx.new_sub_path()
        ctx.arc(cx, cy, 5, 0, 2 * math.pi)
    elif variant == 1:
        ellipse(ctx, cx, cy, 6.2, 4.0, 0.6)
    else:
        # a bean
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(-0.4)
        ctx.new_sub_path()
        ctx.arc(0, 0, 5.5, 0.5, 2 * math.pi - 0.5)
        ctx.curve_to(2.5, -1.5, 2.5, 1.5, 5.5 * math.cos(0.5), 5.5 * math.sin(0.5))
        ctx.close_path()
        ctx.restore()


def core(ctx, width, height, frame):
    """A core of the body's colour, darker, with a small glint: frame colour x 3 + variant."""
    colour = darker(COLOURS[frame // VARIANTS], 0.45)
    icons.outlined(ctx, lambda c: core_path(c, frame % VARIANTS, width / 2.0, height / 2.0), colour, 1.6,
                   shade=False)
    style.Pen(ctx).dot(width / 2.0 - 1.6, height / 2.0 - 1.8, 1.3, lighter(colour, 0.6), 0.9)


def well(ctx, cx, cy, radius):
    ctx.save()
    ctx.new_path()
    ctx.arc(cx + 1, cy + 2, radius, 0, 2 * math.pi)
    ctx.set_source_rgba(*UI["shade"], 0.2)
    ctx.fill()
    ctx.restore()
    icons.outlined(ctx, lambda c: c.arc(cx, cy, radius, 0, 2 * math.pi), rgb("#eef6f4"), 2.5, shade=False)
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy, radius - 4, 0, 2 * math.pi)
    ctx.set_source_rgba(*darker(rgb("#eef6f4"), 0.2), 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def target_box(ctx, width, height, frame):
    """The target panel: a clipboard plate with three wells and a groove for the fluid bar."""
    ctx.new_path()
    rounded_rect(ctx, 5, 6, width - 8, height - 8, 16)
    ctx.set_source_rgba(*UI["shade"], 0.25)
    ctx.fill()
    icons.outlined(ctx, lambda c: rounded_rect(c, 2, 2, width - 8, height - 8, 16), UI["paper"], 3.0, shade=False)
    icons.outlined(ctx, lambda c: rounded_rect(c, 10, 10, width - 24, 12, 6), UI["band"], 2.0, shade=False)
    for cx, cy in WELLS:
        well(ctx, cx, cy, WELL_RADIUS)
    # the groove the fluid bar lies in
    ctx.new_path()
    rounded_rect(ctx, 12, 103, width - 30, 50, 22)
    ctx.set_source_rgba(*darker(UI["paper"], 0.3), 0.6)
    ctx.fill()


def target_colour(ctx, width, height, frame):
    """The colour well's content: a plain body of the colour."""
    germ_body(ctx, width / 2.0, height / 2.0, 15, COLOURS[frame], "smooth", BODY_SHAPES[0])


def target_edge(ctx, width, height, frame):
    """The edge well's content: the edge's shape in white, so it shows no colour."""
    c = width / 2.0
    edge = EDGES[frame]
    ctx.save()
    ctx.translate(c, c)
    if edge == "hairy":
        hairs(ctx, 13, BODY_SHAPES[0], rgb("#ffffff"))
    icons.outlined(ctx, lambda k: edge_path(k, edge, 14), rgb("#fdfbf6"), 2.5)
    ctx.restore()


def fluid_bar(ctx, width, height, frame):
    """The glass tube of the fluid: translucent fluid under a glass shine, capped at both ends."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 8, 6, width - 16, height - 12, (height - 12) / 2.0)
    ctx.clip()
    ctx.new_path()
    ctx.rectangle(0, 12, width, height)
    ctx.set_source_rgba(*FLUID, 0.55)
    ctx.fill()
    ctx.new_path()
    ctx.rectangle(0, 11, width, 3)
    ctx.set_source_rgba(*lighter(FLUID, 0.5), 0.8)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 20, 9, width - 40, 5, 2.5)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()
    ctx.restore()
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 8, 6, width - 16, height - 12, (height - 12) / 2.0)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.restore()
    for x in (2, width - 14):
        icons.outlined(ctx, lambda c, x=x: rounded_rect(c, x, 3, 12, height - 6, 4), rgb("#b9c4cf"), 2.0)


def bubble(ctx, width, height, frame):
    c = width / 2.0
    ctx.save()
    ctx.new_path()
    ctx.arc(c, c, c - 1.5, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill_preserve()
    ctx.set_source_rgba(*darker(FLUID, 0.4), 0.9)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ctx.restore()
    style.Pen(ctx).dot(c - 2, c - 2, 1.6, (1, 1, 1))


def dish(ctx, width, height, frame):
    """The view into the sample: a round field of pale fluid in a lens rim, with faint cells."""
    cx, cy = width / 2.0, height / 2.0
    rx, ry = width / 2.0 - 12, height / 2.0 - 10
    style.soft_shadow(ctx, cx + 4, cy + 8, rx + 2, ry + 2, 0.3)
    ctx.save()
    ctx.new_path()
    ellipse(ctx, cx, cy, rx, ry)
    ctx.clip()
    gradient = style.cairo.RadialGradient(cx - 80, cy - 70, 40, cx, cy, max(rx, ry))
    gradient.add_color_stop_rgb(0.0, *lighter(FLUID, 0.75))
    gradient.add_color_stop_rgb(1.0, *lighter(FLUID, 0.3))
    ctx.set_source(gradient)
    ctx.paint()
    # faint blood cells and specks drifting in the sample
    pen = style.Pen(ctx)
    for i in range(46):
        x = cx + math.cos(i * 2.39996) * (40 + (i * 37) % (rx - 30))
        y = cy + math.sin(i * 2.39996) * (30 + (i * 23) % (ry - 30))
        if i % 3 == 0:
            ctx.new_path()
            ellipse(ctx, x, y, 14, 10, i * 0.7)
            ctx.set_source_rgba(*rgb("#f2a0a0"), 0.18)
            ctx.fill()
            ctx.new_path()
            ellipse(ctx, x, y, 6, 4, i * 0.7)
            ctx.set_source_rgba(*rgb("#f2a0a0"), 0.14)
            ctx.fill()
        else:
            pen.dot(x, y, 2.5 + i % 3, rgb("#ffffff"), 0.35)
    ctx.restore()
    # the lens rim
    ctx.save()
    ctx.new_path()
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(11)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*rgb("#b9c4cf"))
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def tick(ctx, x, y, size, colour):
    ctx.save()
    ctx.new_path()
    ctx.move_to(x - size, y)
    ctx.line_to(x - size * 0.3, y + size * 0.7)
    ctx.line_to(x + size, y - size * 0.8)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.restore()


def cross(ctx, x, y, size):
    ctx.save()
    for a, b in (((-1, -1), (1, 1)), ((-1, 1), (1, -1))):
        ctx.new_path()
        ctx.move_to(x + a[0] * size, y + a[1] * size)
        ctx.line_to(x + b[0] * size, y + b[1] * size)
        ctx.set_line_cap(1)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(7)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*rgb("#e5534b"))
        ctx.set_line_width(4)
        ctx.stroke()
    ctx.restore()


def germ_with_cores(ctx, x, y, colour_index, edge, cores, variant=0):
    germ_body(ctx, x, y, 22, COLOURS[colour_index], EDGES[edge], BODY_SHAPES[variant])
    for i in range(cores):
        a = 0.6 + 2 * math.pi * i / cores
        ctx.save()
        ctx.translate(x + 10 * math.sin(a) - CORE_SIZE / 2.0, y + 10 * math.cos(a) - CORE_SIZE / 2.0)
        core(ctx, CORE_SIZE, CORE_SIZE, colour_index * VARIANTS + (i % VARIANTS))
        ctx.restore()


def help_picture(ctx, width, height, frame):
    """The help page: the target panel, the germs that match it ticked and the others crossed,
    and the pointer clicking a match."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # the target: two cores, green, spiky
    ctx.save()
    ctx.translate(40, 60)
    target_box(ctx, BOX_SIZE[0], BOX_SIZE[1], 0)
    ctx.select_font_face("DejaVu Sans", 0, 1)
    ctx.set_font_size(30)
    ctx.set_source_rgb(*OUTLINE)
    ctx.move_to(WELLS[0][0] - 9, WELLS[0][1] + 11)
    ctx.show_text("2")
    for (cx, cy), draw, f in ((WELLS[1], target_colour, 0), (WELLS[2], target_edge, 1)):
        ctx.save()
        ctx.translate(cx - TARGET_SIZE / 2.0, cy - TARGET_SIZE / 2.0)
        draw(ctx, TARGET_SIZE, TARGET_SIZE, f)
        ctx.restore()
    ctx.save()
    ctx.translate(15, 106)
    fluid_bar(ctx, BAR_SIZE[0], BAR_SIZE[1], 0)
    ctx.restore()
    ctx.restore()
    # the dish with the germs
    ctx.save()
    ctx.translate(280, 30)
    ctx.scale(0.42, 0.42)
    dish(ctx, DISH_SIZE[0], DISH_SIZE[1], 0)
    ctx.restore()
    germs = ((360, 90, 0, 1, 2, True), (470, 150, 0, 1, 2, True), (530, 80, 0, 1, 1, False),
             (400, 185, 1, 1, 2, False), (330, 160, 0, 2, 2, False), (500, 220, 2, 3, 3, False))
    for x, y, colour_index, edge, cores, good in germs:
        germ_with_cores(ctx, x, y, colour_index, edge, cores, (x // 10) % VARIANTS)
        if good:
            tick(ctx, x + 18, y - 18, 9, rgb("#6cc46a"))
        else:
            cross(ctx, x + 18, y - 18, 7)
    # the pointer clicking a match
    ctx.save()
    ctx.translate(372, 100)
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(0, 30)
    ctx.line_to(8, 23)
    ctx.line_to(14, 36)
    ctx.line_to(20, 33)
    ctx.line_to(14, 21)
    ctx.line_to(24, 21)
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.set_line_join(1)
    ctx.stroke()
    ctx.restore()
