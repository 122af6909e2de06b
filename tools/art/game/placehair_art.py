"""The hair planting game's pictures, drawn for make_minigames.py: the patient's head for every
hair colour and gender (seen from above and behind, as it lies on the treatment chair: the scalp
covered in hair, the ears at its sides), the bald spots
of every number, hair colour and gender (a patch of bare scalp with a fringe of the hair round
it), the head masks (white where a bald spot's centre may lie: the crown of the head, kept clear
of its edge), the loose hairs of every colour and gender (a short curled strand whose root is the
bottom end, at ROOT), the tray they lie in and the help page's picture.

placehair.lua reads the same sizes: the head HEAD_SIZE, the spots SPOT_SIZE with their planting
points SPOT_DOTS, the hairs HAIR_SIZE with their root ROOT.
"""
import math

import style
from style import OUTLINE, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

HEAD_SIZE = (320, 360)
SPOT_SIZE = (72, 54)
HAIR_SIZE = (48, 64)
ROOT = (24, 60)
TRAY_SIZE = (616, 155)
COLOURS = ("blond", "brown", "black")
GENDERS = ("male", "female")
SPOT_NUMS = (1, 2, 3)
# The planting points of each spot, in its picture (placehair.lua holds the same lists).
SPOT_DOTS = {
    1: ((22, 22), (36, 33), (50, 22)),
    2: ((20, 20), (52, 20), (20, 36), (52, 36)),
    3: ((18, 18), (36, 15), (54, 18), (26, 38), (46, 38)),
}

HAIR = {"blond": rgb("#f2c25a"), "brown": rgb("#6e4028"), "black": rgb("#34283a")}
SKIN = rgb("#f1b98f")
SCALP = lighter(SKIN, 0.18)
# The crown: the part of the head the mask marks, an ellipse in the head picture.
CROWN = (160, 165, 100, 115)


def strands(ctx, colour, cx, top, bottom, spread, seed=0):
    """Fine darker and lighter strokes fanning out from the crown's whorl, in the clip the caller set."""
    ctx.set_line_width(1.6)
    for k in range(28):
        a = -math.pi / 2 + (k - 13.5) / 13.5 * spread
        ctx.set_source_rgba(*(darker(colour, 0.3) if k % 2 else lighter(colour, 0.25)), 0.5)
        ctx.move_to(cx + 6 * math.cos(a * 3), top + 40)
        ctx.curve_to(cx + 120 * math.cos(a) * 0.4, top + 80, cx + 170 * math.cos(a) * 0.9, (top + bottom) / 2.0,
                     cx + 150 * math.cos(a), bottom)
        ctx.stroke()


def head(colour, gender):
    hair = HAIR[colour]

    def draw(ctx, width, height, frame):
        cx = width / 2.0
        # the neck and shoulders' start, then the ears at the sides
        ctx.new_path()
        rounded_rect(ctx, cx - 44, height * 0.80, 88, height * 0.2 + 10, 20)
        ctx.set_source_rgb(*darker(SKIN, 0.08))
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(style.OUTLINE_WIDTH)
        ctx.stroke()
        for side in (-1, 1):
            ctx.new_path()
            ellipse(ctx, cx + side * 138, height * 0.55, 16, 26)
            ctx.set_source_rgb(*SKIN)
            ctx.fill_preserve()
            ctx.set_source_rgb(*OUTLINE)
            ctx.stroke()
        # the scalp under the hair
        ctx.new_path()
        ellipse(ctx, cx, height * 0.47, 140, 162)
        ctx.set_source_rgb(*SCALP)
        ctx.fill()
        # the hair: close-cropped for men, down to the shoulders for women
        ctx.new_path()
        if gender == "female":
            ctx.move_to(cx - 146, height * 0.98)
            ctx.curve_to(cx - 160, height * 0.3, cx - 120, 4, cx, 4)
            ctx.curve_to(cx + 120, 4, cx + 160, height * 0.3, cx + 146, height * 0.98)
            ctx.close_path()
        else:
            ellipse(ctx, cx, height * 0.47, 140, 160)
        ctx.set_source_rgb(*hair)
        ctx.fill_preserve()
        ctx.save()
        ctx.clip_preserve()
        strands(ctx, hair, cx, 10, height * (1.0 if gender == "female" else 0.85), 1.3)
        ctx.restore()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        # the whorl at the crown
        ctx.new_path()
        for i in range(40):
            a = i * 0.45
            r = 2 + i * 0.45
            ctx.line_to(cx + r * math.cos(a), height * 0.22 + r * math.sin(a))
        ctx.set_source_rgba(*darker(hair, 0.35), 0.8)
        ctx.set_line_width(1.4)
        ctx.stroke()
    return draw


def head_mask(ctx, width, height, frame):
    """White where a spot's centre may lie: the crown."""
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    cx, cy, rx, ry = CROWN
    ctx.new_path()
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()


def bald_spot(colour, num):
    hair = HAIR[colour]

    def draw(ctx, width, height, frame):
        cx, cy = width / 2.0, height / 2.0
        # the hair thins towards the patch
        ctx.new_path()
        ellipse(ctx, cx, cy, width / 2.0 - 1, height / 2.0 - 1)
        ctx.set_source_rgba(*hair, 0.55)
        ctx.fill()
        ctx.new_path()
        wobble = (0.0, 0.06, 0.1)[num - 1]
        steps = 48
        for i in range(steps + 1):
            a = 2 * math.pi * i / steps
            r = 1.0 + wobble * math.sin(a * (num + 2))
            x, y = cx + (width / 2.0 - 8) * r * math.cos(a), cy + (height / 2.0 - 7) * r * math.sin(a)
            if i == 0:
                ctx.move_to(x, y)
            else:
                ctx.line_to(x, y)
        ctx.close_path()
        ctx.set_source_rgb(*SCALP)
        ctx.fill_preserve()
        ctx.set_source_rgba(*darker(SKIN, 0.25), 0.9)
        ctx.set_line_width(1.5)
        ctx.set_dash([4, 3])
        ctx.stroke()
        ctx.set_dash([])
        # a shine, and the planting points as small dimples
        ctx.new_path()
        ellipse(ctx, cx - 14, cy - 12, 12, 5, -0.3)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
        for x, y in SPOT_DOTS[num]:
            ctx.new_path()
            ctx.arc(x, y, 3.2, 0, 2 * math.pi)
            ctx.set_source_rgba(*darker(SKIN, 0.35), 0.85)
            ctx.fill()
    return draw


def loose_hair(colour, gender):
    hair = HAIR[colour]

    def draw(ctx, width, height, frame):
        rx, ry = ROOT
        length = 1.0 if gender == "male" else 1.15
        ctx.new_path()
        ctx.move_to(rx, ry)
        ctx.curve_to(rx - 14, ry - 22 * length, rx + 16, ry - 34 * length, rx + 4, min(ry - 52 * length, ry - 6))
        ctx.set_line_cap(1)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*hair)
        ctx.set_line_width(3.6)
        ctx.stroke()
        # the root: a small bulb to plant
        ctx.new_path()
        ctx.arc(rx, ry, 3.5, 0, 2 * math.pi)
        ctx.set_source_rgb(*lighter(SKIN, 0.05))
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(1.2)
        ctx.stroke()
    return draw


def tray(ctx, width, height, frame):
    """A shallow steel tray with a cloth the hairs lie on."""
    ctx.new_path()
    rounded_rect(ctx, 3, 3, width - 6, height - 6, 22)
    ctx.set_source_rgb(*rgb("#c9d3da"))
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.new_path()
    rounded_rect(ctx, 12, 12, width - 24, height - 24, 16)
    ctx.set_source_rgb(*rgb("#e9f4f1"))
    ctx.fill_preserve()
    ctx.set_source_rgba(*darker(rgb("#c9d3da"), 0.3), 1)
    ctx.set_line_width(1.5)
    ctx.stroke()
    # a shine along the rim
    ctx.new_path()
    rounded_rect(ctx, 18, 6, width - 120, 3, 1.5)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


def help_picture(ctx, width, height, frame):
    """The help page: a head with a bald spot, a hair carried from the tray to a planting point."""
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.save()
    ctx.translate(40, 20)
    ctx.scale(0.62, 0.62)
    head("brown", "male")(ctx, HEAD_SIZE[0], HEAD_SIZE[1], 0)
    ctx.translate(CROWN[0] - SPOT_SIZE[0] / 2.0, CROWN[1] - SPOT_SIZE[1] / 2.0)
    bald_spot("brown", 1)(ctx, SPOT_SIZE[0], SPOT_SIZE[1], 0)
    ctx.restore()
    # the tray with hairs of three colours, the right one ringed
    ctx.save()
    ctx.translate(300, 150)
    ctx.scale(0.45, 0.45)
    tray(ctx, TRAY_SIZE[0], TRAY_SIZE[1], 0)
    for i, colour in enumerate(("blond", "brown", "black", "brown", "blond")):
        ctx.save()
        ctx.translate(60 + i * 100, 40)
        loose_hair(colour, "male")(ctx, HAIR_SIZE[0], HAIR_SIZE[1], 0)
        ctx.restore()
    ctx.restore()
    ctx.new_path()
    ctx.arc(300 + (60 + 100 + ROOT[0]) * 0.45, 150 + (40 + 35) * 0.45, 22, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb("#2e9f7c"))
    ctx.set_line_width(3)
    ctx.stroke()
    # the arrow from the tray to the spot
    ctx.new_path()
    ctx.move_to(360, 150)
    ctx.curve_to(330, 90, 250, 70, 150, 100)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(4)
    ctx.set_dash([10, 7])
    ctx.stroke()
    ctx.set_dash([])
    ctx.new_path()
    ctx.move_to(150, 100)
    ctx.line_to(168, 86)
    ctx.line_to(170, 108)
    ctx.close_path()
    ctx.fill()
