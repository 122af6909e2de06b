"""The trophy room's pictures: the wall with its shelves, the thirty trophies in their won, ghost
and finer looks, and the bar a won trophy's popup slides in on. Used by make_shell.py."""
import math

import style
import ui
from shell_shapes import ROOM_LOOKS, gradient_fill, sign
from style import OUTLINE, Pen, darker, rgb, rounded_rect, soft_shadow

SCREEN = (1024, 768)
TROPHY_COUNT = 30
# Trophies that come in a second, finer look (all shifts of a room at expert; many presents).
UPGRADED_TROPHIES = (2, 3, 4, 5, 6, 11)
TROPHY_SIZE = (80, 104)

def trophy_room():
    surface, ctx = style.new_sheet(*SCREEN)
    gradient_fill(ctx, 0, 0, 0, 768, [(0, rgb("#f7e6cf")), (1, rgb("#f1d9bc"))])
    ctx.paint()
    # wallpaper stripes
    ctx.save()
    ctx.set_source_rgba(1, 1, 1, 0.25)
    for x in range(0, 1024, 48):
        ctx.new_path()
        ctx.rectangle(x, 0, 20, 768)
        ctx.fill()
    ctx.restore()
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, 262, 14, 500, 72, 30), ui.UI["plum"])
    wood = rgb("#c98a55")
    # the cabinet behind the shelves
    pen.part(lambda c: rounded_rect(c, 40, 100, 944, 588, 18), darker(wood, 0.25))
    pen.part(lambda c: rounded_rect(c, 58, 116, 908, 556, 10), rgb("#fbefdc"), shade=False)
    for y in SHELF_TOPS:
        soft_shadow(ctx, 512, y + 16, 440, 10, alpha=0.18)
        pen.part(lambda c, y=y: rounded_rect(c, 50, y, 924, 20, 5), wood)
    # the floor
    ctx.new_path()
    ctx.rectangle(0, 700, 1024, 68)
    ctx.set_source_rgb(*rgb("#b98558"))
    ctx.fill()
    return surface



SHELF_TOPS = (272, 462, 652)
TROPHY_SPACING = 88
TROPHY_FIRST_X = 116


METALS = (rgb("#f7c548"), rgb("#cfd6de"), rgb("#e2a46a"))
EMBLEMS = ("star", "heart", "cross", "teddy", "bone", "drop")


def trophy(number, look, scale=1.0):
    """Trophy number in its look: "won", "ghost" or "fine" (the second, finer stage); scale makes
    the popup's small icon of it."""
    width, height = TROPHY_SIZE
    surface, ctx = style.new_sheet(int(round(width * scale)), int(round(height * scale)))
    ctx.scale(scale, scale)
    pen = Pen(ctx)
    shape = (number - 1) % 3
    metal = METALS[(number - 1) // 10]
    # A trophy with a second stage is silver at first and gold in its finer look.
    if number in UPGRADED_TROPHIES:
        metal = rgb("#ffd84a") if look == "fine" else METALS[1]
    emblem = EMBLEMS[(number - 1) % len(EMBLEMS)]
    if 2 <= number <= 6:
        emblem = ROOM_LOOKS[number - 2][1]
    if look == "ghost":
        metal = rgb("#e9e4dc")
    cx = width / 2
    soft_shadow(ctx, cx, height - 5, 30, 5, alpha=0.3)
    # the plinth
    pen.part(lambda c: rounded_rect(c, cx - 24, height - 22, 48, 18, 4), rgb("#7a4a2e") if look != "ghost"
             else rgb("#d6cfc5"))
    if shape == 0:  # a cup with handles
        pen.part(lambda c: rounded_rect(c, cx - 6, height - 40, 12, 20, 3), metal)
        for dx in (-1, 1):
            ctx.save()
            ctx.new_path()
            ctx.arc(cx + dx * 27, 34, 11, 0, 2 * math.pi)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(8)
            ctx.stroke()
            ctx.new_path()
            ctx.arc(cx + dx * 27, 34, 11, 0, 2 * math.pi)
            ctx.set_source_rgb(*metal)
            ctx.set_line_width(3.5)
            ctx.stroke()
            ctx.restore()

        def cup(c):
            c.new_sub_path()
            c.move_to(cx - 28, 14)
            c.line_to(cx + 28, 14)
            c.curve_to(cx + 28, 50, cx + 16, 64, cx, 66)
            c.curve_to(cx - 16, 64, cx - 28, 50, cx - 28, 14)
            c.close_path()
        pen.part(cup, metal, highlight=lambda c: style.ellipse(c, cx - 14, 30, 5, 11))
        emblem_at = (cx, 36)
    elif shape == 1:  # a medal on a ribbon
        ribbon = ui.UI["coral"] if look != "ghost" else rgb("#eee8e0")
        pen.part(lambda c: style.polygon(c, [(cx - 24, 4), (cx - 8, 4), (cx + 6, 40), (cx - 8, 46)]), ribbon)
        pen.part(lambda c: style.polygon(c, [(cx + 24, 4), (cx + 8, 4), (cx - 6, 40), (cx + 8, 46)]),
                 darker(ribbon, 0.1))
        pen.part(lambda c: rounded_rect(c, cx - 4, height - 34, 8, 14, 2), metal)
        pen.part(lambda c: style.ellipse(c, cx, 52, 24, 24), metal,
                 highlight=lambda c: style.ellipse(c, cx - 10, 43, 5, 8))
        emblem_at = (cx, 52)
    else:  # a star on a stand
        pen.part(lambda c: rounded_rect(c, cx - 5, height - 42, 10, 22, 3), metal)
        points = []
        for i in range(10):
            r = 34 if i % 2 == 0 else 16
            a = -math.pi / 2 + i * math.pi / 5
            points.append((cx + r * math.cos(a), 38 + r * math.sin(a)))
        pen.part(lambda c: style.polygon(c, points, smooth=0.16), metal)
        emblem_at = (cx, 41)
    if look != "ghost":
        ex, ey = emblem_at
        pen.part(lambda c: style.ellipse(c, ex, ey, 13, 13), ui.UI["paper"])
        sign(pen, emblem, ex, ey, 17)
    if look == "fine":
        for sx, sy in ((cx - 32, 12), (cx + 32, 20), (cx + 26, 60)):
            ctx.save()
            ctx.set_source_rgb(1, 1, 1)
            ctx.set_line_width(2)
            ctx.new_path()
            ctx.move_to(sx - 5, sy)
            ctx.line_to(sx + 5, sy)
            ctx.move_to(sx, sy - 5)
            ctx.line_to(sx, sy + 5)
            ctx.stroke()
            ctx.restore()
    return surface


def popup_bar():
    """The bar a won trophy slides in on: a paper card with a sunny strip along its left end, where
    the popup puts the trophy's icon, and room for a line of text along its middle."""
    width, height = 540, 90
    surface = ui.panel(width, height, band_height=0, face="paper")
    ctx = cairo_context(surface)
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 8, height - 8, 22)
    ctx.clip()
    ctx.new_path()
    ctx.rectangle(0, 0, 54, height)
    ctx.set_source_rgb(*ui.UI["sun"])
    ctx.fill()
    ctx.new_path()
    ctx.rectangle(52, 0, 3, height)
    ctx.set_source_rgb(*darker(ui.UI["sun"], 0.3))
    ctx.fill()
    ctx.reset_clip()
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 8, height - 8, 22)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    return surface


def cairo_context(surface):
    import cairo
    return cairo.Context(surface)

