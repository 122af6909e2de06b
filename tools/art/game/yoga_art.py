"""The yoga game's pictures, drawn for make_minigames.py: the patient's figure for each patient look
(MAN, WOMAN, BOY, GIRL, GRANDPA, GRANDMA: game/minigames/PatientLook.h, each with the skin and
hair of the ward's patients of that look; the body and its five limbs, one frame per position,
with a hit mask each, all looks in the same pictures' boxes), the guide figure on its easel (the same limbs
smaller, in the instructor's teal) with a glowing highlight of each limb, the READY button, the
check and cross marks that pop up at the judgement, the room's panel and the help page's picture.

Every limb is drawn in the space of the whole figure and cut to the box its positions cover
(LIMB_BOXES, GUIDE_BOXES, BODY_BOX, GUIDE_BODY_BOX: x, y, width, height in the figure's space),
so script/minigames/yoga.lua places each picture at the figure's corner plus its box's corner and
the game draws no empty canvas. Limbs turn about their joint (the neck, a shoulder, a
hip); the joint's round end lies inside the limb in every position, so a click there always takes
that limb. Limbs and their frames, in the order the game numbers them:
  1 head: tilted to its left, upright, tilted to its right
  2 left arm (on the picture's left) and 3 right arm: down, out, raised, up
  4 left leg and 5 right leg: straight, out, wide
A mask frame is white where the limb is and black elsewhere, one above the other like the frames.
"""
import math

import style
from style import OUTLINE, capsule, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

FIGURE_SIZE = (280, 400)
GUIDE_SCALE = 0.6
GUIDE_SIZE = (int(FIGURE_SIZE[0] * GUIDE_SCALE), int(FIGURE_SIZE[1] * GUIDE_SCALE))
READY_SIZE = (150, 54)
MARK_SIZE = 56
MARK_FRAMES = 4
# The help page's patient and guide, drawn small enough to leave the page's words clear.
PATIENT_HELP_SCALE = 0.66
GUIDE_HELP_SCALE = 0.8

LEOTARD = rgb("#8e6ad8")
LEGGINGS = rgb("#4a4f8c")
GLASSES = rgb("#3c4a5c")
style.PALETTE.setdefault("hair_grey", rgb("#b9b2b4"))
style.PALETTE.setdefault("hair_silver", rgb("#dedada"))


class Figure:
    """A look's figure: a child's or a grown-up's build, its skin and hair, the hair's style, the
    top and bottom's colours and the face's touches."""

    def __init__(self, child, skin, hair, hair_style, top, bottom, touches=()):
        self.child = child
        self.skin = style.PALETTE[skin]
        self.hair = style.PALETTE[hair]
        self.hair_style = hair_style
        self.top = top
        self.bottom = bottom
        self.touches = touches


# The looks in the order the game numbers them, as the ward's patients of each look wear them
# (make_characters.py), in clothes for the mat.
FIGURES = {
    "MAN": Figure(False, "skin_light", "hair_brown", "short", rgb("#4fa56a"), rgb("#45506e"), ("moustache",)),
    "WOMAN": Figure(False, "skin_tan", "hair_black", "bun", LEOTARD, LEGGINGS),
    "BOY": Figure(True, "skin_peach", "hair_blond", "tuft", rgb("#f7b23b"), rgb("#4f86c8")),
    "GIRL": Figure(True, "skin_deep", "hair_dark", "puffs", rgb("#f2d24a"), rgb("#e8709a")),
    "GRANDPA": Figure(False, "skin_light", "hair_grey", "bald", rgb("#9a6f4c"), rgb("#7d8088"),
                      ("moustache", "glasses")),
    "GRANDMA": Figure(False, "skin_brown", "hair_silver", "bun", rgb("#b48fd8"), rgb("#6c4a7a"), ("glasses",)),
}
LOOKS = tuple(FIGURES)
# The shapes the guide and the boxes are drawn from; every look's lie inside these boxes.
SHAPE = FIGURES["WOMAN"]
# The help page's patient.
HELP_FIGURE = Figure(False, "skin_peach", "hair_brown", "bun", LEOTARD, LEGGINGS)
GUIDE_TEAL = rgb("#3fb2a6")
HIGHLIGHT = rgb("#ffd84a")

CENTRE_X = 140
NECK = (CENTRE_X, 112)
HEAD_RADIUS = 32
HEAD_REACH = 46
HEAD_TILTS = (-0.38, 0.0, 0.38)
SHOULDERS = ((106, 132), (174, 132))
ARM_LENGTH = 84
ARM_ANGLES = (0.35, 1.22, 2.0, 2.8)
HIPS = ((120, 246), (160, 246))
LEG_LENGTH = 128
LEG_ANGLES = (0.05, 0.42, 0.78)

LIMBS = 5
FRAMES = (len(HEAD_TILTS), len(ARM_ANGLES), len(ARM_ANGLES), len(LEG_ANGLES), len(LEG_ANGLES))


def _out(point, side, angle, length):
    """The point length away from point, turned outward by angle from straight down (side -1
    turns left, +1 right)."""
    return (point[0] + side * math.sin(angle) * length, point[1] + math.cos(angle) * length)


def limb_shapes(limb, frame, fig=SHAPE):
    """The limb's parts in one position, back to front, each (build, colour): build draws the path."""
    if fig.child:
        return child_limb_shapes(limb, frame, fig)
    if limb == 0:
        tilt = HEAD_TILTS[frame]
        centre = (NECK[0] + math.sin(tilt) * HEAD_REACH, NECK[1] - math.cos(tilt) * HEAD_REACH)
        neck = (NECK[0] + math.sin(tilt) * 18, NECK[1] - math.cos(tilt) * 18)
        return [
            (lambda c: capsule(c, NECK, neck, 11, 11), fig.skin),
            (lambda c: (c.new_sub_path(), c.arc(centre[0], centre[1], HEAD_RADIUS, 0, 2 * math.pi)), fig.skin),
            (lambda c: _hair(c, centre, tilt, HEAD_RADIUS, fig.hair_style), fig.hair),
        ]
    if limb in (1, 2):
        side = -1 if limb == 1 else 1
        shoulder = SHOULDERS[limb - 1]
        angle = ARM_ANGLES[frame]
        elbow = _out(shoulder, side, angle, ARM_LENGTH * 0.5)
        hand = _out(shoulder, side, angle, ARM_LENGTH)
        return [
            (lambda c: capsule(c, shoulder, hand, 13, 10), fig.skin),
            (lambda c: capsule(c, shoulder, elbow, 15, 13), fig.top),
            (lambda c: (c.new_sub_path(), c.arc(hand[0], hand[1], 12, 0, 2 * math.pi)), fig.skin),
        ]
    side = -1 if limb == 3 else 1
    hip = HIPS[limb - 3]
    angle = LEG_ANGLES[frame]
    knee = _out(hip, side, angle, LEG_LENGTH * 0.5)
    ankle = _out(hip, side, angle, LEG_LENGTH)
    toe = (ankle[0] + side * 16, ankle[1] + 4)
    return [
        (lambda c: capsule(c, hip, ankle, 17, 11), fig.bottom),
        (lambda c: capsule(c, knee, ankle, 12, 10), fig.skin),
        (lambda c: capsule(c, ankle, toe, 10, 8), fig.skin),
    ]


def _hair(ctx, centre, tilt, r, hair_style):
    """The hair of the style over the head, turned with it: a cap over the top ("short"), with a
    bun ("bun"), with a tuft standing up ("tuft") or two puffs ("puffs"); or a fringe round the
    back of a bald crown ("bald")."""
    ctx.save()
    ctx.translate(*centre)
    ctx.rotate(tilt)
    if hair_style == "bald":
        for side in (-1, 1):
            ctx.new_sub_path()
            ctx.save()
            ctx.translate(side * r * 0.84, -r * 0.05)
            ctx.rotate(side * 0.2)
            ctx.scale(r * 0.2, r * 0.34)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
        ctx.restore()
        return
    ctx.new_sub_path()
    ctx.arc(0, 0, r + 1, math.pi * 1.05, math.pi * 1.95)
    ctx.curve_to(r * 0.5, -r * 0.45, -r * 0.5, -r * 0.45, -r * 0.99, -r * 0.12)
    ctx.close_path()
    if hair_style == "bun":
        ctx.new_sub_path()
        ctx.arc(0, -r - 8, 12, 0, 2 * math.pi)
    elif hair_style == "tuft":
        ctx.new_sub_path()
        ctx.move_to(-4, -r + 2)
        ctx.curve_to(-2, -r - 12, 8, -r - 14, 12, -r - 8)
        ctx.curve_to(6, -r - 6, 4, -r, 4, -r + 2)
        ctx.close_path()
    elif hair_style == "puffs":
        for side in (-1, 1):
            ctx.new_sub_path()
            ctx.arc(side * r * 0.55, -r * 0.7, r * 0.27, 0, 2 * math.pi)
    ctx.restore()


def _touches(ctx, fig, r):
    """The face's touches, in the turned head's space: a moustache, glasses."""
    if "moustache" in fig.touches:
        for side in (-1, 1):
            ctx.new_path()
            ctx.save()
            ctx.translate(side * 4.5, 8.5)
            ctx.rotate(side * 0.25)
            ctx.scale(6, 2.8)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgb(*fig.hair)
            ctx.fill_preserve()
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(1.2)
            ctx.stroke()
    if "glasses" in fig.touches:
        ctx.set_source_rgb(*GLASSES)
        ctx.set_line_width(2.2)
        for x in (-r * 0.36, r * 0.36):
            ctx.new_path()
            ctx.arc(x, 3, 8, 0, 2 * math.pi)
            ctx.stroke()
        ctx.new_path()
        ctx.move_to(-r * 0.36 + 8, 2)
        ctx.line_to(r * 0.36 - 8, 2)
        ctx.stroke()


def _face(ctx, limb, frame, fig=SHAPE):
    """Closed, calm eyes and a small smile on the head."""
    if limb != 0:
        return
    if fig.child:
        _child_face(ctx, limb, frame, fig)
        return
    tilt = HEAD_TILTS[frame]
    centre = (NECK[0] + math.sin(tilt) * HEAD_REACH, NECK[1] - math.cos(tilt) * HEAD_REACH)
    ctx.save()
    ctx.translate(*centre)
    ctx.rotate(tilt)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.2)
    ctx.set_line_cap(1)
    for x in (-11, 11):
        ctx.new_path()
        ctx.arc(x, 4, 6, 0.2, math.pi - 0.2)
        ctx.stroke()
    ctx.new_path()
    ctx.arc(0, 12, 7, 0.5, math.pi - 0.5)
    ctx.stroke()
    ctx.new_path()
    for x in (-20, 20):
        ellipse(ctx, x, 14, 6, 4)
    ctx.set_source_rgba(1, 0.45, 0.45, 0.35)
    ctx.fill()
    _touches(ctx, fig, HEAD_RADIUS)
    ctx.restore()


def _outlined(ctx, build, colour, line):
    ctx.save()
    ctx.new_path()
    build(ctx)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(line)
    ctx.set_line_join(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(colour, 0.12))
    ctx.fill_preserve()
    ctx.clip()
    ctx.new_path()
    ctx.translate(-line * 0.7, -line * 0.7)
    build(ctx)
    ctx.set_source_rgb(*colour)
    ctx.fill()
    ctx.restore()


def _torso(ctx):
    """The leotard from the shoulders to the hips."""
    ctx.new_sub_path()
    ctx.move_to(100, 120)
    ctx.curve_to(120, 112, 160, 112, 180, 120)
    ctx.curve_to(176, 170, 168, 210, 172, 262)
    ctx.curve_to(150, 270, 130, 270, 108, 262)
    ctx.curve_to(112, 210, 104, 170, 100, 120)
    ctx.close_path()


def _scaled(ctx, scale, draw):
    ctx.save()
    ctx.scale(scale, scale)
    draw()
    ctx.restore()


def _extents(builds, grow):
    """The box, in whole pixels, round the paths with a margin of grow."""
    surface = style.cairo.ImageSurface(style.cairo.FORMAT_ARGB32, 1, 1)
    ctx = style.cairo.Context(surface)
    x0 = y0 = float("inf")
    x1 = y1 = float("-inf")
    for build in builds:
        ctx.new_path()
        build(ctx)
        ctx.set_line_width(2 * grow)
        a, b, c, d = ctx.stroke_extents()
        x0, y0, x1, y1 = min(x0, a), min(y0, b), max(x1, c), max(y1, d)
    return x0, y0, x1, y1


def _box(extents, scale=1.0):
    x0, y0, x1, y1 = (v * scale for v in extents)
    x, y = int(math.floor(x0)), int(math.floor(y0))
    return (x, y, int(math.ceil(x1)) - x, int(math.ceil(y1)) - y)


def _limb_builds(index):
    return [build for frame in range(FRAMES[index]) for build, _ in limb_shapes(index, frame)]


# The outline (3 pixels) on the patient; the highlight's glow (22 pixels) round the guide's limbs.
LIMB_BOXES = [_box(_extents(_limb_builds(i), 3)) for i in range(LIMBS)]
GUIDE_BOXES = [_box(_extents(_limb_builds(i), 12), GUIDE_SCALE) for i in range(LIMBS)]
BODY_BOX = _box(_extents([_torso], 3))
GUIDE_BODY_BOX = _box(_extents([_torso], 3), GUIDE_SCALE)


def _cut(box, draw):
    """draw(ctx, frame) in the figure's space, moved so that the box's corner is the picture's."""
    def cut(ctx, width, height, frame):
        ctx.save()
        ctx.translate(-box[0], -box[1])
        draw(ctx, frame)
        ctx.restore()
    return cut


def _draw_limb(ctx, index, frame, fig=SHAPE):
    for build, colour in limb_shapes(index, frame, fig):
        _outlined(ctx, build, colour, 3.0)
    _face(ctx, index, frame, fig)


def limb(index, look):
    """The look's limb index (0 .. 4) in each of its positions."""
    return _cut(LIMB_BOXES[index], lambda ctx, frame: _draw_limb(ctx, index, frame, FIGURES[look]))


def _draw_body(ctx, fig=SHAPE):
    if fig.child:
        _draw_child_body(ctx, fig)
        return
    _outlined(ctx, _torso, fig.top, 3.0)
    # a light stripe down the top
    ctx.new_path()
    ctx.move_to(CENTRE_X, 124)
    ctx.line_to(CENTRE_X, 262)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(6)
    ctx.stroke()


def body(look):
    """The look's body, in the one body picture's box."""
    return _cut(BODY_BOX, lambda ctx, frame: _draw_body(ctx, FIGURES[look]))


# ---- the child's build ----
# A child does the pose in the same limbs and positions, each drawn in the grown-up's picture (its
# box), so the game only swaps the pictures and their masks. The child keeps the hips and the
# legs' reach, so that it stands on the mat, and has a shorter trunk, a larger head, shorter arms,
# a T-shirt and shorts.
CHILD_NECK = (CENTRE_X, 125)
CHILD_HEAD_RADIUS = 34
CHILD_HEAD_REACH = 40
CHILD_SHOULDERS = ((108, 158), (172, 158))
CHILD_ARM_LENGTH = 56


def _child_head_centre(tilt):
    return (CHILD_NECK[0] + math.sin(tilt) * CHILD_HEAD_REACH, CHILD_NECK[1] - math.cos(tilt) * CHILD_HEAD_REACH)


def child_limb_shapes(limb, frame, fig):
    """The child's limb in one position, as limb_shapes gives the grown-up's."""
    if limb == 0:
        tilt = HEAD_TILTS[frame]
        centre = _child_head_centre(tilt)
        neck = (CHILD_NECK[0] + math.sin(tilt) * 16, CHILD_NECK[1] - math.cos(tilt) * 16)
        return [
            (lambda c: capsule(c, CHILD_NECK, neck, 9, 9), fig.skin),
            (lambda c: (c.new_sub_path(), c.arc(centre[0], centre[1], CHILD_HEAD_RADIUS, 0, 2 * math.pi)), fig.skin),
            (lambda c: _hair(c, centre, tilt, CHILD_HEAD_RADIUS, fig.hair_style), fig.hair),
        ]
    if limb in (1, 2):
        side = -1 if limb == 1 else 1
        shoulder = CHILD_SHOULDERS[limb - 1]
        angle = ARM_ANGLES[frame]
        sleeve = _out(shoulder, side, angle, CHILD_ARM_LENGTH * 0.3)
        hand = _out(shoulder, side, angle, CHILD_ARM_LENGTH)
        return [
            (lambda c: capsule(c, shoulder, hand, 11, 9), fig.skin),
            (lambda c: capsule(c, shoulder, sleeve, 12, 12), fig.top),
            (lambda c: (c.new_sub_path(), c.arc(hand[0], hand[1], 10, 0, 2 * math.pi)), fig.skin),
        ]
    side = -1 if limb == 3 else 1
    hip = HIPS[limb - 3]
    angle = LEG_ANGLES[frame]
    hem = _out(hip, side, angle, LEG_LENGTH * 0.32)
    ankle = _out(hip, side, angle, LEG_LENGTH)
    toe = (ankle[0] + side * 14, ankle[1] + 4)
    return [
        (lambda c: capsule(c, hip, ankle, 12, 10), fig.skin),
        (lambda c: capsule(c, hip, hem, 17, 16), fig.bottom),
        (lambda c: capsule(c, ankle, toe, 9, 8), fig.skin),
    ]


def _child_face(ctx, limb, frame, fig):
    """Round open eyes and a wide smile: the child enjoys the pose."""
    if limb != 0:
        return
    tilt = HEAD_TILTS[frame]
    centre = _child_head_centre(tilt)
    ctx.save()
    ctx.translate(*centre)
    ctx.rotate(tilt)
    for x in (-12, 12):
        ctx.new_path()
        ellipse(ctx, x, 4, 4, 5)
        ctx.set_source_rgb(*OUTLINE)
        ctx.fill()
        ctx.new_path()
        ellipse(ctx, x - 1.2, 2.4, 1.4, 1.4)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.2)
    ctx.set_line_cap(1)
    ctx.new_path()
    ctx.arc(0, 12, 9, 0.35, math.pi - 0.35)
    ctx.stroke()
    ctx.new_path()
    for x in (-21, 21):
        ellipse(ctx, x, 15, 6, 4)
    ctx.set_source_rgba(1, 0.45, 0.45, 0.4)
    ctx.fill()
    _touches(ctx, fig, CHILD_HEAD_RADIUS)
    ctx.restore()


def _child_torso(ctx):
    """The T-shirt from the shoulders to the hips."""
    ctx.new_sub_path()
    ctx.move_to(106, 152)
    ctx.curve_to(124, 144, 156, 144, 174, 152)
    ctx.curve_to(172, 190, 168, 226, 172, 262)
    ctx.curve_to(150, 267, 130, 267, 108, 262)
    ctx.curve_to(112, 226, 108, 190, 106, 152)
    ctx.close_path()


def _draw_child_body(ctx, fig):
    # the neck under the collar, which the head's own neck meets
    _outlined(ctx, lambda c: capsule(c, (CENTRE_X, 122), (CENTRE_X, 152), 9, 9), fig.skin, 3.0)
    _outlined(ctx, _child_torso, fig.top, 3.0)
    # a star on the shirt
    points = []
    for i in range(10):
        radius = 12 if i % 2 == 0 else 5
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((CENTRE_X + radius * math.cos(angle), 200 + radius * math.sin(angle)))
    ctx.new_path()
    style.polygon(ctx, points)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()


def look_limb_builds(index, look):
    """Every part of the look's limb in all its positions."""
    return [build for frame in range(FRAMES[index]) for build, _ in limb_shapes(index, frame, FIGURES[look])]


def _draw_mask(ctx, index, frame, fig):
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.paint()
    ctx.set_source_rgba(1, 1, 1, 1)
    for build, _ in limb_shapes(index, frame, fig):
        ctx.new_path()
        build(ctx)
        ctx.fill()


def limb_mask(index, look):
    """White where the look's limb is in this position, black elsewhere; every channel, alpha too."""
    return _cut(LIMB_BOXES[index], lambda ctx, frame: _draw_mask(ctx, index, frame, FIGURES[look]))


def _guide_shapes(ctx, index, frame, colour, line):
    for build, _ in limb_shapes(index, frame):
        _outlined(ctx, build, colour, line)


def _draw_guide_limb(ctx, index, frame):
    _scaled(ctx, GUIDE_SCALE, lambda: _guide_shapes(ctx, index, frame, GUIDE_TEAL, 4.0))


def guide_limb(index):
    """The guide's limb: the same pose, smaller, in one teal."""
    return _cut(GUIDE_BOXES[index], lambda ctx, frame: _draw_guide_limb(ctx, index, frame))


def _draw_guide_body(ctx):
    _scaled(ctx, GUIDE_SCALE, lambda: _outlined(ctx, _torso, darker(GUIDE_TEAL, 0.1), 4.0))


guide_body = _cut(GUIDE_BODY_BOX, lambda ctx, frame: _draw_guide_body(ctx))


def guide_highlight(index):
    """A warm glow round the guide's limb, the limb itself lit in yellow."""
    return _cut(GUIDE_BOXES[index], lambda ctx, frame: _draw_guide_highlight(ctx, index, frame))


def _draw_guide_highlight(ctx, index, frame):
    def glow():
        for build, _ in limb_shapes(index, frame):
            ctx.new_path()
            build(ctx)
            ctx.set_source_rgba(*HIGHLIGHT, 0.55)
            ctx.set_line_width(22)
            ctx.set_line_join(1)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*lighter(HIGHLIGHT, 0.3), 0.9)
            ctx.fill()
    _scaled(ctx, GUIDE_SCALE, glow)


def ready_button(ctx, width, height, frame):
    """READY's four states (normal, hovered, pressed, disabled) as a rounded green plate; the
    caption is the layout's label."""
    faces = (rgb("#5cbf6a"), lighter(rgb("#5cbf6a"), 0.18), darker(rgb("#5cbf6a"), 0.15), UI["grey"])
    face = faces[frame]
    drop = 0 if frame == 2 else 3
    ctx.new_path()
    rounded_rect(ctx, 3, 3 + drop, width - 6, height - 8, (height - 8) / 2.0)
    ctx.set_source_rgba(*UI["shade"], 0.3)
    ctx.fill()
    top = 2 if frame == 2 else 0
    _outlined(ctx, lambda c: rounded_rect(c, 2, 2 + top, width - 6, height - 9, (height - 9) / 2.0), face, 3.0)
    if frame != 3:
        ctx.new_path()
        rounded_rect(ctx, 14, 6 + top, width - 30, (height - 9) * 0.3, 8)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()


def _popped(ctx, size, frame, draw):
    """The mark grows past its size and settles: the frames of its pop."""
    scale = (0.35, 0.8, 1.15, 1.0)[frame]
    ctx.save()
    ctx.translate(size / 2.0, size / 2.0)
    ctx.scale(scale, scale)
    ctx.translate(-size / 2.0, -size / 2.0)
    ctx.new_path()
    ctx.arc(size / 2.0, size / 2.0, size / 2.0 - 3, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    draw()
    ctx.restore()


def check_mark(ctx, width, height, frame):
    def tick():
        ctx.new_path()
        ctx.move_to(width * 0.26, height * 0.52)
        ctx.line_to(width * 0.44, height * 0.7)
        ctx.line_to(width * 0.76, height * 0.3)
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(10)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*rgb("#5fd16a"))
        ctx.set_line_width(6)
        ctx.stroke()
    _popped(ctx, width, frame, tick)


def cross_mark(ctx, width, height, frame):
    def cross():
        ctx.new_path()
        a, b = width * 0.3, width * 0.7
        ctx.move_to(a, a)
        ctx.line_to(b, b)
        ctx.move_to(b, a)
        ctx.line_to(a, b)
        ctx.set_line_cap(1)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(10)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*UI["coral"])
        ctx.set_line_width(6)
        ctx.stroke()
    _popped(ctx, width, frame, cross)


# The mat under the patient and the easel with the guide's poster, in the panel's space (the panel
# stands at 40, 40 of the window; the figure at 318, 168 and the guide at 622, 186).
MAT = (268, 494, 304, 52)
POSTER = (556, 126, 212, 290)


def decorate_panel(ctx):
    """The mat and the easel drawn onto the minigame's panel."""
    # the easel's legs
    x, y, w, h = POSTER
    ctx.set_line_cap(1)
    for a, b in (((x + 40, y + h - 10), (x + 14, y + h + 70)), ((x + w - 40, y + h - 10), (x + w - 14, y + h + 70))):
        ctx.new_path()
        ctx.move_to(*a)
        ctx.line_to(*b)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(11)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*rgb("#c99a6a"))
        ctx.set_line_width(7)
        ctx.stroke()
    _outlined(ctx, lambda c: rounded_rect(c, x, y, w, h, 14), rgb("#fffaf0"), 3.0)
    ctx.new_path()
    rounded_rect(ctx, x + 12, y + 12, w - 24, h - 24, 10)
    ctx.set_source_rgba(*GUIDE_TEAL, 0.12)
    ctx.fill()
    # the mat, seen from the front
    mx, my, mw, mh = MAT
    _outlined(ctx, lambda c: rounded_rect(c, mx, my, mw, mh, 14), rgb("#f28fae"), 3.0)
    for i in range(1, 6):
        ctx.new_path()
        ctx.move_to(mx + i * mw / 6.0, my + 8)
        ctx.line_to(mx + i * mw / 6.0, my + mh - 8)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(2)
        ctx.stroke()


def help_picture(ctx, width, height, frame):
    """The help page: the guide with a lit arm, the patient's arm stepping round to match it, and
    READY with a tick."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # Everything above the page's words (they start 306 pixels down).
    # the guide, its raised arm lit
    ctx.save()
    ctx.translate(410, 24)
    ctx.scale(GUIDE_HELP_SCALE, GUIDE_HELP_SCALE)
    _draw_guide_highlight(ctx, 1, 2)
    for index in (3, 4):
        _draw_guide_limb(ctx, index, 0)
    _draw_guide_body(ctx)
    for index in (0, 1, 2):
        _draw_guide_limb(ctx, index, (1, 2, 0, 0, 0)[index])
    ctx.restore()
    # the patient, smaller, the arm's old positions faint behind the new one
    px, py = 100, 24
    ctx.save()
    ctx.translate(px, py)
    ctx.scale(PATIENT_HELP_SCALE, PATIENT_HELP_SCALE)
    for index in (3, 4):
        _draw_limb(ctx, index, 0, HELP_FIGURE)
    _draw_body(ctx, HELP_FIGURE)
    _draw_limb(ctx, 0, 1, HELP_FIGURE)
    _draw_limb(ctx, 2, 0, HELP_FIGURE)
    for old, alpha in ((0, 0.25), (1, 0.5)):
        ctx.push_group()
        _draw_limb(ctx, 1, old, HELP_FIGURE)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
    _draw_limb(ctx, 1, 2, HELP_FIGURE)
    ctx.restore()
    # the way round the shoulder
    ctx.new_path()
    ctx.arc(px + SHOULDERS[0][0] * PATIENT_HELP_SCALE, py + SHOULDERS[0][1] * PATIENT_HELP_SCALE,
            118 * PATIENT_HELP_SCALE, math.pi * 0.55, math.pi * 1.2)
    ctx.set_source_rgba(*UI["coral"], 0.8)
    ctx.set_line_width(5)
    ctx.set_dash([10, 8])
    ctx.stroke()
    ctx.set_dash([])
    # READY with its tick, under the guide
    ctx.save()
    ctx.translate(390, 228)
    ready_button(ctx, READY_SIZE[0], READY_SIZE[1], 0)
    ctx.restore()
    ctx.save()
    ctx.translate(548, 227)
    check_mark(ctx, MARK_SIZE, MARK_SIZE, MARK_FRAMES - 1)
    ctx.restore()
