"""Shapes the pictures of the game's scenes around the ward share: lettering with the game's
outline, gradients, the heart and the first aid cross, the rooms' signs, clouds and the studio's
lark. Used by make_shell.py and shell_trophies.py."""
import math

import style
import ui
from style import OUTLINE, PALETTE, Pen, lighter, rgb, rounded_rect

# The rooms' own colours and signs, in room order (see the rooms of the ward).
ROOM_LOOKS = (
    ("band", "cross"),
    ("sun", "teddy"),
    ("sky", "bone"),
    ("coral", "heart"),
    ("plum", "drop"),
)

FONT = "DejaVu Sans"


def text(ctx, words, x, y, size, colour=(1, 1, 1), bold=True, outline=4.0, align="center"):
    """Lettering drawn into a picture: filled, with the game's dark outline around it."""
    import cairo
    ctx.save()
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    extents = ctx.text_extents(words)
    if align == "center":
        x -= extents.x_advance / 2
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(words)
    if outline > 0:
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(outline)
        ctx.set_line_join(1)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.fill()
    ctx.restore()


def gradient_fill(ctx, x0, y0, x1, y1, stops):
    import cairo
    gradient = cairo.LinearGradient(x0, y0, x1, y1)
    for offset, colour in stops:
        gradient.add_color_stop_rgb(offset, *colour)
    ctx.set_source(gradient)


def heart_path(ctx, cx, cy, size):
    """A heart whose middle is (cx, cy), size wide."""
    s = size / 2
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s * 0.95)
    ctx.curve_to(cx - s * 1.35, cy + s * 0.05, cx - s * 0.95, cy - s * 1.05, cx, cy - s * 0.4)
    ctx.curve_to(cx + s * 0.95, cy - s * 1.05, cx + s * 1.35, cy + s * 0.05, cx, cy + s * 0.95)
    ctx.close_path()


def cross_path(ctx, cx, cy, size):
    arm = size * 0.32
    half = size / 2
    style.polygon(ctx, [(cx - arm / 2, cy - half), (cx + arm / 2, cy - half), (cx + arm / 2, cy - arm / 2),
                        (cx + half, cy - arm / 2), (cx + half, cy + arm / 2), (cx + arm / 2, cy + arm / 2),
                        (cx + arm / 2, cy + half), (cx - arm / 2, cy + half), (cx - arm / 2, cy + arm / 2),
                        (cx - half, cy + arm / 2), (cx - half, cy - arm / 2), (cx - arm / 2, cy - arm / 2)],
                  smooth=0.15)


def sign(pen, kind, cx, cy, size, colour=None):
    """A room's sign: the first aid cross, a teddy, a bone, a heart or a drop."""
    ctx = pen.ctx
    if kind == "cross":
        pen.part(lambda c: cross_path(c, cx, cy, size), colour or PALETTE["heart"])
    elif kind == "heart":
        pen.part(lambda c: heart_path(c, cx, cy + size * 0.05, size), colour or PALETTE["heart"])
    elif kind == "bone":
        def bone(c):
            r = size * 0.17
            for dx in (-1, 1):
                for dy in (-1, 1):
                    c.new_sub_path()
                    c.arc(cx + dx * size * 0.36, cy + dy * r * 0.9, r, 0, 2 * math.pi)
            rounded_rect(c, cx - size * 0.38, cy - r * 0.75, size * 0.76, r * 1.5, r * 0.6)
        pen.part(bone, colour or rgb("#fdf6e8"))
    elif kind == "teddy":
        brown = colour or rgb("#c98a55")
        for dx in (-1, 1):
            pen.part(lambda c, dx=dx: style.ellipse(c, cx + dx * size * 0.3, cy - size * 0.3, size * 0.16,
                                                      size * 0.16), brown)
        pen.part(lambda c: style.ellipse(c, cx, cy, size * 0.38, size * 0.36), brown)
        pen.blob(cx, cy + size * 0.1, size * 0.16, size * 0.12, lighter(brown, 0.5))
        pen.dot(cx - size * 0.13, cy - size * 0.07, size * 0.045, PALETTE["eye"])
        pen.dot(cx + size * 0.13, cy - size * 0.07, size * 0.045, PALETTE["eye"])
        pen.dot(cx, cy + size * 0.06, size * 0.05, PALETTE["eye"])
    elif kind == "drop":
        def drop(c):
            c.new_sub_path()
            c.move_to(cx, cy - size * 0.5)
            c.curve_to(cx + size * 0.15, cy - size * 0.2, cx + size * 0.38, cy, cx + size * 0.38, cy + size * 0.16)
            c.arc(cx, cy + size * 0.16, size * 0.38, 0, math.pi)
            c.curve_to(cx - size * 0.38, cy, cx - size * 0.15, cy - size * 0.2, cx, cy - size * 0.5)
            c.close_path()
        pen.part(drop, colour or PALETTE["sweat"])
    elif kind == "star":
        ui.star(ctx, cx, cy, size * 0.5, colour="sun")


def cloud(ctx, x, y, w, alpha=0.9):
    ctx.save()
    ctx.set_source_rgba(1, 1, 1, alpha)
    for dx, dy, r in ((0, 0, 0.28), (0.25, -0.12, 0.3), (0.52, 0.0, 0.26), (0.3, 0.08, 0.28)):
        ctx.new_path()
        ctx.arc(x + dx * w, y + dy * w, r * w, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()


def lark(ctx, x, y, scale, wings_up):
    """Our studio's bird: a round little lark with a crest, seen from the side, facing right."""
    pen = Pen(ctx)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    body = rgb("#c9955e")
    belly = rgb("#f3dcb4")
    wing = rgb("#9b6a3e")
    pen.part(lambda c: style.polygon(c, [(-34, 2), (-52, -8), (-50, 8)], smooth=0.2), wing)  # tail
    pen.part(lambda c: style.ellipse(c, 0, 0, 34, 24, -0.15), body)
    pen.blob(4, 9, 22, 12, belly)
    pen.part(lambda c: style.ellipse(c, 26, -14, 16, 15), body)  # head
    pen.part(lambda c: style.polygon(c, [(20, -27), (16, -42), (28, -29)], smooth=0.2), wing)  # crest
    pen.part(lambda c: style.polygon(c, [(40, -16), (52, -12), (40, -8)], smooth=0.1), PALETTE["cardigan_mustard"])
    pen.dot(31, -17, 3.2, PALETTE["eye"])
    pen.dot(32, -18, 1.1, (1, 1, 1))
    pen.blob(25, -8, 4.5, 3, PALETTE["cheek"], 0.6)
    # the near wing, a long leaf raised over the back or swept down past the belly
    if wings_up:
        pen.part(lambda c: style.ellipse(c, -6, -24, 11, 26, -0.55), wing)
    else:
        pen.part(lambda c: style.ellipse(c, -8, 12, 10, 24, 0.9), wing)
    ctx.restore()

