#!/usr/bin/env python3
"""Draws the upgrade shop and describes it for the game: the room's upgradable furniture in three
stages each (a potted plant, a wall picture, the waiting sofa, the coffee corner, the comfy-shoe
rack and the supply trolley), the purchase card's small pictures of the treatment stations' bought
stages (the ward's own drawings from make_ward.py, scaled down), the shop's panel (the rising curtain, the title plaque, the bottom
bar with the points and its buttons), the item arrows (affordable and too dear), their glow, the
"recommended" star, the fully-decorated banner, the purchase dialog's card and buttons and the
information bubble. Every picture is one PNG in data/images/shop/ and one image of the resource
section "shop" in data/properties/sections_shop.xml (written here, with the section's fonts).
The shop's panel blueprint is hand-written in data/properties/definitions_shop.xml.

    /usr/bin/python3 tools/art/game/make_shop.py                  remakes every picture and the section file
    /usr/bin/python3 tools/art/game/make_shop.py --contact F.png  also draws all of them on one sheet
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ui  # noqa: E402
from style import (OUTLINE, PALETTE, Pen, darker, ellipse, lighter, new_sheet, polygon, rgb,  # noqa: E402
                   rounded_rect, soft_shadow)
from ui import UI  # noqa: E402
import make_ward  # noqa: E402
import ward_stages  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/shop"
SECTION_FILE = os.path.join("properties", "sections_shop.xml")
SECTION = "shop"
STAGES = 3

# Furniture: picture id prefix -> (width, height). Every stage of an item has the same size, so the
# room places all of them at one point.
ITEMS = {
    "SHOP_PLANT": (90, 130),
    "SHOP_PICTURE": (130, 100),
    "SHOP_SOFA": (220, 130),
    "SHOP_COFFEE": (120, 180),
    "SHOP_SHOES": (120, 120),
    "SHOP_TROLLEY": (120, 130),
}

# The purchase card's room for a station's picture (its spot is about this size).
STATION_CARD_SIZE = (200, 180)


def station_card_id(treatment, stage):
    return "SHOP_STATION_%s_%d" % (treatment.upper(), stage)


def station_card(treatment, stage):
    """The ward's picture of the station's stage, scaled down to fit the purchase card."""
    picture = make_ward.render_furniture(ward_stages.stage_id(treatment, stage))
    width, height = picture.get_width(), picture.get_height()
    scale = min(1.0, STATION_CARD_SIZE[0] / width, STATION_CARD_SIZE[1] / height)
    surface, ctx = new_sheet(int(math.ceil(width * scale)), int(math.ceil(height * scale)))
    ctx.scale(scale, scale)
    ctx.set_source_surface(picture, 0, 0)
    ctx.paint()
    surface.flush()
    return surface


WOOD = rgb("#c98d5a")
WOOD_DARK = rgb("#9a6138")
LEAF = rgb("#6fb45a")
LEAF_DARK = rgb("#4e8f45")
POT = rgb("#d9774e")
STEEL = rgb("#c7ced6")
CURTAIN = rgb("#d9546a")


def pen_for(ctx):
    return Pen(ctx)


# ---- furniture ----

def draw_plant(ctx, w, h, stage):
    pen = pen_for(ctx)
    soft_shadow(ctx, w / 2, h - 6, w * 0.36, 6)
    pot_top = h - 44
    pot_colour = (POT, rgb("#5d9fd1"), rgb("#f2c14e"))[stage - 1]
    # leaves grow with the stage; the last one flowers
    count = (5, 7, 9)[stage - 1]
    reach = (0.62, 0.8, 0.95)[stage - 1]
    for i in range(count):
        angle = -math.pi / 2 + (i - (count - 1) / 2) * (2.3 / count)
        length = (pot_top - 6) * reach * (0.8 + 0.2 * math.cos(i * 1.7))
        tip = (w / 2 + math.cos(angle) * length * 1.25, pot_top - math.sin(-angle) * length)
        base = (w / 2, pot_top + 4)

        def leaf(c, tip=tip, base=base):
            mid = ((tip[0] + base[0]) / 2, (tip[1] + base[1]) / 2)
            dx, dy = tip[0] - base[0], tip[1] - base[1]
            norm = math.hypot(dx, dy) or 1
            px, py = -dy / norm * 9, dx / norm * 9
            c.move_to(*base)
            c.curve_to(mid[0] + px, mid[1] + py, tip[0] + px * 0.3, tip[1] + py * 0.3, *tip)
            c.curve_to(tip[0] - px * 0.3, tip[1] - py * 0.3, mid[0] - px, mid[1] - py, *base)
            c.close_path()

        pen.part(leaf, LEAF if i % 2 else LEAF_DARK, shift=(-1.2, -1.0))
    if stage == 3:
        for i, (fx, fy) in enumerate(((0.3, 0.28), (0.68, 0.22), (0.5, 0.12), (0.2, 0.5), (0.8, 0.45))):
            colour = (rgb("#f48aa6"), rgb("#f7c548"), rgb("#ffffff"))[i % 3]
            cx, cy = w * fx, pot_top * fy + 10
            for k in range(5):
                a = k * 2 * math.pi / 5
                pen.part(lambda c, a=a, cx=cx, cy=cy: ellipse(c, cx + math.cos(a) * 4.5, cy + math.sin(a) * 4.5, 4, 4),
                         colour, shade=False)
            pen.dot(cx, cy, 2.5, rgb("#f2a33a"))
    # the pot, wider for the bigger plants
    half = (20, 24, 28)[stage - 1]
    pen.part(lambda c: polygon(c, [(w / 2 - half, pot_top), (w / 2 + half, pot_top), (w / 2 + half * 0.75, h - 8),
                                   (w / 2 - half * 0.75, h - 8)], smooth=0.12), pot_colour)
    pen.part(lambda c: rounded_rect(c, w / 2 - half - 3, pot_top - 4, 2 * half + 6, 10, 4), lighter(pot_colour, 0.1))


def draw_picture(ctx, w, h, stage):
    pen = pen_for(ctx)
    frame = (WOOD, rgb("#e0b44c"), rgb("#e0b44c"))[stage - 1]
    inset = 10 if stage == 1 else 12
    top = 6 if stage == 1 else 4
    width = w - 30 if stage == 1 else w - 8
    left = (w - width) / 2
    height = h - 24 if stage == 1 else h - 10
    pen.part(lambda c: rounded_rect(c, left, top, width, height, 4), frame)
    if stage == 3:
        # carved corners on the gilt frame
        for cx, cy in ((left + 4, top + 4), (left + width - 4, top + 4), (left + 4, top + height - 4),
                       (left + width - 4, top + height - 4)):
            pen.part(lambda c, cx=cx, cy=cy: ellipse(c, cx, cy, 7, 7), lighter(frame, 0.2))
    ix, iy, iw, ih = left + inset, top + inset, width - 2 * inset, height - 2 * inset
    ctx.save()
    ctx.new_path()
    ctx.rectangle(ix, iy, iw, ih)
    ctx.clip()
    ctx.set_source_rgb(*rgb("#a8dcf0"))
    ctx.paint()
    if stage == 1:
        # a sunny flower in a vase
        pen.part(lambda c: ellipse(c, ix + iw / 2, iy + ih * 0.72, iw * 0.16, ih * 0.22), rgb("#7fc4ea"))
        pen.line([(ix + iw / 2, iy + ih * 0.55), (ix + iw / 2, iy + ih * 0.32)], LEAF_DARK, 2.5)
        pen.part(lambda c: ellipse(c, ix + iw / 2, iy + ih * 0.28, 9, 9), rgb("#f7c548"))
        pen.dot(ix + iw / 2, iy + ih * 0.28, 4, rgb("#e8873a"))
    else:
        # hills under a sun, a lake in the big one
        pen.dot(ix + iw * 0.75, iy + ih * 0.28, ih * 0.13, rgb("#f7c548"))
        pen.part(lambda c: ellipse(c, ix + iw * 0.25, iy + ih * 1.05, iw * 0.55, ih * 0.55), rgb("#7cb65a"),
                 outline=False)
        pen.part(lambda c: ellipse(c, ix + iw * 0.85, iy + ih * 1.1, iw * 0.5, ih * 0.5), rgb("#5e9e4c"),
                 outline=False)
        if stage == 3:
            pen.part(lambda c: ellipse(c, ix + iw * 0.5, iy + ih * 0.95, iw * 0.3, ih * 0.12), rgb("#6fb8e0"),
                     outline=False)
            pen.part(lambda c: polygon(c, [(ix + iw * 0.2, iy + ih * 0.62), (ix + iw * 0.26, iy + ih * 0.3),
                                           (ix + iw * 0.32, iy + ih * 0.62)]), LEAF_DARK, outline=False)
    ctx.restore()
    ctx.save()
    ctx.new_path()
    ctx.rectangle(ix, iy, iw, ih)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def draw_sofa(ctx, w, h, stage):
    pen = pen_for(ctx)
    soft_shadow(ctx, w / 2, h - 6, w * 0.46, 8)
    cloth = (WOOD, rgb("#5d9fd1"), rgb("#9c6fc0"))[stage - 1]
    if stage == 1:
        # a plain wooden bench
        pen.part(lambda c: rounded_rect(c, 14, h - 78, w - 28, 18, 5), WOOD)
        pen.part(lambda c: rounded_rect(c, 10, h - 58, w - 20, 20, 5), WOOD)
        for x in (22, w - 34):
            pen.part(lambda c, x=x: rounded_rect(c, x, h - 40, 12, 32, 3), WOOD_DARK)
        return
    # back, seat, two arms and short feet
    for x in (20, w - 32):
        pen.part(lambda c, x=x: rounded_rect(c, x, h - 22, 12, 16, 3), WOOD_DARK)
    pen.part(lambda c: rounded_rect(c, 16, h - 110, w - 32, 66, 18), cloth)
    pen.part(lambda c: rounded_rect(c, 20, h - 56, w - 40, 36, 10), lighter(cloth, 0.12))
    for x in (6, w - 38):
        pen.part(lambda c, x=x: rounded_rect(c, x, h - 78, 32, 60, 14), darker(cloth, 0.05))
    # seams between the cushions
    for k in (1, 2) if stage == 2 else (1,):
        x = 20 + (w - 40) * k / (3 if stage == 2 else 2)
        pen.line([(x, h - 54), (x, h - 24)], darker(cloth, 0.35), 1.8)
    if stage == 3:
        for cx, colour in ((62, rgb("#f7c548")), (w - 62, rgb("#f48aa6"))):
            pen.part(lambda c, cx=cx: rounded_rect(c, cx - 20, h - 92, 40, 36, 10), colour)
        # buttons on the back
        for k in range(5):
            pen.dot(44 + (w - 88) * k / 4, h - 92, 2.5, darker(cloth, 0.4))


def draw_coffee(ctx, w, h, stage):
    pen = pen_for(ctx)
    soft_shadow(ctx, w / 2, h - 6, w * 0.42, 7)
    # a small cabinet to stand on
    pen.part(lambda c: rounded_rect(c, 10, h - 60, w - 20, 54, 6), WOOD)
    pen.part(lambda c: rounded_rect(c, 18, h - 50, (w - 44) / 2, 36, 4), lighter(WOOD, 0.1))
    pen.part(lambda c: rounded_rect(c, w / 2 + 4, h - 50, (w - 44) / 2, 36, 4), lighter(WOOD, 0.1))
    pen.part(lambda c: rounded_rect(c, 6, h - 66, w - 12, 10, 4), WOOD_DARK)
    counter = h - 66
    if stage == 1:
        # a kettle and a mug
        pen.part(lambda c: ellipse(c, w * 0.4, counter - 22, 22, 22), STEEL, highlight=lambda c: ellipse(
            c, w * 0.34, counter - 30, 6, 5))
        pen.part(lambda c: rounded_rect(c, w * 0.4 - 8, counter - 48, 16, 8, 3), OUTLINE, shade=False)
        pen.part(lambda c: rounded_rect(c, w * 0.68, counter - 22, 18, 22, 4), rgb("#f27b6b"))
        return
    body = (None, rgb("#e8e2d8"), rgb("#d9546a"))[stage - 1]
    top = counter - (58 if stage == 2 else 70)
    pen.part(lambda c: rounded_rect(c, 18, top, w - 36, counter - top, 10), body,
             highlight=lambda c: rounded_rect(c, 26, top + 6, 14, counter - top - 20, 5))
    pen.part(lambda c: rounded_rect(c, 32, top + 30, w - 64, 26, 5), rgb("#4a3a44"), shade=False)
    pen.part(lambda c: rounded_rect(c, w / 2 - 9, counter - 18, 18, 18, 4), rgb("#fffdf7"))
    pen.dot(w - 32, top + 14, 4, rgb("#7cd67a"))
    if stage == 3:
        # a chrome top with steam, cups stacked beside
        pen.part(lambda c: rounded_rect(c, 14, top - 10, w - 28, 14, 6), STEEL)
        for k in range(3):
            pen.curve((w / 2 - 12 + k * 12, top - 14), (w / 2 - 18 + k * 12, top - 26), (w / 2 - 10 + k * 12, top - 36),
                      rgb("#ffffff"), 3, 0.8)
        pen.dot(36, top + 14, 4, rgb("#f7c548"))


def draw_shoes(ctx, w, h, stage):
    pen = pen_for(ctx)
    soft_shadow(ctx, w / 2, h - 6, w * 0.42, 7)
    # a little rack with two shelves
    for x in (10, w - 18):
        pen.part(lambda c, x=x: rounded_rect(c, x, h - 92, 8, 86, 3), WOOD_DARK)
    for y in (h - 56, h - 20):
        pen.part(lambda c, y=y: rounded_rect(c, 6, y, w - 12, 10, 4), WOOD)
    colours = ((rgb("#f2efe8"), rgb("#5d9fd1")), (rgb("#7cd6c8"), rgb("#f27b6b")), (rgb("#f7c548"), rgb("#f48aa6")))
    main, trim = colours[stage - 1]
    for shelf, y in enumerate((h - 56, h - 20)):
        for k in range(2):
            x0 = 18 + k * (w - 36) / 2
            pen.part(lambda c, x0=x0, y=y: rounded_rect(c, x0 + 2, y - 18, (w - 36) / 2 - 8, 18, 9), main)
            pen.part(lambda c, x0=x0, y=y: rounded_rect(c, x0 + 2, y - 6, (w - 36) / 2 - 8, 6, 3), trim, shade=False)
            pen.line([(x0 + 8, y - 14), (x0 + 16, y - 14)], OUTLINE, 1.4)
    if stage == 3:
        # little wings: the fastest shoes in town
        for x in (20, w - 20):
            side = -1 if x < w / 2 else 1
            pen.part(lambda c, x=x, side=side: polygon(c, [(x, h - 84), (x + side * 16, h - 104),
                                                            (x + side * 12, h - 88), (x + side * 20, h - 92),
                                                            (x + side * 6, h - 74)], smooth=0.2), rgb("#ffffff"))
    if stage >= 2:
        pen.part(lambda c: polygon(c, [(w / 2 - 6, h - 108), (w / 2 + 6, h - 108), (w / 2 + 2, h - 96),
                                       (w / 2 + 10, h - 96), (w / 2 - 6, h - 76), (w / 2 - 2, h - 90),
                                       (w / 2 - 10, h - 90)]), rgb("#f7c548"))


def draw_trolley(ctx, w, h, stage):
    pen = pen_for(ctx)
    soft_shadow(ctx, w / 2, h - 6, w * 0.42, 7)
    frame = (STEEL, STEEL, rgb("#7fc4ea"))[stage - 1]
    for x in (16, w - 24):
        pen.part(lambda c, x=x: rounded_rect(c, x, h - 100, 8, 88, 3), frame)
    for y in (h - 100, h - 62, h - 26):
        pen.part(lambda c, y=y: rounded_rect(c, 10, y, w - 20, 10, 4), lighter(frame, 0.1))
    for x in (20, w - 20):
        pen.part(lambda c, x=x: ellipse(c, x, h - 10, 7, 7), rgb("#4a3a44"))
    # supplies: more and better with each stage
    boxes = [(18, h - 122, 30, 22, rgb("#fffdf7")), (52, h - 118, 24, 18, rgb("#f27b6b"))]
    if stage >= 2:
        boxes += [(80, h - 124, 24, 24, rgb("#7cd6c8")), (22, h - 84, 34, 22, rgb("#f7c548"))]
    if stage == 3:
        boxes += [(62, h - 86, 30, 24, rgb("#fffdf7")), (28, h - 48, 60, 22, rgb("#9c6fc0"))]
    for x, y, bw, bh, colour in boxes:
        pen.part(lambda c, x=x, y=y, bw=bw, bh=bh: rounded_rect(c, x, y, bw, bh, 3), colour)
    # a red cross on the first box
    pen.part(lambda c: polygon(c, [(30, h - 118), (36, h - 118), (36, h - 114), (40, h - 114), (40, h - 108),
                                   (36, h - 108), (36, h - 104), (30, h - 104), (30, h - 108), (26, h - 108),
                                   (26, h - 114), (30, h - 114)]), rgb("#e8485e"), outline=False, shade=False)


DRAWERS = {
    "SHOP_PLANT": draw_plant,
    "SHOP_PICTURE": draw_picture,
    "SHOP_SOFA": draw_sofa,
    "SHOP_COFFEE": draw_coffee,
    "SHOP_SHOES": draw_shoes,
    "SHOP_TROLLEY": draw_trolley,
}


def furniture(prefix, stage):
    w, h = ITEMS[prefix]
    surface, ctx = new_sheet(w, h)
    DRAWERS[prefix](ctx, w, h, stage)
    return surface


# ---- the shop's own pictures ----

ARROW_SIZE = (36, 42)


def arrow_frames():
    """Frame 0 a green arrow (affordable), frame 1 a greyed red one (too dear), stacked vertically."""
    w, h = ARROW_SIZE
    surface, ctx = new_sheet(w, h * 2)
    pen = Pen(ctx)
    for row, colour in enumerate((rgb("#5cc45a"), rgb("#d9705e"))):
        top = row * h
        points = [(w / 2 - 8, top + 4), (w / 2 + 8, top + 4), (w / 2 + 8, top + 18), (w - 4, top + 18),
                  (w / 2, top + h - 4), (4, top + 18), (w / 2 - 8, top + 18)]
        pen.part(lambda c, p=points: polygon(c, p, smooth=0.15), colour,
                 highlight=lambda c, t=top: rounded_rect(c, w / 2 - 5, t + 7, 4, 10, 2))
    return surface


def arrow_glow():
    size = 64
    surface, ctx = new_sheet(size, size)
    import cairo
    gradient = cairo.RadialGradient(size / 2, size / 2, 0, size / 2, size / 2, size / 2)
    gradient.add_color_stop_rgba(0.0, 1.0, 0.95, 0.6, 0.9)
    gradient.add_color_stop_rgba(0.5, 1.0, 0.85, 0.4, 0.45)
    gradient.add_color_stop_rgba(1.0, 1.0, 0.8, 0.3, 0.0)
    ctx.set_source(gradient)
    ctx.paint()
    return surface


def recommended():
    size = 40
    surface, ctx = new_sheet(size, size)
    ctx.new_path()
    ctx.arc(size / 2, size / 2 + 1, size / 2 - 3, 0, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*UI["coral"])
    ctx.fill()
    ui.star(ctx, size / 2, size / 2 + 1, 12, colour="sun")
    return surface


def banner():
    """A ribbon with three stars and a heart: the room is fully decorated."""
    w, h = 560, 170
    surface, ctx = new_sheet(w, h)
    pen = Pen(ctx)
    band = UI["coral"]
    for side in (-1, 1):
        cx = w / 2 + side * 214
        tail = [(cx - side * 40, 86), (cx + side * 56, 86), (cx + side * 36, 112), (cx + side * 56, 138),
                (cx - side * 40, 138)]
        pen.part(lambda c, p=tail: polygon(c, p), darker(band, 0.25))
    pen.part(lambda c: rounded_rect(c, 60, 70, w - 120, 76, 18), band,
             highlight=lambda c: rounded_rect(c, 76, 76, w - 152, 16, 8))
    for k, x in enumerate((150, w - 150)):
        ui.star(ctx, x, 108, 24, colour="sun")
    for x in (100, w - 100):
        ui.star(ctx, x, 108, 14, colour="sun")
    # a big heart in a rosette at the centre
    pen.part(lambda c: ellipse(c, w / 2, 84, 66, 66), UI["sun"])
    pen.part(lambda c: ellipse(c, w / 2, 84, 52, 52), lighter(UI["sun"], 0.3), outline=False)

    def heart(c):
        cx, cy, s = w / 2, 90, 34
        c.move_to(cx, cy + s * 0.9)
        c.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.1, cx, cy - s * 0.45)
        c.curve_to(cx + s * 0.7, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
        c.close_path()

    pen.part(heart, PALETTE["heart"], highlight=lambda c: ellipse(c, w / 2 - 16, 76, 8, 6))
    for x, y, r in ((w / 2 - 92, 30, 9), (w / 2 + 96, 26, 11), (w / 2 + 130, 60, 7), (w / 2 - 130, 56, 7)):
        ui.star(ctx, x, y, r, colour="sun")
    return surface


def curtain(width=1024, height=770):
    """The stage curtain that rises as the shop opens: drapes with soft folds, a scalloped valance
    and a shopping-bag emblem in the middle."""
    import cairo
    surface, ctx = new_sheet(width, height)
    pen = Pen(ctx)
    folds = 16
    gradient = cairo.LinearGradient(0, 0, width, 0)
    for k in range(folds + 1):
        t = k / folds
        shade = 0.5 + 0.5 * math.cos(t * folds * math.pi)
        gradient.add_color_stop_rgb(t, *darker(CURTAIN, 0.32 * (1 - shade)))
    ctx.rectangle(0, 0, width, height)
    ctx.set_source(gradient)
    ctx.fill()
    # a lit sheen along each fold
    for k in range(folds):
        x = (k + 0.5) * width / folds
        ctx.rectangle(x - 4, 0, 5, height)
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.fill()
    # the fringe at the bottom edge
    ctx.rectangle(0, height - 22, width, 22)
    ctx.set_source_rgb(*UI["sun"])
    ctx.fill()
    for x in range(0, width, 8):
        ctx.rectangle(x + 2, height - 14, 4, 14)
        ctx.set_source_rgb(*darker(UI["sun"], 0.25))
        ctx.fill()
    ctx.rectangle(0, height - 24, width, 3)
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    # the valance with scallops along the top
    scallop = 64
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(width, 0)
    ctx.line_to(width, 70)
    for x in range(width, 0, -scallop):
        ctx.curve_to(x - scallop * 0.2, 104, x - scallop * 0.8, 104, x - scallop, 70)
    ctx.close_path()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(4)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(CURTAIN, 0.4))
    ctx.fill()
    ctx.rectangle(0, 60, width, 6)
    ctx.set_source_rgb(*UI["sun"])
    ctx.fill()
    # the emblem: a shopping bag on a cream medallion
    cx, cy = width / 2, height / 2 + 10
    pen.part(lambda c: ellipse(c, cx, cy, 120, 120), UI["sun"])
    pen.part(lambda c: ellipse(c, cx, cy, 102, 102), UI["cream"], outline=False)
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy - 38, 26, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(9)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy - 38, 26, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*UI["band"])
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.restore()
    pen.part(lambda c: polygon(c, [(cx - 56, cy - 40), (cx + 56, cy - 40), (cx + 64, cy + 62), (cx - 64, cy + 62)],
                               smooth=0.08), UI["band"], highlight=lambda c: rounded_rect(c, cx - 48, cy - 34, 10, 80, 4))

    def heart(c):
        hx, hy, s = cx, cy + 8, 26
        c.move_to(hx, hy + s * 0.9)
        c.curve_to(hx - s * 1.4, hy - s * 0.1, hx - s * 0.7, hy - s * 1.1, hx, hy - s * 0.45)
        c.curve_to(hx + s * 0.7, hy - s * 1.1, hx + s * 1.4, hy - s * 0.1, hx, hy + s * 0.9)
        c.close_path()

    pen.part(heart, PALETTE["heart"])
    return surface


def bottom_bar(width=1024, height=84):
    surface, ctx = new_sheet(width, height)
    ctx.new_path()
    rounded_rect(ctx, -20, 8, width + 40, height + 20, 26)
    ctx.set_source_rgba(*UI["shade"], 0.25)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, -20, 12, width + 40, height + 20, 26)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(4)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*UI["band"])
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, -10, 17, width + 20, 14, 7)
    ctx.set_source_rgba(1, 1, 1, 0.2)
    ctx.fill()
    return surface


def money_plaque(width=260, height=56):
    """The points display: a cream pill with a golden heart coin at its left."""
    surface, ctx = new_sheet(width, height)
    ui._drop_shadow(ctx, 2, 4, width - 8, height - 10, (height - 10) / 2, depth=3)
    ui._body(ctx, 2, 4, width - 8, height - 12, (height - 12) / 2, UI["cream"])
    pen = Pen(ctx)
    pen.part(lambda c: ellipse(c, 28, height / 2 - 1, 21, 21), UI["sun"])

    def heart(c):
        hx, hy, s = 28, height / 2 + 1, 11
        c.move_to(hx, hy + s * 0.9)
        c.curve_to(hx - s * 1.4, hy - s * 0.1, hx - s * 0.7, hy - s * 1.1, hx, hy - s * 0.45)
        c.curve_to(hx + s * 0.7, hy - s * 1.1, hx + s * 1.4, hy - s * 0.1, hx, hy + s * 0.9)
        c.close_path()

    pen.part(heart, PALETTE["heart"], outline=False)
    return surface


def title_plaque(width=600, height=84):
    surface, ctx = new_sheet(width, height)
    ui._drop_shadow(ctx, 4, 2, width - 12, height - 10, 22, depth=4)
    ui._body(ctx, 4, 2, width - 12, height - 12, 22, UI["cream"])
    ctx.new_path()
    rounded_rect(ctx, 4, 2, width - 12, 40, 20)
    ctx.rectangle(4, 24, width - 12, 18)
    ctx.set_source_rgb(*UI["coral"])
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 4, 2, width - 12, height - 12, 22)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    return surface


def trophy_button(size=60):
    """A round golden button with a white trophy cup."""
    surface = ui.round_button_frames(size, "none", colour="sun")
    import cairo
    ctx = cairo.Context(surface)
    for row in range(4):
        top = row * size + (2 if row == 2 else 0)
        cx, cy = size / 2, top + size / 2 - 1
        ctx.save()
        ctx.set_source_rgb(1, 1, 1)
        ctx.new_path()
        ctx.move_to(cx - 11, cy - 11)
        ctx.line_to(cx + 11, cy - 11)
        ctx.curve_to(cx + 11, cy + 4, cx + 4, cy + 5, cx, cy + 5)
        ctx.curve_to(cx - 4, cy + 5, cx - 11, cy + 4, cx - 11, cy - 11)
        ctx.fill()
        ctx.rectangle(cx - 2.5, cy + 4, 5, 6)
        ctx.rectangle(cx - 8, cy + 10, 16, 4)
        ctx.fill()
        ctx.set_line_width(3)
        for side in (-1, 1):
            ctx.new_path()
            ctx.arc(cx + side * 12, cy - 5, 5, -math.pi / 2 if side > 0 else math.pi / 2,
                    math.pi / 2 if side > 0 else 3 * math.pi / 2)
            ctx.stroke()
        ctx.restore()
    return surface


def object_spotlight(width=190, height=200):
    """The soft round stage the purchase dialog shows the item on."""
    import cairo
    surface, ctx = new_sheet(width, height)
    gradient = cairo.RadialGradient(width / 2, height / 2, 10, width / 2, height / 2, width / 2)
    gradient.add_color_stop_rgba(0.0, *lighter(UI["sun"], 0.7), 1.0)
    gradient.add_color_stop_rgba(0.8, *lighter(UI["sun"], 0.5), 0.8)
    gradient.add_color_stop_rgba(1.0, *lighter(UI["sun"], 0.5), 0.0)
    ctx.new_path()
    ctx.arc(width / 2, height / 2, width / 2, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill()
    return surface


def pictures():
    """Every picture of the section: (id, surface, frame count)."""
    made = []
    for prefix in ITEMS:
        for stage in range(1, STAGES + 1):
            made.append(("%s_%d" % (prefix, stage), furniture(prefix, stage), 1))
    for treatment in make_ward.TREATMENTS:
        for stage in range(2, ward_stages.STAGES + 1):
            made.append((station_card_id(treatment, stage), station_card(treatment, stage), 1))
    made += [
        ("SHOP_ARROW", arrow_frames(), 2),
        ("SHOP_ARROW_HL", arrow_glow(), 1),
        ("SHOP_RECOMMENDED", recommended(), 1),
        ("FULLY_DECORATED", banner(), 1),
        ("SHOP_CURTAIN", curtain(), 1),
        ("SHOP_BAR", bottom_bar(), 1),
        ("SHOP_TITLE", title_plaque(), 1),
        ("SHOP_MONEY", money_plaque(), 1),
        ("SHOP_BUTTON_DONE", ui.button_frames(200, 56, "coral"), 4),
        ("SHOP_BUTTON_MENU", ui.round_button_frames(60, "menu"), 4),
        ("SHOP_BUTTON_TROPHIES", trophy_button(60), 4),
        ("SHOP_BUY_CARD", ui.panel(520, 340, band_height=58), 1),
        ("SHOP_OBJECT_SPOT", object_spotlight(), 1),
        ("SHOP_BUTTON_BUY", ui.button_frames(180, 54, "coral"), 4),
        ("SHOP_BUTTON_CANCEL", ui.button_frames(180, 54, "band"), 4),
        ("SHOP_BUBBLE", ui.balloon(260, 96, tail=None), 1),
    ]
    return made


def file_of(image_id):
    return IMAGE_FOLDER + "/" + image_id.lower() + ".png"


def section_xml(made):
    lines = [
        '<?xml version="1.0" encoding="utf-8" ?>',
        "<!-- Resource sections of the game's shop: pictures, sounds and fonts loaded together by name.",
        "     Written by tools/art/game/make_shop.py; remake it there. -->",
        "<root>",
        '  <Vector id="Sections">',
        "    <!-- The upgrade shop: the room's furniture in its three stages, the shop's panel, arrows,",
        "         banner, purchase card and bubble; buttons keep four state frames stacked vertically",
        "         (normal, over, pressed, disabled), the arrow two (affordable, too dear). -->",
        '    <Section name="%s">' % SECTION,
        '      <Font id="title" file="fonts/title.xml"/>',
        '      <Font id="body" file="fonts/body.xml"/>',
    ]
    for image_id, _surface, frames in made:
        count = ' framecount="%d"' % frames if frames > 1 else ""
        lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (image_id, file_of(image_id), count))
    lines += ["    </Section>", "  </Vector>", "</root>", ""]
    return "\n".join(lines)


def contact_sheet(made, path):
    import cairo
    columns, cell = 6, 240
    rows = (len(made) + columns - 1) // columns
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, columns * cell, rows * cell)
    ctx = cairo.Context(sheet)
    ctx.set_source_rgb(*rgb("#f2d4ba"))
    ctx.paint()
    for index, (_id, surface, _frames) in enumerate(made):
        x, y = index % columns * cell, index // columns * cell
        scale = min(1.0, (cell - 8) / surface.get_width(), (cell - 8) / surface.get_height())
        ctx.save()
        ctx.translate(x + 4, y + 4)
        ctx.scale(scale, scale)
        ctx.set_source_surface(surface, 0, 0)
        ctx.paint()
        ctx.restore()
    sheet.write_to_png(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--contact", help="also writes every picture on one sheet to this file")
    args = parser.parse_args()
    made = pictures()
    folder = os.path.join(DATA, IMAGE_FOLDER)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".png"):
            os.remove(os.path.join(folder, name))
    for image_id, surface, _frames in made:
        ui.save(surface, DATA, file_of(image_id))
    with open(os.path.join(DATA, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_xml(made))
    if args.contact:
        contact_sheet(made, args.contact)


if __name__ == "__main__":
    main()
