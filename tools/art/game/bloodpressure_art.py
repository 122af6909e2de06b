"""The blood pressure game's pictures, drawn for make_minigames.py: the gauge and the dark ring its
checkboxes glow on, each in a child's, a woman's and a man's colours; the needle and its shadow; the
valve's lamp; the checkboxes, the check mark, the cross and the hover mark; the pump; the cuff on
the arm as it swells; and the help page's picture.

The game turns the needle sprite about its centre: unturned it points up, and its rest points
straight down. The scale runs clockwise from there round three quarters of the dial (down, left,
up, right), and the game lays the checkboxes on the ring 45 to 100 pixels from the pivot, so the
gauge and the ring are drawn centred on their picture with that band free for them.
"""
import math

import style
from style import OUTLINE, ellipse, lighter, rgb, rounded_rect
from ui import UI

GAUGE_SIZE = 250
RING_SIZE = 210
NEEDLE_SIZE = 100
LAMP_SIZE = 28
BOX_SIZE = 32
SIGN_SIZE = 28
MARK_SIZE = 40
PUMP_SIZE = (110, 160)
CUFF_SIZE = (290, 140)
CUFF_FRAMES = 6
# The hose from the cuff's tube to the pump's: it starts where the cuff's picture lets its tube
# out (its top right corner) and comes down into the top of the pump's stub. HOSE_START and
# HOSE_END are those two points in the hose's own picture; script/minigames/bloodpressure.lua lays
# the three pictures so that they meet.
HOSE_SIZE = (240, 150)
HOSE_START = (8, 136)
HOSE_END = (225, 74)
RING_INNER, RING_OUTER = 45, 100

# child, woman, man: the bezel's colour and the ring's.
VARIANTS = ("CHILD", "FEMALE", "MALE")
BEZEL = {"CHILD": rgb("#f7b23b"), "FEMALE": rgb("#ef8aa8"), "MALE": rgb("#5f9fd6")}
RING = {"CHILD": rgb("#1f5a56"), "FEMALE": rgb("#5a2a4e"), "MALE": rgb("#233a5e")}
NEEDLE = rgb("#d8404a")
RUBBER = rgb("#3a3440")
CUFF = rgb("#3c5f8e")
SLEEVE = style.PALETTE["gown"]

# The scale on the screen: from straight down, clockwise, three quarters round.
SCALE_START = math.pi / 2
SCALE_END = 2 * math.pi


def _disc(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def gauge(variant):
    """The dial: a coloured bezel, a white face with the scale's ticks outside the ring of boxes,
    and a small inner face round the needle."""
    def draw(ctx, width, height, frame):
        c = width / 2.0
        style.soft_shadow(ctx, c + 4, c + 8, c - 8, c - 10, alpha=0.3)
        pen = style.Pen(ctx)
        pen.part(lambda k: _disc(k, c, c, c - 4), BEZEL[variant])
        pen.part(lambda k: _disc(k, c, c, c - 16), rgb("#fdfbf6"), shade=False)
        ctx.save()
        # ticks between the ring and the bezel: long ones every tenth of the scale
        for i in range(31):
            t = SCALE_START + (SCALE_END - SCALE_START) * i / 30.0
            long_tick = i % 5 == 0
            inner = RING_OUTER + (2 if long_tick else 5)
            outer = c - 19
            ctx.new_path()
            ctx.move_to(c + inner * math.cos(t), c + inner * math.sin(t))
            ctx.line_to(c + outer * math.cos(t), c + outer * math.sin(t))
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(2.4 if long_tick else 1.2)
            ctx.stroke()
        # the free quarter, where the lamp sits, gets a soft tint
        ctx.new_path()
        ctx.arc(c, c, c - 17, 0, math.pi / 2)
        ctx.arc_negative(c, c, RING_INNER - 2, math.pi / 2, 0)
        ctx.close_path()
        ctx.set_source_rgba(*lighter(BEZEL[variant], 0.6), 0.7)
        ctx.fill()
        ctx.restore()
        # the inner face round the pivot
        pen.part(lambda k: _disc(k, c, c, RING_INNER - 3), rgb("#f3efe6"), shade=False)
        ctx.save()
        ctx.select_font_face("DejaVu Sans", 0, 1)
        ctx.set_font_size(9)
        ctx.set_source_rgb(*OUTLINE)
        extents = ctx.text_extents("mmHg")
        ctx.move_to(c - extents.width / 2 - extents.x_bearing, c - 18)
        ctx.show_text("mmHg")
        ctx.restore()
    return draw


def ring(variant):
    """The dark band the checkboxes glow on, over the scale's three quarters."""
    def draw(ctx, width, height, frame):
        c = width / 2.0
        ctx.save()
        ctx.new_path()
        ctx.arc(c, c, RING_OUTER + 1, SCALE_START, SCALE_END)
        ctx.arc_negative(c, c, RING_INNER - 1, SCALE_END, SCALE_START)
        ctx.close_path()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3)
        ctx.set_line_join(1)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*RING[variant])
        ctx.fill()
        # a faint inner rim, lit from the upper left
        ctx.new_path()
        ctx.arc(c, c, RING_OUTER - 3, math.pi, 1.5 * math.pi)
        ctx.set_source_rgba(*lighter(RING[variant], 0.4), 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.restore()
    return draw


def needle(ctx, width, height, frame, shadow=False):
    """Pointing up from the centre: a tapered red blade, a short tail and the hub."""
    c = width / 2.0

    def blade(k):
        k.move_to(c, c - 41)
        k.line_to(c + 4.5, c)
        k.line_to(c + 3, c + 14)
        k.line_to(c - 3, c + 14)
        k.line_to(c - 4.5, c)
        k.close_path()

    if shadow:
        ctx.save()
        ctx.new_path()
        blade(ctx)
        _disc(ctx, c, c, 7)
        ctx.set_source_rgba(*UI["shade"], 0.3)
        ctx.fill()
        ctx.restore()
        return
    pen = style.Pen(ctx)
    pen.part(blade, NEEDLE, shift=(-1.0, -0.8))
    pen.part(lambda k: _disc(k, c, c, 7), rgb("#8d98a6"), shift=(-1.0, -1.0))
    ctx.save()
    ctx.new_path()
    _disc(ctx, c - 2, c - 2, 2)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()
    ctx.restore()


def lamp(ctx, size, frame):
    """The valve's lamp: 0 off, 1 a pump (amber), 2 the valve open (green, glowing)."""
    c = size / 2.0
    colours = (rgb("#9aa3ad"), rgb("#f2a93b"), rgb("#5bd36a"))
    if frame == 2:
        glow = style.cairo.RadialGradient(c, c, 2, c, c, c)
        glow.add_color_stop_rgba(0, 0.6, 1.0, 0.6, 0.9)
        glow.add_color_stop_rgba(1, 0.6, 1.0, 0.6, 0.0)
        ctx.set_source(glow)
        ctx.paint()
    style.Pen(ctx).part(lambda k: _disc(k, c, c, 8.5), colours[frame], shift=(-1.2, -1.2),
                        highlight=lambda k: _disc(k, c - 3, c - 3, 2.5))


def checkbox(ctx, size, frame):
    """Drawn to glow (the game adds it onto the dark ring): 0 open, 1 lit up, 2 closed."""
    alpha = (0.75, 1.0, 0.28)[frame]
    fill = (0.22, 0.45, 0.08)[frame]
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, size - 8, size - 8, 6)
    ctx.set_source_rgba(0.55, 0.9, 1.0, fill)
    ctx.fill_preserve()
    ctx.set_source_rgba(0.75, 0.97, 1.0, alpha)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()


def checkmark(ctx, size, frame):
    """A right answer: a green tick with the outline."""
    ctx.save()
    ctx.new_path()
    ctx.move_to(5, size * 0.55)
    ctx.line_to(size * 0.4, size - 6)
    ctx.line_to(size - 4, 5)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*rgb("#5fd16a"))
    ctx.set_line_width(4.5)
    ctx.stroke()
    ctx.restore()


def cross(ctx, size, frame):
    """A wrong answer: a red cross with the outline."""
    ctx.save()
    ctx.new_path()
    ctx.move_to(6, 6)
    ctx.line_to(size - 6, size - 6)
    ctx.move_to(size - 6, 6)
    ctx.line_to(6, size - 6)
    ctx.set_line_cap(1)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*UI["coral"])
    ctx.set_line_width(4.5)
    ctx.stroke()
    ctx.restore()


def mark(ctx, size, frame):
    """The box under the pointer: a warm ring of light round it."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 2, 2, size - 4, size - 4, 9)
    ctx.set_source_rgba(*UI["sun"], 0.95)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    rounded_rect(ctx, 6, 6, size - 12, size - 12, 6)
    ctx.set_source_rgba(1.0, 0.95, 0.6, 0.25)
    ctx.fill()
    ctx.restore()


def pump(ctx, width, height, frame):
    """The rubber bulb with its valve and a stub of tube: 0 ready, 1 squeezed, 2 closed (greyed)."""
    cx = width / 2.0
    squeeze = 0.84 if frame == 1 else 1.0
    rubber = RUBBER if frame != 2 else rgb("#8a8590")
    style.soft_shadow(ctx, cx + 3, height - 10, 40 * squeeze, 8, alpha=0.3)
    pen = style.Pen(ctx)
    # the tube leaving the valve upwards
    pen.part(lambda k: rounded_rect(k, cx - 5, 2, 10, 40, 5), rgb("#2b2830"), shade=False)
    pen.part(lambda k: rounded_rect(k, cx - 13, 30, 26, 24, 5), rgb("#b8c1cc"))
    bulb_cy = 104
    pen.part(lambda k: ellipse(k, cx, bulb_cy, 44 * squeeze, 52 / squeeze ** 0.3), rubber,
             highlight=lambda k: ellipse(k, cx - 16, bulb_cy - 24, 9, 15, -0.4))
    # the grip's ribs
    ctx.save()
    for dy in (-14, 0, 14):
        ctx.new_path()
        ctx.arc(cx, bulb_cy + dy + 60, 64, 1.5 * math.pi - 0.5 * squeeze, 1.5 * math.pi + 0.5 * squeeze)
        ctx.set_source_rgba(*lighter(rubber, 0.25), 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.restore()


def hose(ctx, width, height, frame):
    """The rubber hose: it leaves the cuff the way the cuff's tube points, arcs over and drops into
    the pump's stub from above (the pump, drawn over it, hides its end)."""
    (x0, y0), (x1, y1) = HOSE_START, HOSE_END
    ctx.save()
    ctx.new_path()
    ctx.move_to(x0, y0)
    ctx.curve_to(x0 + 52, y0 - 18, 70, 16, 140, 12)
    ctx.curve_to(200, 8, x1, 24, x1, y1)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(9)
    ctx.set_line_cap(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*rgb("#2b2830"))
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()


def cuff(ctx, width, height, frame):
    """The patient's arm in the gown's sleeve with the cuff round it; the cuff swells frame by
    frame with the pressure, and its tube leaves upwards."""
    swell = frame / float(CUFF_FRAMES - 1)
    arm_top, arm_bottom = 54, 112
    style.soft_shadow(ctx, width / 2.0, arm_bottom + 14, width / 2.0 - 20, 8, alpha=0.25)
    pen = style.Pen(ctx)
    pen.part(lambda k: rounded_rect(k, 6, arm_top, width - 12, arm_bottom - arm_top, 26), SLEEVE)
    ctx.save()
    for x in range(22, width - 12, 26):
        ctx.new_path()
        _disc(ctx, x, arm_top + 16, 3)
        _disc(ctx, x + 13, arm_top + 38, 3)
        ctx.set_source_rgb(*style.PALETTE["gown_dot"])
        ctx.fill()
    ctx.restore()
    grow = 4 + 12 * swell
    left, right = 84, 206
    pen.part(lambda k: rounded_rect(k, left, arm_top - grow, right - left, arm_bottom - arm_top + 2 * grow,
                                    10 + 6 * swell), lighter(CUFF, 0.15 * swell) if swell else CUFF)
    # the fastening strip and the seams
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, left + 16, arm_top - grow + 8, 30, arm_bottom - arm_top + 2 * grow - 16, 4)
    ctx.set_source_rgba(*lighter(CUFF, 0.45), 0.9)
    ctx.fill()
    for y in (arm_top - grow + 4, arm_bottom + grow - 4):
        ctx.new_path()
        ctx.move_to(left + 6, y)
        ctx.line_to(right - 6, y)
        ctx.set_dash([4, 4])
        ctx.set_source_rgba(*lighter(CUFF, 0.5), 0.8)
        ctx.set_line_width(1.5)
        ctx.stroke()
    ctx.set_dash([])
    ctx.restore()
    # the tube, from the cuff's top up and out of the picture
    ctx.save()
    ctx.new_path()
    ctx.move_to(right - 30, arm_top - grow + 2)
    ctx.curve_to(right - 26, 20, right + 30, 24, width - 2, 6)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(9)
    ctx.set_line_cap(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*rgb("#2b2830"))
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()


def help_picture(ctx, width, height, frame):
    """The help page: the pump pressed, the gauge's needle twitching over a sector, and that
    sector's box checked."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # the gauge and its ring in the middle
    g = GAUGE_SIZE
    ctx.save()
    ctx.translate(250 - g / 2.0, 150 - g / 2.0 + 6)
    gauge("MALE")(ctx, g, g, 0)
    ctx.translate((g - RING_SIZE) / 2.0, (g - RING_SIZE) / 2.0)
    ring("MALE")(ctx, RING_SIZE, RING_SIZE, 0)
    ctx.restore()
    cx, cy = 250, 156
    # four boxes on the ring, the second checked
    for i in range(4):
        t = SCALE_START + (SCALE_END - SCALE_START) * (i + 0.5) / 4.0
        bx = cx + 72.5 * math.cos(t) - BOX_SIZE / 2.0
        by = cy + 72.5 * math.sin(t) - BOX_SIZE / 2.0
        ctx.save()
        ctx.translate(bx, by)
        checkbox(ctx, BOX_SIZE, 0 if i != 1 else 1)
        if i == 1:
            ctx.translate(2, 2)
            checkmark(ctx, SIGN_SIZE, 0)
        ctx.restore()
    # the needle over the checked box's sector, with twitch strokes
    angle = SCALE_START + (SCALE_END - SCALE_START) * 1.5 / 4.0 + math.pi / 2
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.translate(-NEEDLE_SIZE / 2.0, -NEEDLE_SIZE / 2.0)
    needle(ctx, NEEDLE_SIZE, NEEDLE_SIZE, 0)
    ctx.restore()
    ctx.save()
    for k in (-1, 1):
        ctx.new_path()
        t = angle - math.pi / 2 + k * 0.35
        ctx.move_to(cx + 28 * math.cos(t), cy + 28 * math.sin(t))
        ctx.line_to(cx + 40 * math.cos(t), cy + 40 * math.sin(t))
        ctx.set_source_rgb(*UI["coral"])
        ctx.set_line_width(3.5)
        ctx.set_line_cap(1)
        ctx.stroke()
    ctx.restore()
    # the pump at the right, with the press arrows
    ctx.save()
    ctx.translate(440, 90)
    pump(ctx, PUMP_SIZE[0], PUMP_SIZE[1], 1)
    ctx.restore()
    ctx.save()
    for side in (-1, 1):
        x = 495 + side * 70
        ctx.new_path()
        ctx.move_to(x, 194)
        ctx.line_to(x - side * 20, 194)
        ctx.move_to(x - side * 12, 184)
        ctx.line_to(x - side * 22, 194)
        ctx.line_to(x - side * 12, 204)
        ctx.set_source_rgb(*UI["band_dark"])
        ctx.set_line_width(4)
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        ctx.stroke()
    ctx.restore()
