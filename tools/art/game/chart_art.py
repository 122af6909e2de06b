"""The chart game's pictures, drawn for make_minigames.py: the chart paper, the curve pieces of
each bucket's colour, the buckets (colour tags with their handle) with their shadow, the result
boxes, the check and cross marks, the board drawn on the game's panel and the help page's picture.

A curve is built of four pieces per colour:
- "_UP": a slope rising to the right, "_DOWN" one falling to the right; each line runs STEP across
  (the description's "offsets" step) and RISE down its picture, INSET in from either side, so that
  the pictures of neighbouring slopes overlap around the joint and leave no notch in the line;
- "_TOP": the peak, whose two feet stand INSET either side of its bottom centre, where the slopes
  arrive, with a bead at its tip; its top centre is the curve's peak;
- "_BOTTOM": the valley, hanging from two points INSET either side of its top centre.
"""
import math

import hud_icons as icons
import style
from style import OUTLINE, darker, lighter, rgb, rounded_rect
from ui import UI

BUCKETS = 5
STEP = 12
RISE = 10
INSET = 3
LINE = 3.2
SLOPE_WIDTH = STEP + 2 * INSET
PEAK_SIZE = (2 * INSET + 10, 9)
VALLEY_SIZE = (2 * INSET + 10, 5)
PAPER_SIZE = (480, 380)
BUCKET_SIZE = (84, 56)
BOX_SIZE = 48
MARK_SIZE = 36
# Curve colours, one per bucket, told apart also by the symbol on the bucket's tag.
COLOURS = (rgb("#e5534b"), rgb("#3f83c9"), rgb("#3fa35a"), rgb("#9a5bc2"), rgb("#ee8a2a"))
SYMBOLS = ("heart", "drop", "leaf", "star", "sun")
GRID = rgb("#9fd4c9")


# ---- the curve pieces ----

def _line(ctx, colour, points, width=LINE):
    ctx.save()
    ctx.new_path()
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_line_width(width + 1.6)
    ctx.set_source_rgba(*darker(colour, 0.35), 0.55)
    ctx.stroke_preserve()
    ctx.set_line_width(width)
    ctx.set_source_rgb(*colour)
    ctx.stroke()
    ctx.restore()


def slope(colour, rising):
    """Run past both ends, so that the neighbouring pieces' pictures close the joint between them."""
    def draw(ctx, width, height, frame):
        a, b = INSET, INSET + STEP
        if rising:
            _line(ctx, colour, [(a - STEP, height + RISE), (b + STEP, -RISE)])
        else:
            _line(ctx, colour, [(a - STEP, -RISE), (b + STEP, height + RISE)])
    return draw


def peak(colour):
    def draw(ctx, width, height, frame):
        c = width / 2.0
        tip = 3.8
        _line(ctx, colour, [(c - INSET - STEP, height + RISE), (c - INSET, height), (c, tip),
                            (c + INSET, height), (c + INSET + STEP, height + RISE)])
        ctx.new_path()
        ctx.arc(c, tip, 3.4, 0, 2 * math.pi)
        ctx.set_source_rgb(*lighter(colour, 0.25))
        ctx.fill_preserve()
        ctx.set_source_rgb(*darker(colour, 0.4))
        ctx.set_line_width(1.2)
        ctx.stroke()
    return draw


def valley(colour):
    def draw(ctx, width, height, frame):
        c = width / 2.0
        _line(ctx, colour, [(c - INSET - STEP, -RISE), (c - INSET, 0.0), (c, 2.0), (c + INSET, 0.0),
                            (c + INSET + STEP, -RISE)])
    return draw


# ---- the paper, buckets, boxes and marks ----

def paper(ctx, width, height, frame):
    """Graph paper on a clipboard-white sheet: fine mint lines every 12 pixels, stronger every 60."""
    ctx.new_path()
    rounded_rect(ctx, 5, 7, width - 8, height - 9, 12)
    ctx.set_source_rgba(*UI["shade"], 0.22)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 8, height - 8, 12)
    ctx.set_source_rgb(*rgb("#fbfdf8"))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip_preserve()
    for i, x in enumerate(range(8, width, 12)):
        ctx.move_to(x + 0.5, 0)
        ctx.line_to(x + 0.5, height)
        strong = i % 5 == 0
        ctx.set_source_rgba(*GRID, 0.9 if strong else 0.45)
        ctx.set_line_width(1.4 if strong else 0.8)
        ctx.stroke()
    for i, y in enumerate(range(8, height, 12)):
        ctx.move_to(0, y + 0.5)
        ctx.line_to(width, y + 0.5)
        strong = i % 5 == 0
        ctx.set_source_rgba(*GRID, 0.9 if strong else 0.45)
        ctx.set_line_width(1.4 if strong else 0.8)
        ctx.stroke()
    ctx.restore()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()


def symbol(ctx, name, x, y, r, colour):
    """A small sign on the tag, so that the colours are told apart without seeing colour."""
    ctx.save()
    ctx.translate(x, y)
    ctx.new_path()
    if name == "heart":
        ctx.move_to(0, r * 0.9)
        ctx.curve_to(-r * 1.4, -r * 0.1, -r * 0.6, -r * 1.2, 0, -r * 0.4)
        ctx.curve_to(r * 0.6, -r * 1.2, r * 1.4, -r * 0.1, 0, r * 0.9)
    elif name == "drop":
        ctx.move_to(0, -r)
        ctx.curve_to(r * 0.9, 0, r * 0.9, r, 0, r)
        ctx.curve_to(-r * 0.9, r, -r * 0.9, 0, 0, -r)
    elif name == "leaf":
        ctx.move_to(-r, r * 0.8)
        ctx.curve_to(-r, -r * 0.6, r * 0.4, -r, r, -r)
        ctx.curve_to(r, r * 0.2, 0, r * 0.9, -r, r * 0.8)
    elif name == "star":
        for i in range(10):
            radius = r if i % 2 == 0 else r * 0.45
            a = -math.pi / 2 + i * math.pi / 5
            (ctx.move_to if i == 0 else ctx.line_to)(radius * math.cos(a), radius * math.sin(a))
        ctx.close_path()
    else:
        for i in range(8):
            a = i * math.pi / 4
            ctx.move_to(math.cos(a) * r * 0.55, math.sin(a) * r * 0.55)
            ctx.line_to(math.cos(a) * r * 1.05, math.sin(a) * r * 1.05)
        ctx.set_line_width(2)
        ctx.set_source_rgb(*colour)
        ctx.set_line_cap(1)
        ctx.stroke()
        ctx.new_path()
        ctx.arc(0, 0, r * 0.45, 0, 2 * math.pi)
    ctx.set_source_rgb(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.restore()


def bucket(index):
    """A colour tag on a ring: frame 0 as it is, 1 pressed (pushed down, darker), 2 under the pointer
    (lit, with a glow)."""
    colour = COLOURS[index]

    def draw(ctx, width, height, frame):
        dy = 2 if frame == 1 else 0
        face = darker(colour, 0.15) if frame == 1 else (lighter(colour, 0.15) if frame == 2 else colour)
        if frame == 2:
            ctx.new_path()
            rounded_rect(ctx, 1, 1, width - 2, height - 2, 14)
            ctx.set_source_rgba(*lighter(UI["sun"], 0.3), 0.85)
            ctx.fill()
        x, y, w, h = 6, 8 + dy, width - 12, height - 16
        icons.outlined(ctx, lambda c: rounded_rect(c, x, y, w, h, 10), face, 2.5)
        # the hole of the tag's ring
        ctx.new_path()
        ctx.arc(x + 10, y + h / 2.0, 4, 0, 2 * math.pi)
        ctx.set_source_rgb(*UI["paper"])
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(1.5)
        ctx.stroke()
        # a white label with the curve's zigzag and the sign
        lx, ly, lw, lh = x + 20, y + 6, w - 26, h - 12
        ctx.new_path()
        rounded_rect(ctx, lx, ly, lw, lh, 6)
        ctx.set_source_rgb(*UI["paper"])
        ctx.fill_preserve()
        ctx.set_source_rgba(*OUTLINE, 0.6)
        ctx.set_line_width(1.2)
        ctx.stroke()
        points = [(lx + 4, ly + lh - 6), (lx + 12, ly + 6), (lx + 18, ly + lh - 9), (lx + 24, ly + 9)]
        _line(ctx, colour, points, 2.4)
        symbol(ctx, SYMBOLS[index], lx + lw - 10, ly + lh / 2.0, 6.5, colour)
        if frame != 1:
            icons.shine(ctx, x + 20, y + 4, 6, 1.6, 0.5)
    return draw


def bucket_shadow(ctx, width, height, frame):
    ctx.new_path()
    rounded_rect(ctx, 8, 12, width - 14, height - 18, 10)
    ctx.set_source_rgba(*UI["shade"], 0.28)
    ctx.fill()


def box(ctx, size, frame):
    """A result box: 0 in play (white, firmly outlined), 1 not in play (faint and dashed)."""
    if frame == 0:
        icons.outlined(ctx, lambda c: rounded_rect(c, 4, 4, size - 8, size - 8, 9), UI["paper"], 2.5, shade=False)
        ctx.new_path()
        rounded_rect(ctx, 9, 9, size - 18, size - 18, 6)
        ctx.set_source_rgba(*GRID, 0.5)
        ctx.set_line_width(1.2)
        ctx.stroke()
    else:
        ctx.new_path()
        rounded_rect(ctx, 5, 5, size - 10, size - 10, 9)
        ctx.set_source_rgba(*UI["grey"], 0.25)
        ctx.fill_preserve()
        ctx.set_source_rgba(*UI["grey"], 0.9)
        ctx.set_line_width(2)
        ctx.set_dash([4, 3])
        ctx.stroke()
        ctx.set_dash([])


def mark(ctx, size, frame):
    """0: a red cross, 1: a green check, each in a thick stroke over a white rim."""
    c = size / 2.0
    if frame == 0:
        paths = [[(c - 10, c - 10), (c + 10, c + 10)], [(c + 10, c - 10), (c - 10, c + 10)]]
        colour = rgb("#e0443c")
    else:
        paths = [[(c - 12, c + 1), (c - 4, c + 10), (c + 12, c - 11)]]
        colour = rgb("#3cae4e")
    for width, rgba in ((10.5, (*OUTLINE, 1.0)), (8.0, (1, 1, 1, 1)), (5.2, (*colour, 1.0))):
        for points in paths:
            ctx.new_path()
            ctx.move_to(*points[0])
            for p in points[1:]:
                ctx.line_to(*p)
            ctx.set_line_cap(1)
            ctx.set_line_join(1)
            ctx.set_line_width(width)
            ctx.set_source_rgba(*rgba)
            ctx.stroke()


def board(ctx, x, y, width, height, boxes):
    """The board on the panel: a plate holding the result boxes, a tall peak at its left end and a
    low one at its right, so that the boxes read from the highest curve to the lowest."""
    icons.outlined(ctx, lambda c: rounded_rect(c, x, y, width, height, 16), rgb("#e8f3ef"), 2.5, shade=False)
    mid = y + height / 2.0
    for cx, tall in ((x + 22, True), (x + width - 22, False)):
        top = mid - (14 if tall else 2)
        _line(ctx, UI["band_dark"], [(cx - 12, mid + 12), (cx, top), (cx + 12, mid + 12)], 3.0)
    # a faint arrow under the boxes, left to right
    ctx.new_path()
    ctx.move_to(x + 44, y + height - 7)
    ctx.line_to(x + width - 48, y + height - 7)
    ctx.set_source_rgba(*UI["band_dark"], 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.new_path()
    ctx.move_to(x + width - 44, y + height - 7)
    ctx.line_to(x + width - 52, y + height - 11)
    ctx.line_to(x + width - 52, y + height - 3)
    ctx.close_path()
    ctx.set_source_rgba(*UI["band_dark"], 0.5)
    ctx.fill()


def help_picture(ctx, width, height, frame):
    """The help page: paper with three curves, the highest peak marked with a check, and the three
    tags in a row with the order to pick them."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    ctx.save()
    ctx.translate(36, 26)
    ctx.scale(0.66, 0.66)
    paper(ctx, PAPER_SIZE[0], PAPER_SIZE[1] - 24, 0)
    curves = ((1, [(10, 300), (60, 230), (120, 290), (190, 90), (260, 270), (330, 220), (400, 300), (470, 260)]),
              (0, [(10, 250), (80, 180), (150, 260), (220, 200), (300, 240), (360, 40), (420, 250), (470, 200)]),
              (2, [(10, 320), (90, 290), (160, 330), (230, 280), (310, 310), (380, 150), (440, 320), (470, 300)]))
    for index, points in curves:
        _line(ctx, COLOURS[index], points, 5)
    ctx.translate(360 - MARK_SIZE / 2.0, 40 - MARK_SIZE / 2.0)
    mark(ctx, MARK_SIZE, 1)
    ctx.restore()
    # the tags in a column with the order they are picked in
    for slot, index in enumerate((0, 1, 2)):
        y = 40 + slot * 80
        ctx.save()
        ctx.translate(430, y)
        bucket(index)(ctx, BUCKET_SIZE[0], BUCKET_SIZE[1], 2 if slot == 0 else 0)
        ctx.restore()
        ctx.save()
        ctx.translate(404, y + BUCKET_SIZE[1] / 2.0)
        ctx.new_path()
        ctx.arc(0, 0, 13, 0, 2 * math.pi)
        ctx.set_source_rgb(*UI["sun"])
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.select_font_face("DejaVu Sans", 0, 1)
        ctx.set_font_size(15)
        text = str(slot + 1)
        extents = ctx.text_extents(text)
        ctx.move_to(-extents.x_bearing - extents.width / 2, -extents.y_bearing - extents.height / 2)
        ctx.show_text(text)
        ctx.restore()
