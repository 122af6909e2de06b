"""The sore spot game's pictures, drawn for make_minigames.py: the patient standing in front of the
examination screen for each patient look the game chooses from the patient's gender and age band
(MAN, WOMAN, BOY, GIRL, GRANDPA, GRANDMA: game/minigames/PatientLook.h), each drawn with the skin,
hair and touches of the ward's patients of that look (make_characters.py), with its hit mask; the
five sore spots, the check mark of a found spot, the lens and the help page's picture.

A hit mask is white where a spot's centre may lie: on bare skin of the arms, legs and (where no
clothes cover it) the trunk, at least MARGIN pixels inside it, so that a spot never hangs over the
edge of the body or onto the clothes; never on the face, the hands or the feet.

The lens's glass is the rectangle GLASS (x, y, width, height) of its picture, held at LENS_ANCHOR:
the game draws the enlarged minigame into that rectangle and the lens over it, so the frame's
inner edge lies inside the rectangle all round and its corners are covered by the frame.
"""
import math

import style
from style import OUTLINE, capsule, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

BODY_SIZE = (520, 556)
BODIES = ("MAN", "WOMAN", "BOY", "GIRL", "GRANDPA", "GRANDMA")
MARGIN = 10
SPOT_SIZE = 40
# Each spot picture's anchor: the middle of the sore, where a click finds it.
SPOT_ANCHORS = [(20, 20)] * 5
CHECK_SIZE = 56
LENS_SIZE = (262, 262)
LENS_ANCHOR = (114, 112)
GLASS = (44, 42, 147, 140)

SCREEN = rgb("#dcecf2")
SCREEN_FOLD = rgb("#c4dde7")
MAT = rgb("#8fd0c4")
SORE = rgb("#e2483f")
HALO = rgb("#ffc2b8")


class Rig:
    """Where the parts of a standing patient lie, in the body picture's pixels."""

    def __init__(self, child):
        # A child is the adult's rig shrunk about the feet, with a larger head for its size.
        s = 0.8 if child else 1.0
        foot_y = 540.0

        def p(x, y):
            return (260 + (x - 260) * s, foot_y + (y - foot_y) * s)
        self.scale = s
        self.head = p(260, 94)
        self.head_r = 42 * (1.15 if child else 1.0) * s
        self.neck = (p(260, 118), p(260, 162))
        self.shoulders = (p(198, 174), p(322, 174))
        self.elbows = (p(168, 258), p(352, 258))
        self.wrists = (p(152, 332), p(368, 332))
        self.hands = (p(148, 350), p(372, 350))
        self.hips = (p(232, 334), p(288, 334))
        self.knees = (p(226, 436), p(294, 436))
        self.ankles = (p(224, 514), p(296, 514))
        self.feet = (p(214, 528), p(306, 528))
        self.torso = [p(x, y) for x, y in ((196, 160), (324, 160), (318, 206), (306, 292), (314, 344),
                                            (206, 344), (214, 292), (202, 206))]
        self.shorts = [p(x, y) for x, y in ((200, 302), (320, 302), (334, 398), (268, 398), (260, 360),
                                             (252, 398), (186, 398))]
        self.swimsuit = [p(x, y) for x, y in ((214, 196), (306, 196), (304, 292), (324, 350), (272, 374),
                                               (248, 374), (196, 350), (216, 292))]
        self.tank = [p(x, y) for x, y in ((214, 162), (240, 162), (260, 190), (280, 162), (306, 162),
                                           (318, 206), (308, 292), (314, 318), (206, 318), (212, 292),
                                           (202, 206))]


# The body, its skin, hair and clothes: (child, skin, hair colour, hair style, top, bottom colour,
# touches of the face), as the ward's patients of the look wear them (make_characters.py).
LOOKS = {
    "MAN": (False, "skin_light", "hair_brown", "short", None, rgb("#4f86c8"), ("moustache",)),
    "WOMAN": (False, "skin_tan", "hair_black", "long", "swimsuit", None, ()),
    "BOY": (True, "skin_peach", "hair_blond", "short", None, rgb("#f39a3a"), ()),
    "GIRL": (True, "skin_deep", "hair_black", "puffs", "tank", rgb("#4f86c8"), ()),
    "GRANDPA": (False, "skin_light", "hair_grey", "bald", None, rgb("#8a6a4a"), ("moustache", "glasses", "wrinkles")),
    "GRANDMA": (False, "skin_brown", "hair_silver", "bun", "suit_lilac", None, ("glasses", "wrinkles")),
}
style.PALETTE.setdefault("hair_grey", rgb("#b9b2b4"))
style.PALETTE.setdefault("hair_silver", rgb("#dedada"))
TANK = rgb("#7cb65a")
SWIMSUIT = rgb("#ef7fa4")
SUIT_LILAC = rgb("#b48fd8")
GLASSES = rgb("#3c4a5c")


def _smooth(ctx, points):
    style.polygon(ctx, points, smooth=0.3)


def _arm(rig, side):
    """The whole arm as one shape, so that no seam shows at the elbow."""
    i = 0 if side < 0 else 1

    def build(c):
        capsule(c, rig.shoulders[i], rig.elbows[i], 24 * rig.scale, 20 * rig.scale)
        capsule(c, rig.elbows[i], rig.wrists[i], 20 * rig.scale, 16 * rig.scale)
        c.new_sub_path()
        c.arc(rig.hands[i][0], rig.hands[i][1], 18 * rig.scale, 0, 2 * math.pi)
    return build


def _leg(rig, side):
    i = 0 if side < 0 else 1

    def build(c):
        capsule(c, rig.hips[i], rig.knees[i], 32 * rig.scale, 24 * rig.scale)
        capsule(c, rig.knees[i], rig.ankles[i], 24 * rig.scale, 17 * rig.scale)
        ellipse(c, rig.feet[i][0], rig.feet[i][1], 22 * rig.scale, 11 * rig.scale)
    return build


def _arm_parts(rig, side):
    """The arm a spot may lie on: without the hand."""
    i = 0 if side < 0 else 1
    return [lambda c: capsule(c, rig.shoulders[i], rig.elbows[i], 24 * rig.scale, 20 * rig.scale),
            lambda c: capsule(c, rig.elbows[i], rig.wrists[i], 20 * rig.scale, 16 * rig.scale)]


def _leg_parts(rig, side):
    """The leg a spot may lie on: without the foot."""
    i = 0 if side < 0 else 1
    return [lambda c: capsule(c, rig.hips[i], rig.knees[i], 32 * rig.scale, 24 * rig.scale),
            lambda c: capsule(c, rig.knees[i], rig.ankles[i], 24 * rig.scale, 17 * rig.scale)]


def _skin_parts(rig):
    """The bare skin a spot may lie on, before clothes: arms, legs and the trunk."""
    parts = []
    for side in (-1, 1):
        parts += _arm_parts(rig, side) + _leg_parts(rig, side)
    parts.append(lambda c: _smooth(c, rig.torso))
    return parts


def _clothes(rig, look):
    """The shapes that cover skin, each (build, colour)."""
    top, bottom = LOOKS[look][4], LOOKS[look][5]
    made = []
    if bottom is not None:
        made.append((lambda c: _smooth(c, rig.shorts), bottom))
    if top == "tank":
        made.append((lambda c: _smooth(c, rig.tank), TANK))
    elif top == "swimsuit":
        made.append((lambda c: _smooth(c, rig.swimsuit), SWIMSUIT))
    elif top == "suit_lilac":
        made.append((lambda c: _smooth(c, rig.swimsuit), SUIT_LILAC))
    return made


def backdrop(ctx, width, height):
    """The examination screen behind the patient and the mat under the feet."""
    pen = style.Pen(ctx)
    pen.part(lambda c: rounded_rect(c, 3, 3, width - 6, height - 6, 26), SCREEN, shade=False)
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 5, 5, width - 10, height - 10, 24)
    ctx.clip()
    for i in range(1, 8):
        x = i * width / 8.0
        gradient = style.cairo.LinearGradient(x - 18, 0, x + 18, 0)
        gradient.add_color_stop_rgba(0, *SCREEN_FOLD, 0)
        gradient.add_color_stop_rgba(0.5, *SCREEN_FOLD, 0.8)
        gradient.add_color_stop_rgba(1, *SCREEN_FOLD, 0)
        ctx.rectangle(x - 18, 0, 36, height)
        ctx.set_source(gradient)
        ctx.fill()
    # the rail the screen hangs from
    ctx.rectangle(0, 0, width, 16)
    ctx.set_source_rgb(*rgb("#b9c4cf"))
    ctx.fill()
    for i in range(12):
        ctx.new_path()
        ctx.arc(20 + i * (width - 40) / 11.0, 16, 5, 0, 2 * math.pi)
        ctx.set_source_rgb(*rgb("#8e9aa8"))
        ctx.fill()
    ctx.restore()
    pen.part(lambda c: ellipse(c, width / 2.0, height - 22, 150, 16), MAT, shift=(0, -3))


def _hair(pen, rig, colour, style_name, behind):
    cx, cy = rig.head
    r = rig.head_r
    if behind:
        if style_name == "long":
            def fall(c):
                c.new_sub_path()
                c.arc(cx, cy - r * 0.1, r * 1.18, math.pi, 2 * math.pi)
                c.curve_to(cx + r * 1.25, cy + r * 0.6, cx + r * 1.35, cy + r * 1.2, cx + r * 1.1, cy + r * 1.55)
                c.line_to(cx - r * 1.1, cy + r * 1.55)
                c.curve_to(cx - r * 1.35, cy + r * 1.2, cx - r * 1.25, cy + r * 0.6, cx - r * 1.18, cy - r * 0.1)
                c.close_path()
            pen.part(fall, colour)
        return
    if style_name == "puffs":
        # two puffs over the ears and the hair smoothed back between them, as the ward's girls
        # wear it
        for side in (-1, 1):
            pen.part(lambda c, side=side: ellipse(c, cx + side * r * 0.98, cy - r * 0.36, r * 0.42, r * 0.4),
                     colour)

        def smooth(c):
            c.new_sub_path()
            c.arc(cx, cy, r + 2, math.pi * 1.04, math.pi * 1.96)
            c.curve_to(cx + r * 0.5, cy - r * 0.5, cx - r * 0.5, cy - r * 0.5, cx - r * 0.98, cy - r * 0.1)
            c.close_path()
        pen.part(smooth, colour)
        return
    if style_name == "bald":
        # a grey fringe over the ears and round the back, the crown bare
        for side in (-1, 1):
            pen.part(lambda c, side=side: ellipse(c, cx + side * r * 0.92, cy - r * 0.08, r * 0.2, r * 0.36, side * 0.2),
                     colour)
        return
    if style_name == "bun":
        # hair drawn back over the head into a bun on top
        pen.part(lambda c: ellipse(c, cx, cy - r * 1.05, r * 0.42, r * 0.36), colour)

        def back(c):
            c.new_sub_path()
            c.arc(cx, cy, r + 2, math.pi * 1.02, math.pi * 1.98)
            c.curve_to(cx + r * 0.6, cy - r * 0.85, cx - r * 0.6, cy - r * 0.85, cx - r * 1.0, cy - r * 0.05)
            c.close_path()
        pen.part(back, colour)
        return
    if style_name == "curls":
        for a in range(9):
            angle = math.pi + a * math.pi / 8
            pen.part(lambda c, angle=angle: ellipse(c, cx + math.cos(angle) * r * 0.86,
                                                    cy + math.sin(angle) * r * 0.86 - 2, r * 0.34, r * 0.3),
                     colour)
        return

    def cap(c):
        c.new_sub_path()
        c.arc(cx, cy, r + 2, math.pi * 1.02, math.pi * 1.98)
        c.curve_to(cx + r * 0.6, cy - r * 0.55, cx - r * 0.2, cy - r * 0.2, cx - r * 1.0, cy - r * 0.05)
        c.close_path()
    pen.part(cap, colour)


def _face(pen, rig, skin, hair, touches):
    """A patient a little worried about the sore spots: raised brows, a small wavy mouth; the
    look's touches: a moustache, glasses, the lines of age."""
    cx, cy = rig.head
    r = rig.head_r
    for side in (-1, 1):
        pen.blob(cx + side * r * 0.58, cy + r * 0.36, r * 0.16, r * 0.1, style.PALETTE["cheek"], 0.55)
        pen.blob(cx + side * r * 0.36, cy + r * 0.02, r * 0.1, r * 0.14, style.PALETTE["eye"])
        pen.dot(cx + side * r * 0.36 - r * 0.03, cy - r * 0.04, r * 0.04, style.PALETTE["white"])
        pen.line([(cx + side * r * 0.22, cy - r * 0.3), (cx + side * r * 0.5, cy - r * 0.38)], OUTLINE, 2.4)
    pen.line([(cx - r * 0.22, cy + r * 0.52), (cx - r * 0.08, cy + r * 0.46), (cx + r * 0.08, cy + r * 0.54),
              (cx + r * 0.22, cy + r * 0.48)], style.PALETTE["mouth"], 2.6)
    if "wrinkles" in touches:
        line = darker(skin, 0.35)
        for side in (-1, 1):
            pen.line([(cx + side * r * 0.56, cy - r * 0.02), (cx + side * r * 0.7, cy - r * 0.08)], line, 1.6)
            pen.line([(cx + side * r * 0.56, cy + r * 0.1), (cx + side * r * 0.7, cy + r * 0.16)], line, 1.6)
        pen.curve((cx - r * 0.3, cy - r * 0.56), (cx, cy - r * 0.64), (cx + r * 0.3, cy - r * 0.56), line, 1.6, 0.7)
    if "moustache" in touches:
        for side in (-1, 1):
            pen.part(lambda c, side=side: ellipse(c, cx + side * r * 0.13, cy + r * 0.3, r * 0.16, r * 0.07,
                                                  side * 0.25), hair, shade=False)
    if "glasses" in touches:
        for side in (-1, 1):
            ctx = pen.ctx
            ctx.save()
            ctx.new_path()
            ellipse(ctx, cx + side * r * 0.36, cy + r * 0.02, r * 0.22, r * 0.2)
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.fill_preserve()
            ctx.set_source_rgb(*GLASSES)
            ctx.set_line_width(2.4)
            ctx.stroke()
            ctx.restore()
        pen.line([(cx - r * 0.14, cy), (cx + r * 0.14, cy)], GLASSES, 2.2)


def body(look):
    """The patient of the body in front of the screen."""
    child, skin_name, hair_name, hair_style, _, _, touches = LOOKS[look]
    skin = style.PALETTE[skin_name]
    hair = style.PALETTE[hair_name]
    rig = Rig(child)

    def draw(ctx, width, height, frame):
        backdrop(ctx, width, height)
        pen = style.Pen(ctx)
        style.soft_shadow(ctx, width / 2.0, height - 24, 90, 12, alpha=0.3)
        _hair(pen, rig, hair, hair_style, True)
        for side in (-1, 1):
            pen.part(_leg(rig, side), skin)
        pen.part(lambda c: capsule(c, rig.neck[0], rig.neck[1], 15 * rig.scale), skin)
        pen.part(lambda c: _smooth(c, rig.torso), skin)
        if LOOKS[look][4] is None:
            # a navel, and for a grown man the line of the chest
            cx = rig.torso[0][0] + (rig.torso[1][0] - rig.torso[0][0]) / 2.0
            pen.dot(cx, rig.hips[0][1] - 46 * rig.scale, 3 * rig.scale, darker(skin, 0.35))
            if not child:
                for side in (-1, 1):
                    pen.curve((cx + side * 8, 214), (cx + side * 34, 232), (cx + side * 50, 214),
                              darker(skin, 0.3), 2.0, 0.6)
        for build, colour in _clothes(rig, look):
            pen.part(build, colour)
        for side in (-1, 1):
            pen.part(_arm(rig, side), skin)
        pen.part(lambda c: ellipse(c, rig.head[0], rig.head[1], rig.head_r * 1.02, rig.head_r), skin,
                 highlight=lambda c: ellipse(c, rig.head[0] - rig.head_r * 0.45, rig.head[1] - rig.head_r * 0.3,
                                             6, 4))
        _face(pen, rig, skin, hair, touches)
        _hair(pen, rig, hair, hair_style, False)
    return draw


def mask_levels(look):
    """Rows of 0 and 255: 255 where a spot's centre may lie."""
    width, height = BODY_SIZE
    rig = Rig(LOOKS[look][0])
    surface, ctx = style.new_sheet(width, height)
    ctx.set_antialias(style.cairo.ANTIALIAS_NONE)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    ctx.set_source_rgb(1, 1, 1)
    for build in _skin_parts(rig):
        ctx.new_path()
        build(ctx)
        ctx.fill()
    ctx.set_source_rgb(0, 0, 0)
    # The arms' outlines cross the trunk where they lie over it.
    for side in (-1, 1):
        ctx.new_path()
        _arm(rig, side)(ctx)
        ctx.set_line_width(3)
        ctx.stroke()
    for build, _ in _clothes(rig, look):
        ctx.new_path()
        build(ctx)
        # the clothes' outline too
        ctx.set_line_width(3)
        ctx.stroke_preserve()
        ctx.fill()
    surface.flush()
    data, stride = bytes(surface.get_data()), surface.get_stride()
    rows = [[1 if data[y * stride + x * 4 + 1] > 127 else 0 for x in range(width)] for y in range(height)]
    return [[255 * v for v in row] for row in _erode(rows, MARGIN)]


def _erode(rows, margin):
    """Keeps a pixel only when the whole square of margin pixels round it is set."""
    def along(line):
        n = len(line)
        left, right = [0] * n, [0] * n
        run = 0
        for i in range(n):
            run = run + 1 if line[i] else 0
            left[i] = run
        run = 0
        for i in range(n - 1, -1, -1):
            run = run + 1 if line[i] else 0
            right[i] = run
        return [1 if left[i] > margin and right[i] > margin else 0 for i in range(n)]
    rows = [along(row) for row in rows]
    columns = [along([row[x] for row in rows]) for x in range(len(rows[0]))]
    return [[columns[x][y] for x in range(len(rows[0]))] for y in range(len(rows))]


def mask_surface(look):
    """The hit mask as a picture: white where set, black elsewhere, every channel alike."""
    def make():
        width, height = BODY_SIZE
        surface = style.cairo.ImageSurface(style.cairo.FORMAT_ARGB32, width, height)
        stride = surface.get_stride()
        pixels = bytearray(stride * height)
        for y, row in enumerate(mask_levels(look)):
            for x, level in enumerate(row):
                pixels[y * stride + x * 4:y * stride + x * 4 + 4] = bytes((level, level, level, 255))
        surface.get_data()[:] = bytes(pixels)
        surface.mark_dirty()
        return surface
    return make


# ---- the spots ----

def _sore_glow(ctx, cx, cy, rx, ry, colour, alpha):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    gradient = style.cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    gradient.add_color_stop_rgba(0, *colour, alpha)
    gradient.add_color_stop_rgba(0.6, *colour, alpha * 0.6)
    gradient.add_color_stop_rgba(1, *colour, 0)
    ctx.new_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill()
    ctx.restore()


def spot(kind):
    """Sore spot kind 0 … 4: a swollen bump, a bruise, a rash, a scrape and a sting."""
    def draw(ctx, width, height, frame):
        c = width / 2.0
        # a pale swelling round every sore, so that it shows on dark skin too
        _sore_glow(ctx, c, c, 19, 19, HALO, 0.45)
        if kind == 0:
            _sore_glow(ctx, c, c, 18, 16, SORE, 0.55)
            _sore_glow(ctx, c, c, 9, 8, darker(SORE, 0.15), 0.95)
            ctx.new_path()
            ellipse(ctx, c - 3, c - 3, 3, 2)
            ctx.set_source_rgba(1, 1, 1, 0.7)
            ctx.fill()
        elif kind == 1:
            _sore_glow(ctx, c + 1, c + 1, 18, 15, rgb("#d8c25a"), 0.45)
            _sore_glow(ctx, c, c, 14, 12, rgb("#9a5fc4"), 0.9)
            _sore_glow(ctx, c - 3, c + 2, 7, 6, rgb("#6a3a9a"), 0.85)
        elif kind == 2:
            _sore_glow(ctx, c, c, 18, 17, SORE, 0.25)
            for dx, dy, r in ((-8, -6, 3.2), (3, -9, 2.6), (9, -1, 3.4), (-2, 2, 3.0), (-10, 6, 2.4),
                              (5, 9, 2.8), (-3, -14, 2.0), (13, 8, 2.0)):
                ctx.new_path()
                ctx.arc(c + dx, c + dy, r, 0, 2 * math.pi)
                ctx.set_source_rgba(*darker(SORE, 0.1), 0.9)
                ctx.fill()
        elif kind == 3:
            _sore_glow(ctx, c, c, 18, 12, SORE, 0.35)
            ctx.set_line_cap(style.cairo.LINE_CAP_ROUND)
            for offset in (-5, 0, 5):
                ctx.new_path()
                ctx.move_to(c - 13, c - 6 + offset)
                ctx.curve_to(c - 4, c - 9 + offset, c + 4, c - 1 + offset, c + 13, c - 4 + offset)
                ctx.set_source_rgba(*darker(SORE, 0.25), 0.85)
                ctx.set_line_width(2.4)
                ctx.stroke()
        else:
            _sore_glow(ctx, c, c, 17, 17, rgb("#f08a9a"), 0.6)
            ctx.new_path()
            ctx.arc(c, c, 8, 0, 2 * math.pi)
            ctx.set_source_rgba(*SORE, 0.55)
            ctx.set_line_width(3)
            ctx.stroke()
            ctx.new_path()
            ctx.arc(c, c, 2.6, 0, 2 * math.pi)
            ctx.set_source_rgb(*darker(SORE, 0.35))
            ctx.fill()
    return draw


def check_mark(ctx, width, height, frame):
    """A green tick with a white rim, over a found spot."""
    c = width / 2.0
    points = [(c - 17, c + 1), (c - 5, c + 13), (c + 18, c - 14)]
    for line, colour in ((13, OUTLINE), (10, (1, 1, 1)), (6, rgb("#3fbf73"))):
        ctx.new_path()
        ctx.move_to(*points[0])
        for point in points[1:]:
            ctx.line_to(*point)
        ctx.set_line_cap(style.cairo.LINE_CAP_ROUND)
        ctx.set_line_join(style.cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(line)
        ctx.set_source_rgb(*colour)
        ctx.stroke()


# ---- the lens ----

FRAME_INSET = 5
FRAME_OUTSET = 14
FRAME_COLOUR = rgb("#5f7894")
HANDLE_COLOUR = rgb("#c9784a")


def _frame_path(ctx, grow, radius):
    x, y, w, h = GLASS
    rounded_rect(ctx, x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius)


def lens(ctx, width, height, frame):
    """A square loupe: a light glass with a sheen in a thick blue-grey frame, the handle at the
    bottom right."""
    x, y, w, h = GLASS
    pen = style.Pen(ctx)
    # the handle first, under the frame
    corner = (x + w + FRAME_OUTSET - 10, y + h + FRAME_OUTSET - 10)
    pen.part(lambda c: capsule(c, corner, (width - 26, height - 26), 12, 15), HANDLE_COLOUR)
    pen.part(lambda c: capsule(c, corner, (corner[0] + 22, corner[1] + 22), 14, 14), darker(FRAME_COLOUR, 0.1))
    # the glass's faint tint and its sheen
    ctx.save()
    ctx.new_path()
    _frame_path(ctx, -FRAME_INSET, 22)
    ctx.clip()
    ctx.set_source_rgba(*rgb("#cfe8ff"), 0.12)
    ctx.paint()
    ctx.new_path()
    ctx.move_to(x + 18, y + h * 0.45)
    ctx.curve_to(x + 20, y + 24, x + 36, y + 16, x + w * 0.5, y + 16)
    ctx.set_line_width(9)
    ctx.set_line_cap(style.cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.stroke()
    ctx.restore()
    # the frame: a ring from inside the glass's rectangle to well outside it
    ctx.save()
    ctx.new_path()
    ctx.set_fill_rule(style.cairo.FILL_RULE_EVEN_ODD)
    _frame_path(ctx, FRAME_OUTSET, 36)
    _frame_path(ctx, -FRAME_INSET, 22)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*FRAME_COLOUR)
    ctx.fill()
    ctx.new_path()
    _frame_path(ctx, FRAME_OUTSET - 5, 31)
    ctx.set_source_rgba(*lighter(FRAME_COLOUR, 0.5), 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.restore()


# ---- the help page ----

def help_picture(ctx, width, height, frame):
    """The help page: an arm, the lens over it showing a sore spot the naked eye misses, and the
    spot found with its check mark beside."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    skin = style.PALETTE["skin_peach"]
    pen = style.Pen(ctx)
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 6, 6, width - 12, height - 12, 22)
    ctx.clip()
    pen.part(lambda c: capsule(c, (-40, 140), (560, 236), 70, 58), skin)
    ctx.restore()
    # the spot, seen enlarged in the glass
    ox, oy = 150, 40
    ctx.save()
    ctx.new_path()
    x, y, w, h = GLASS
    rounded_rect(ctx, ox + x, oy + y, w, h, 20)
    ctx.clip()
    ctx.translate(ox + x + w / 2.0, oy + y + h / 2.0)
    ctx.scale(2.0, 2.0)
    ctx.translate(-(ox + x + w / 2.0), -(oy + y + h / 2.0))
    pen.part(lambda c: capsule(c, (-40, 140), (560, 236), 70, 58), skin)
    ctx.translate(ox + x + w / 2.0 - SPOT_SIZE / 2.0, oy + y + h / 2.0 - SPOT_SIZE / 2.0)
    spot(0)(ctx, SPOT_SIZE, SPOT_SIZE, 0)
    ctx.restore()
    ctx.save()
    ctx.translate(ox, oy)
    lens(ctx, LENS_SIZE[0], LENS_SIZE[1], 0)
    ctx.restore()
    # a found spot with its tick further along the arm
    ctx.save()
    ctx.translate(470 - SPOT_SIZE, 222 - SPOT_SIZE)
    ctx.scale(2.0, 2.0)
    spot(4)(ctx, SPOT_SIZE, SPOT_SIZE, 0)
    ctx.restore()
    ctx.save()
    ctx.translate(500 - CHECK_SIZE, 190 - CHECK_SIZE)
    ctx.scale(2.0, 2.0)
    check_mark(ctx, CHECK_SIZE, CHECK_SIZE, 0)
    ctx.restore()
