"""The small pictures of the ward's overheads and hearts, drawn for make_hud.py: the treatment icons
in their round bubbles (and the golden fill of the double-heart offer over them), the patients'
health hearts, the heart floaters and the bursts behind a health change, the treatment counter, the
check mark and the stock pips. Each function draws one frame into a cairo context at (0, 0) of the
size make_hud.py gives it.
"""
import math

import style
from style import OUTLINE, Pen, darker, ellipse, lighter, polygon, rgb, rounded_rect
from ui import UI

HEART_RED = style.PALETTE["heart"]
GOLD = rgb("#f7c548")
EMPTY_HEART = rgb("#f3e4dc")

# The treatments' colours: one accent each, so that a glance tells the bubbles apart.
TREATMENT_ORDER = ("bandage", "medicine", "checkup", "weigh", "xray", "plaster", "bloodpressure",
                   "ultrasound", "laser")


def heart_path(ctx, cx, cy, width):
    """A heart of the width centred on (cx, cy): two round lobes over a point."""
    s = width / 2.0
    ctx.new_sub_path()
    ctx.move_to(cx, cy + 0.9 * s)
    ctx.curve_to(cx - 0.3 * s, cy + 0.62 * s, cx - s, cy + 0.18 * s, cx - s, cy - 0.32 * s)
    ctx.curve_to(cx - s, cy - 0.98 * s, cx - 0.22 * s, cy - 1.02 * s, cx, cy - 0.5 * s)
    ctx.curve_to(cx + 0.22 * s, cy - 1.02 * s, cx + s, cy - 0.98 * s, cx + s, cy - 0.32 * s)
    ctx.curve_to(cx + s, cy + 0.18 * s, cx + 0.3 * s, cy + 0.62 * s, cx, cy + 0.9 * s)
    ctx.close_path()


def outlined(ctx, build, colour, line=2.0, shade=True):
    """A shape with the game's outline and a two-tone fill lit from the upper left; line is the
    outline's full width (small pictures take a thinner one than the characters)."""
    ctx.save()
    ctx.new_path()
    build(ctx)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(line)
    ctx.set_line_join(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*(darker(colour) if shade else colour))
    ctx.fill_preserve()
    if shade:
        ctx.clip()
        ctx.new_path()
        ctx.translate(-line * 0.6, -line * 0.6)
        build(ctx)
        ctx.set_source_rgb(*colour)
        ctx.fill()
    ctx.restore()


def shine(ctx, x, y, rx, ry, alpha=0.7):
    ctx.save()
    ctx.new_path()
    ellipse(ctx, x, y, rx, ry, -0.5)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()
    ctx.restore()


def heart(ctx, cx, cy, width, colour, line=2.0, gloss=True):
    outlined(ctx, lambda c: heart_path(c, cx, cy, width), colour, line)
    if gloss:
        shine(ctx, cx - width * 0.24, cy - width * 0.2, width * 0.11, width * 0.07)


# ---- treatment icons ----

def bubble(ctx, size):
    """The round cream bubble every overhead icon sits in, with its soft drop shadow."""
    c, r = size / 2.0, size / 2.0 - 3
    ctx.save()
    ctx.new_path()
    ctx.arc(c + 1, c + 2, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*UI["shade"], 0.25)
    ctx.fill()
    ctx.restore()
    outlined(ctx, lambda k: k.arc(c - 0.5, c - 0.5, r, 0, 2 * math.pi), UI["paper"], 2.5)


def symbol_bandage(ctx):
    ctx.save()
    ctx.translate(24, 24)
    ctx.rotate(-0.7)
    outlined(ctx, lambda c: rounded_rect(c, -15, -6, 30, 12, 6), rgb("#f1b98f"))
    outlined(ctx, lambda c: rounded_rect(c, -5, -5, 10, 10, 2), rgb("#fbe9dc"), 1.5, shade=False)
    for dx in (-11, -8, 8, 11):
        Pen(ctx).dot(dx, 0, 0.9, darker(rgb("#f1b98f"), 0.4))
    ctx.restore()


def symbol_medicine(ctx):
    ctx.save()
    ctx.translate(24, 24)
    ctx.rotate(0.75)
    outlined(ctx, lambda c: rounded_rect(c, -6, -14, 12, 28, 6), UI["paper"])
    ctx.save()
    ctx.rectangle(-8, -16, 16, 16)
    ctx.clip()
    outlined(ctx, lambda c: rounded_rect(c, -6, -14, 12, 28, 6), UI["coral"])
    ctx.restore()
    ctx.new_path()
    ctx.move_to(-6, 0)
    ctx.line_to(6, 0)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(1.5)
    ctx.stroke()
    shine(ctx, -2.5, -8, 1.6, 3.5, 0.8)
    ctx.restore()


def symbol_checkup(ctx):
    outlined(ctx, lambda c: rounded_rect(c, 14, 11, 20, 26, 3), rgb("#c99a6a"))
    outlined(ctx, lambda c: c.rectangle(17, 15, 14, 19), UI["paper"], 1.5, shade=False)
    outlined(ctx, lambda c: rounded_rect(c, 19, 9, 10, 5, 2), rgb("#9aa4b4"), 1.5)
    pen = Pen(ctx)
    for i, y in enumerate((19, 24, 29)):
        pen.line([(20, y), (22, y + 2), (25, y - 2)], rgb("#3f9a5a"), 1.6)
        pen.line([(26.5, y), (29, y)], rgb("#b9b2a8"), 1.3)


def symbol_weigh(ctx):
    outlined(ctx, lambda c: rounded_rect(c, 10, 14, 28, 24, 6), rgb("#7fc4ea"))
    outlined(ctx, lambda c: c.arc(24, 23, 6.5, 0, 2 * math.pi), UI["paper"], 1.5, shade=False)
    pen = Pen(ctx)
    pen.line([(24, 23), (27, 19.5)], UI["coral"], 1.6)
    pen.dot(24, 23, 1.2, OUTLINE)
    for x in (15, 33):
        pen.blob(x, 33, 3.2, 1.8, darker(rgb("#7fc4ea"), 0.3))


def symbol_xray(ctx):
    outlined(ctx, lambda c: rounded_rect(c, 12, 11, 24, 26, 3), rgb("#35507a"))
    ctx.save()
    ctx.translate(24, 24)
    ctx.rotate(0.6)
    bone = rgb("#eef4fa")

    def shape(c):
        rounded_rect(c, -2.2, -8, 4.4, 16, 2)
        for sx in (-2.2, 2.2):
            for sy in (-8.5, 8.5):
                c.new_sub_path()
                c.arc(sx, sy, 2.6, 0, 2 * math.pi)
    ctx.new_path()
    shape(ctx)
    ctx.set_fill_rule(0)
    ctx.set_source_rgb(*bone)
    ctx.fill()
    ctx.restore()
    shine(ctx, 16, 15, 2.0, 1.2, 0.35)


def symbol_plaster(ctx):
    skin = style.PALETTE["skin_peach"]
    outlined(ctx, lambda c: c.arc(34, 16, 4.5, 0, 2 * math.pi), skin, 1.5)
    ctx.save()
    ctx.translate(24, 26)
    ctx.rotate(-0.6)
    outlined(ctx, lambda c: rounded_rect(c, -13, -6.5, 24, 13, 6), rgb("#fbf9f4"))
    pen = Pen(ctx)
    for x in (-7, -2, 3):
        pen.line([(x, -6), (x + 2, 6)], rgb("#dcd6cc"), 1.2)
    pen.dot(7, -1, 1.4, UI["coral"])
    ctx.restore()


def symbol_bloodpressure(ctx):
    outlined(ctx, lambda c: rounded_rect(c, 9, 12, 18, 22, 4), rgb("#5a6a8c"))
    outlined(ctx, lambda c: c.arc(30, 20, 8.5, 0, 2 * math.pi), UI["paper"], 1.8, shade=False)
    pen = Pen(ctx)
    for i in range(5):
        angle = math.pi * (0.8 + 0.35 * i)
        pen.line([(30 + 6 * math.cos(angle), 20 + 6 * math.sin(angle)),
                  (30 + 7.5 * math.cos(angle), 20 + 7.5 * math.sin(angle))], OUTLINE, 1.0)
    pen.line([(30, 20), (34, 16.5)], UI["coral"], 1.6)
    pen.dot(30, 20, 1.2, OUTLINE)
    pen.curve((18, 34), (20, 40), (30, 38), OUTLINE, 1.6)
    outlined(ctx, lambda c: ellipse(c, 32, 37, 4, 3), UI["coral"], 1.5)


def symbol_ultrasound(ctx):
    outlined(ctx, lambda c: rounded_rect(c, 9, 11, 30, 22, 4), rgb("#4a5a74"))
    outlined(ctx, lambda c: c.rectangle(12, 14, 24, 16), rgb("#1f2a3c"), 1.0, shade=False)
    pen = Pen(ctx)
    points = [(13 + i, 22 - 5 * math.sin(i * 0.9) * math.exp(-((i - 11) / 6.0) ** 2)) for i in range(23)]
    pen.line(points, rgb("#7fe0c0"), 1.4)
    outlined(ctx, lambda c: rounded_rect(c, 19, 33, 10, 5, 2), rgb("#9aa4b4"), 1.5)


def symbol_laser(ctx):
    ctx.save()
    ctx.translate(24, 24)
    ctx.rotate(-0.8)
    outlined(ctx, lambda c: rounded_rect(c, -4, -3, 8, 17, 3), rgb("#8e5a8e"))
    outlined(ctx, lambda c: c.rectangle(-3, -7, 6, 4), rgb("#9aa4b4"), 1.2)
    ctx.restore()
    pen = Pen(ctx)
    pen.line([(18, 18), (12, 12)], rgb("#ff4a6a"), 2.2)
    pen.line([(18, 18), (12, 12)], rgb("#ffd0d8"), 0.8)
    for angle in range(0, 360, 60):
        a = math.radians(angle)
        pen.line([(12 + 2 * math.cos(a), 12 + 2 * math.sin(a)), (12 + 5 * math.cos(a), 12 + 5 * math.sin(a))],
                 GOLD, 1.4)


def symbol_checkout(ctx):
    outlined(ctx, lambda c: rounded_rect(c, 11, 10, 18, 28, 2), rgb("#c98a5a"))
    Pen(ctx).dot(25, 25, 1.5, GOLD)
    pen = Pen(ctx)
    pen.line([(24, 24), (37, 24)], rgb("#3f9a5a"), 3.2)
    pen.line([(32, 19), (37.5, 24), (32, 29)], rgb("#3f9a5a"), 3.2)


SYMBOLS = {
    "BANDAGE": symbol_bandage, "MEDICINE": symbol_medicine, "CHECKUP": symbol_checkup, "WEIGH": symbol_weigh,
    "XRAY": symbol_xray, "PLASTER": symbol_plaster, "BLOODPRESSURE": symbol_bloodpressure,
    "ULTRASOUND": symbol_ultrasound, "LASER": symbol_laser, "CHECKOUT": symbol_checkout,
}


def treatment_icon(name):
    def draw(ctx, size, frame):
        bubble(ctx, size)
        SYMBOLS[name](ctx)
    return draw


def treatment_fill(name):
    """The golden wash over an icon while the double-heart offer lasts; it drains from the top."""
    def draw(ctx, size, frame):
        bubble(ctx, size)
        SYMBOLS[name](ctx)
        c, r = size / 2.0 - 0.5, size / 2.0 - 4.5
        ctx.save()
        ctx.new_path()
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*GOLD, 0.55)
        ctx.fill()
        ctx.restore()
        for x, y, s in ((15, 14, 2.2), (33, 31, 1.8)):
            sparkle_star(ctx, x, y, s * 2, (1, 1, 0.9), 0.95)
    return draw


def no_stock(ctx, size, frame):
    bubble(ctx, size)
    outlined(ctx, lambda c: polygon(c, [(13, 20), (35, 20), (33, 36), (15, 36)]), rgb("#c99a6a"))
    pen = Pen(ctx)
    pen.line([(17, 13), (31, 27)], UI["coral"], 3.0)
    pen.line([(31, 13), (17, 27)], UI["coral"], 3.0)


def double_heart(ctx, size, frame):
    c = size / 2.0
    heart(ctx, c - 5, c - 2, size * 0.55, HEART_RED, 2.0)
    heart(ctx, c + 5, c + 3, size * 0.55, HEART_RED, 2.0)
    badge_text(ctx, c + 9, c - 9, "2", 7)



# ---- presents a patient hands over at the check-out ----

def present_flowers(ctx, size, frame):
    """A small bunch: three round blooms over green stems in a paper cone."""
    pen = Pen(ctx)
    for x in (15, 20, 25):
        pen.line([(20, 33), (x, 16)], rgb("#4f9a4a"), 2.0)
    outlined(ctx, lambda c: polygon(c, [(11, 21), (29, 21), (22, 37), (18, 37)]), UI["paper"])
    for x, y, colour in ((13, 14, UI["coral"]), (27, 14, UI["plum"]), (20, 10, UI["sun"])):
        outlined(ctx, lambda c, x=x, y=y: c.arc(x, y, 5.0, 0, 2 * math.pi), colour, 1.8)
        pen.dot(x, y, 1.6, lighter(colour, 0.6))


def present_chocolates(ctx, size, frame):
    """A heart-shaped box with a ribbon across it."""
    c = size / 2.0
    heart(ctx, c, c + 1, size * 0.78, rgb("#8a4b3a"), 2.0)
    pen = Pen(ctx)
    pen.line([(c, c - 9), (c, c + 12)], UI["coral"], 2.6)
    pen.line([(c - 12, c - 2), (c + 12, c - 2)], UI["coral"], 2.6)
    outlined(ctx, lambda k: k.arc(c, c - 9, 3.0, 0, 2 * math.pi), UI["coral"], 1.5)


def present_card(ctx, size, frame):
    """A folded thank-you card with a small heart on its front."""
    outlined(ctx, lambda c: polygon(c, [(9, 12), (25, 9), (27, 33), (11, 35)]), UI["sky"])
    outlined(ctx, lambda c: polygon(c, [(17, 10), (31, 12), (30, 35), (16, 33)]), UI["paper"])
    heart(ctx, 23.5, 21, 10, HEART_RED, 1.4, gloss=False)
    pen = Pen(ctx)
    pen.line([(19.5, 28), (27.5, 28.5)], UI["grey"], 1.3)


PRESENTS = (("FLOWERS", present_flowers), ("CHOCOLATES", present_chocolates), ("CARD", present_card))

# ---- hearts ----

def health_hearts(ctx, size, frame):
    """The patients' row: 0 empty, 1 full, 2 the current heart's fill (no outline, it sits inside
    the big heart), 3 golden."""
    c = size / 2.0
    if frame == 0:
        heart(ctx, c, c + 0.5, size - 3, EMPTY_HEART, 1.6, gloss=False)
    elif frame == 1:
        heart(ctx, c, c + 0.5, size - 3, HEART_RED, 1.6)
    elif frame == 2:
        ctx.new_path()
        heart_path(ctx, c, c + 0.5, size - 2)
        ctx.set_source_rgb(*HEART_RED)
        ctx.fill()
        shine(ctx, c - size * 0.22, c - size * 0.16, size * 0.1, size * 0.06)
    else:
        heart(ctx, c, c + 0.5, size - 3, GOLD, 1.6)


def health_hearts_big(ctx, size, frame):
    """The current heart, drawn big: a pale inside that the fill covers; the warning swaps in the
    second frame, a hot inside with a white rim, every 200 ms."""
    c = size / 2.0
    if frame == 0:
        heart(ctx, c, c + 0.5, size - 3, EMPTY_HEART, 2.2, gloss=False)
    else:
        ctx.save()
        ctx.new_path()
        heart_path(ctx, c, c + 0.5, size - 1)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
        ctx.restore()
        heart(ctx, c, c + 0.5, size - 4, rgb("#ff9a62"), 2.2, gloss=False)


def heart_break(ctx, size, frame, frames):
    """A heart that cracks in two, the halves falling apart and fading."""
    c = size / 2.0
    t = frame / float(frames - 1)
    apart = 0 if frame == 0 else 1 + 3.5 * t
    drop = 0 if frame == 0 else 5 * t * t
    alpha = 1.0 if t < 0.5 else 1.0 - (t - 0.5) * 1.9
    crack = [(c, c - 6), (c - 2, c - 2), (c + 2, c + 1), (c - 1, c + 4), (c, c + 9)]
    width = size * 0.62
    for side in (-1, 1):
        ctx.save()
        ctx.push_group()
        ctx.translate(side * apart, drop)
        ctx.translate(c, c + 8)
        ctx.rotate(side * 0.3 * t)
        ctx.translate(-c, -(c + 8))
        ctx.new_path()
        if side < 0:
            ctx.rectangle(0, 0, c, size)
        else:
            ctx.rectangle(c, 0, c, size)
        ctx.clip()
        heart(ctx, c, c, width, darker(HEART_RED, 0.1) if frame else HEART_RED, 2.0)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(max(0.0, alpha))
        ctx.restore()
    if frame == 0:
        Pen(ctx).line(crack, OUTLINE, 1.6)


def floater_heart(colour, broken=False):
    def draw(ctx, size, frame):
        c = size / 2.0
        heart(ctx, c, c + 1, size - 6, colour, 2.2)
        if broken:
            Pen(ctx).line([(c, c - 5), (c - 2.5, c - 1), (c + 2, c + 2), (c - 1, c + 6), (c, c + 10)],
                          OUTLINE, 1.8)
    return draw


def burst(colour):
    """The slowly turning rays behind a patient's hearts when its health changes."""
    def draw(ctx, size, frame):
        c = size / 2.0
        gradient = style.cairo.RadialGradient(c, c, 0, c, c, c)
        gradient.add_color_stop_rgba(0.0, *colour, 0.85)
        gradient.add_color_stop_rgba(0.45, *colour, 0.5)
        gradient.add_color_stop_rgba(1.0, *colour, 0.0)
        ctx.save()
        ctx.new_path()
        for i in range(12):
            a0 = 2 * math.pi * i / 12
            ctx.move_to(c, c)
            ctx.arc(c, c, c, a0, a0 + math.pi / 14)
            ctx.close_path()
        ctx.set_source(gradient)
        ctx.fill()
        ctx.new_path()
        ctx.arc(c, c, c * 0.35, 0, 2 * math.pi)
        ctx.set_source(gradient)
        ctx.fill()
        ctx.restore()
    return draw


def sparkle_star(ctx, x, y, radius, colour, alpha=1.0):
    """A four-pointed twinkle."""
    thin = radius * 0.22
    ctx.save()
    ctx.new_path()
    polygon(ctx, [(x, y - radius), (x + thin, y - thin), (x + radius, y), (x + thin, y + thin), (x, y + radius),
                  (x - thin, y + thin), (x - radius, y), (x - thin, y - thin)])
    ctx.set_source_rgba(*colour, alpha)
    ctx.fill()
    ctx.restore()


def sparkle(ctx, size, frame, frames):
    c = size / 2.0
    grow = math.sin(math.pi * (frame + 0.5) / frames)
    glow = style.cairo.RadialGradient(c, c, 0, c, c, c * grow)
    glow.add_color_stop_rgba(0, 1, 0.97, 0.8, 0.7 * grow)
    glow.add_color_stop_rgba(1, 1, 0.97, 0.8, 0)
    ctx.save()
    ctx.set_source(glow)
    ctx.paint()
    ctx.restore()
    ctx.save()
    ctx.translate(c, c)
    ctx.rotate(frame * 0.25)
    sparkle_star(ctx, 0, 0, (c - 1) * grow, (1, 1, 1), 1.0)
    ctx.restore()


# ---- counters and marks ----

def badge_text(ctx, cx, cy, text, radius, colour=None):
    """A small round coral badge with a number on it."""
    colour = UI["coral"] if colour is None else colour
    outlined(ctx, lambda c: c.arc(cx, cy, radius, 0, 2 * math.pi), colour, 1.6)
    ctx.save()
    ctx.select_font_face("DejaVu Sans", 0, 1)
    ctx.set_font_size(radius * 1.45)
    extents = ctx.text_extents(text)
    ctx.move_to(cx - extents.x_bearing - extents.width / 2, cy - extents.y_bearing - extents.height / 2)
    ctx.set_source_rgb(1, 1, 1)
    ctx.show_text(text)
    ctx.restore()


def treatment_count(ctx, size, frame):
    """How many treatments follow the one shown: nothing for none, else the number."""
    if frame == 0:
        return
    c = size / 2.0
    badge_text(ctx, c, c, "+%d" % frame if frame < 10 else "+", c - 1.5)


def check_mark(ctx, size, frame):
    c = size / 2.0
    outlined(ctx, lambda k: k.arc(c - 0.5, c - 0.5, c - 2.5, 0, 2 * math.pi), rgb("#5fbf6a"), 2.0)
    shine(ctx, c - 4, c - 5, 3, 1.8, 0.45)
    pen = Pen(ctx)
    pen.line([(c - 5.5, c), (c - 1.5, c + 4), (c + 6, c - 4.5)], OUTLINE, 4.6)
    pen.line([(c - 5.5, c), (c - 1.5, c + 4), (c + 6, c - 4.5)], (1, 1, 1), 2.6)


def stock_pips(ctx, size, frame, width):
    """The stock left at a station: five pips in a little tray, frame n with n of them full."""
    outlined(ctx, lambda c: rounded_rect(c, 1.5, 1.5, width - 4, size - 4, 5), UI["paper"], 1.6, shade=False)
    for i in range(5):
        x = 9 + i * ((width - 18) / 4.0)
        colour = rgb("#5fbf6a") if i < frame else UI["grey"]
        outlined(ctx, lambda c, x=x: c.arc(x, size / 2.0 - 0.5, 3.3, 0, 2 * math.pi), colour, 1.2,
                 shade=i < frame)


# ---- the unlock notice's pictures ----

def glow(ctx, cx, cy, radius, colour, alpha=0.45):
    """A soft round light behind a picture, fading to nothing at its edge."""
    ctx.save()
    gradient = style.cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    gradient.add_color_stop_rgba(0, *colour, alpha)
    gradient.add_color_stop_rgba(1, *colour, 0)
    ctx.set_source(gradient)
    ctx.new_path()
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def unlock_treatment_counter(ctx, size, frame):
    """The counter introduced: a treatment's symbol with the "+2" badge the ward shows beside it."""
    glow(ctx, size * 0.44, size * 0.46, size * 0.46, GOLD)
    scale = size * 1.8 / 96.0
    ctx.save()
    ctx.translate(size * 0.42 - 24 * scale, size * 0.42 - 24 * scale)
    ctx.scale(scale, scale)
    symbol_bandage(ctx)
    ctx.restore()
    counter_badge(ctx, size * 0.72, size * 0.7, "+2", size * 0.2)
    sparkle_star(ctx, size * 0.84, size * 0.2, size * 0.07, (1, 1, 0.9))


def counter_badge(ctx, cx, cy, text, radius):
    """A coral badge whose text of two or three glyphs stays inside its ring."""
    outlined(ctx, lambda c: c.arc(cx, cy, radius, 0, 2 * math.pi), UI["coral"], 2.2)
    ctx.save()
    ctx.select_font_face("DejaVu Sans", 0, 1)
    ctx.set_font_size(radius * 1.05)
    extents = ctx.text_extents(text)
    ctx.move_to(cx - extents.x_bearing - extents.width / 2, cy - extents.y_bearing - extents.height / 2)
    ctx.set_source_rgb(1, 1, 1)
    ctx.show_text(text)
    ctx.restore()


def unlock_double_heart(ctx, size, frame):
    """Double hearts introduced: two hearts with an "x2" badge."""
    glow(ctx, size / 2.0, size / 2.0, size * 0.48, GOLD)
    heart(ctx, size * 0.38, size * 0.44, size * 0.52, HEART_RED, 2.4)
    heart(ctx, size * 0.58, size * 0.6, size * 0.52, HEART_RED, 2.4)
    counter_badge(ctx, size * 0.71, size * 0.28, "x2", size * 0.17)
    sparkle_star(ctx, size * 0.14, size * 0.78, size * 0.06, (1, 1, 0.9))


def lighten(colour):
    return lighter(colour)
