"""The bandage game's pictures, drawn for make_minigames.py: the patient's knee for each skin colour
and gender, the scratches, the bandage pieces and their drag shadows, the trays the pieces lie on
and the help page's picture.

Pieces, scratches and shadows share one frame order, the shapes of a chain element:
0 start cap, 1 end cap, 2 corner turning clockwise, 3 corner turning counter-clockwise, 4 straight.
Unturned, a chain runs upwards: the start cap leaves through the top edge, the end cap and both
corners come in through the bottom edge; a clockwise corner leaves through the right edge, a
counter-clockwise one through the left. The game turns each by quarter turns. Neighbouring cells
overlap by two pixels (the cell is the frame less two), so pieces and scratches join up.
"""
import math

import style
from style import OUTLINE, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

PIECE_SIZE = 62
SHAPES = ("start", "end", "clockwise", "counterclockwise", "straight")
KNEE_SIZE = (400, 430)
TRAY_SIZE = 116
GENDERS = ("male", "female")
# The skin colours a patient's profile names ("dark" is the one some minigames look for), and the
# palette's tone of each.
SKINS = {"light": "skin_light", "peach": "skin_peach", "tan": "skin_tan", "brown": "skin_brown",
         "dark": "skin_deep"}

# The bandage's fabric: a plain beige strip for men, a pink one with hearts for women.
FABRIC = {"male": rgb("#e9c7a0"), "female": rgb("#f6a9be")}
PAD = rgb("#fbf6ee")
SCRATCH = rgb("#c8343e")
# Shorts for men and a skirt's hem for women, over the top of the thigh.
HEM = {"male": rgb("#4f86c8"), "female": rgb("#b79ad6")}
# The knees of the ward's children: their skin colours are theirs alone (script/ward/patients.lua:
# the boys' peach, the girls' dark), so these two knees are drawn as a child's, in a child's
# bright shorts or spotted skirt, with a striped sock at the bottom.
CHILD_KNEES = {("peach", "male"), ("dark", "female")}
CHILD_HEM = {"male": rgb("#f39a3a"), "female": rgb("#f27fa6")}
SOCK = (rgb("#ffffff"), rgb("#5cb8e6"))


def shape_path(ctx, shape, size, width):
    """The centre line of a shape in its unturned form, as a stroke of the given width."""
    c = size / 2.0
    ctx.new_path()
    if shape == "start":
        ctx.move_to(c, c)
        ctx.line_to(c, -2)
    elif shape == "end":
        ctx.move_to(c, size + 2)
        ctx.line_to(c, c)
    elif shape == "straight":
        ctx.move_to(c, size + 2)
        ctx.line_to(c, -2)
    else:
        # A quarter circle round the corner the chain turns toward.
        side = 1 if shape == "clockwise" else -1
        corner_x = size if side > 0 else 0
        ctx.move_to(c, size + 2)
        ctx.line_to(c, size)
        if side > 0:
            ctx.arc(corner_x, size, c, math.pi, 1.5 * math.pi)
        else:
            ctx.arc_negative(corner_x, size, c, 0, -0.5 * math.pi)
        ctx.line_to(corner_x + 2 * side, c)
    ctx.set_line_width(width)


def stroke_shape(ctx, shape, size, width, rgba):
    """Strokes the shape's line; a cap ends round at the cell's centre and runs flat out of the
    cell's edge, where it meets its neighbour."""
    ctx.save()
    shape_path(ctx, shape, size, width)
    ctx.set_line_cap(0)
    ctx.set_line_join(1)
    ctx.set_source_rgba(*rgba)
    ctx.stroke()
    if shape in ("start", "end"):
        ctx.new_path()
        ctx.arc(size / 2.0, size / 2.0, width / 2.0, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()


def piece(ctx, size, frame, gender):
    """A strip of bandage along the shape: fabric with holes, a cream pad in its middle."""
    shape = SHAPES[frame]
    fabric = FABRIC[gender]
    width = 34
    for stroke_width, colour in ((width + 3, OUTLINE), (width, darker(fabric, 0.12)), (width - 6, fabric)):
        stroke_shape(ctx, shape, size, stroke_width, (*colour, 1.0))
    # The pad stops short of a cap's round end.
    ctx.save()
    if shape in ("start", "end"):
        c = size / 2.0
        ctx.rectangle(0, 0, size, c - 4) if shape == "start" else ctx.rectangle(0, c + 4, size, size)
        ctx.clip()
    for stroke_width, colour in ((14, darker(PAD, 0.08)), (11, PAD)):
        ctx.save()
        shape_path(ctx, shape, size, stroke_width)
        ctx.set_line_join(1)
        ctx.set_source_rgb(*colour)
        ctx.stroke()
        ctx.restore()
    ctx.restore()
    # Little breathing holes (men) or hearts (women) along the fabric's edges.
    ctx.save()
    shape_path(ctx, shape, size, width)
    path = ctx.copy_path_flat()
    ctx.new_path()
    points = [(p[1][0], p[1][1]) for p in path if p[0] in (0, 1)]
    marks = _points_along(points, 9.0)
    for (x, y), (nx, ny) in marks:
        for side in (-1, 1):
            px, py = x + nx * side * 11, y + ny * side * 11
            if gender == "female":
                _tiny_heart(ctx, px, py, 4.2)
            else:
                ctx.new_path()
                ctx.arc(px, py, 1.3, 0, 2 * math.pi)
                ctx.set_source_rgba(*darker(fabric, 0.35), 0.8)
                ctx.fill()
    ctx.restore()


def _tiny_heart(ctx, x, y, width):
    s = width / 2.0
    ctx.new_path()
    ctx.move_to(x, y + 0.9 * s)
    ctx.curve_to(x - s, y + 0.2 * s, x - s, y - 0.9 * s, x, y - 0.4 * s)
    ctx.curve_to(x + s, y - 0.9 * s, x + s, y + 0.2 * s, x, y + 0.9 * s)
    ctx.set_source_rgba(*style.PALETTE["heart"], 0.75)
    ctx.fill()


def _points_along(points, step):
    """Evenly spaced points along a polyline, each with its unit normal."""
    found = []
    carried = step / 2.0
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        dx, dy = (x1 - x0) / length, (y1 - y0) / length
        at = carried
        while at < length:
            found.append(((x0 + dx * at, y0 + dy * at), (-dy, dx)))
            at += step
        carried = at - length
    return found


def scratch(ctx, size, frame, gender):
    """A red graze along the shape: a soft pink rim and a rough dark-red line in it."""
    shape = SHAPES[frame]
    # The graze is see-through: each frame paints only its half of the two pixels it shares with
    # its neighbour, so the joins show no darker seam.
    ctx.save()
    ctx.rectangle(1, 1, size - 2, size - 2)
    ctx.clip()
    for stroke_width, colour, alpha in ((20, rgb("#f08a8a"), 0.45), (9, SCRATCH, 0.85), (3, darker(SCRATCH, 0.4),
                                                                                        0.9)):
        stroke_shape(ctx, shape, size, stroke_width, (*colour, alpha))
    # Small nicks beside the line make it read as a graze, not a painted stripe.
    ctx.save()
    shape_path(ctx, shape, size, 1)
    points = [(p[1][0], p[1][1]) for p in ctx.copy_path_flat() if p[0] in (0, 1)]
    ctx.new_path()
    for i, ((x, y), (nx, ny)) in enumerate(_points_along(points, 7.0)):
        side = 1 if i % 2 else -1
        ctx.move_to(x + nx * side * 3, y + ny * side * 3)
        ctx.line_to(x + nx * side * 7 - ny * 2, y + ny * side * 7 + nx * 2)
    ctx.set_source_rgba(*SCRATCH, 0.7)
    ctx.set_line_width(1.4)
    ctx.set_line_cap(1)
    ctx.stroke()
    ctx.restore()
    ctx.restore()
    del gender


def shadow(ctx, size, frame, gender):
    """The dark soft form of a piece, drawn under it while it is carried: the piece's strip,
    blurred, fading out before the frame's edges, so that a lone piece in the hand casts a soft
    oblong and not the square of its frame."""
    shape = SHAPES[frame]
    c = size / 2.0
    ctx.save()
    ctx.push_group()
    # Dark enough to show on the darkest skin; each layer is laid whole, so a cap's disc and its
    # strip do not darken where they overlap.
    for stroke_width, alpha in ((34, 0.14), (28, 0.18), (22, 0.22)):
        ctx.push_group()
        stroke_shape(ctx, shape, size, stroke_width, (*UI["shade"], 1.0))
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
    strip = ctx.pop_group()
    fade = style.cairo.RadialGradient(c, c, 0, c, c, c)
    fade.add_color_stop_rgba(0, 0, 0, 0, 1)
    fade.add_color_stop_rgba(0.55, 0, 0, 0, 1)
    fade.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.set_source(strip)
    ctx.mask(fade)
    ctx.restore()
    del gender


def knee(skin, gender):
    """A bent knee seen from the front, filling the picture: the thigh comes from the top under the
    hem of the shorts or skirt, the shin leaves at the bottom; the chain's grid lies on the skin."""
    def draw(ctx, width, height, frame):
        tone = style.PALETTE[SKINS[skin]]
        pen = style.Pen(ctx)

        def leg(c):
            c.move_to(22, -4)
            c.curve_to(14, 120, 20, 190, 44, 250)
            c.curve_to(58, 300, 66, 360, 78, height + 4)
            c.line_to(322, height + 4)
            c.curve_to(334, 360, 342, 300, 356, 250)
            c.curve_to(380, 190, 386, 120, 378, -4)
            c.close_path()

        ctx.save()
        style.soft_shadow(ctx, width / 2.0 + 6, 236, 190, 150, alpha=0.18)
        ctx.restore()
        pen.part(leg, tone, shift=(-5, -3))
        # The knee cap: a soft lit dome with a crease under it.
        ctx.save()
        ctx.new_path()
        ellipse(ctx, 196, 212, 78, 64)
        ctx.set_source_rgba(*lighter(tone, 0.25), 0.55)
        ctx.fill()
        ctx.restore()
        pen.curve((140, 280), (200, 300), (262, 280), colour=darker(tone, 0.35), width=2.2, alpha=0.6)
        pen.curve((120, 150), (200, 130), (280, 150), colour=darker(tone, 0.3), width=1.6, alpha=0.35)
        child = (skin, gender) in CHILD_KNEES
        if child:
            # a striped sock round the shin, where it leaves the picture
            def sock(c):
                c.move_to(70, height - 36)
                c.curve_to(150, height - 30, 250, height - 30, 330, height - 36)
                c.line_to(326, height + 4)
                c.line_to(74, height + 4)
                c.close_path()
            pen.part(sock, SOCK[0])
            ctx.save()
            ctx.new_path()
            sock(ctx)
            ctx.clip()
            for y in range(height - 30, height + 4, 12):
                ctx.rectangle(60, y, 280, 6)
            ctx.set_source_rgb(*SOCK[1])
            ctx.fill()
            ctx.restore()
        # The hem over the thigh's top.
        hem = CHILD_HEM[gender] if child else HEM[gender]

        def cloth(c):
            c.move_to(10, -4)
            c.line_to(390, -4)
            if gender == "female":
                # a skirt's scalloped hem
                c.line_to(390, 10)
                for i in range(8):
                    x1 = 390 - (i + 1) * 47.5
                    c.curve_to(390 - i * 47.5 - 12, 22, x1 + 12, 22, x1, 10)
            else:
                c.line_to(392, 14)
                c.curve_to(300, 20, 100, 20, 8, 14)
            c.close_path()

        pen.part(cloth, hem)
        if child:
            # white spots on the girl's skirt, a white side stripe on the boy's shorts
            ctx.save()
            ctx.new_path()
            cloth(ctx)
            ctx.clip()
            ctx.new_path()
            if gender == "female":
                for i in range(9):
                    ellipse(ctx, 24 + i * 44, 4 + (i % 2) * 6, 4, 4)
            else:
                ctx.rectangle(20, -4, 10, 30)
                ctx.rectangle(370, -4, 10, 30)
            ctx.set_source_rgba(1, 1, 1, 0.85)
            ctx.fill()
            ctx.restore()
    return draw


def tray(ctx, size, frame):
    """A steel kidney dish: where each pile of pieces lies."""
    c = size / 2.0

    def dish(k):
        ellipse(k, c, c + 2, c - 6, c - 14)

    style.soft_shadow(ctx, c + 3, c + 12, c - 6, c - 22, alpha=0.3)
    style.Pen(ctx).part(dish, rgb("#c9d3de"))
    ctx.save()
    ctx.new_path()
    ellipse(ctx, c, c + 4, c - 16, c - 24)
    ctx.set_source_rgb(*rgb("#aeb9c6"))
    ctx.fill()
    ctx.new_path()
    ellipse(ctx, c - 14, c - 8, c - 40, 5, -0.1)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()
    ctx.restore()


def help_picture(ctx, width, height, frame):
    """The help page: a pile on its tray, a piece carried over the knee, turned to match its
    scratch, and a laid piece with a tick."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # a patch of skin with the chain's scratches
    tone = style.PALETTE["skin_peach"]
    style.Pen(ctx).part(lambda c: rounded_rect(c, 250, 40, 320, 220, 40), tone)
    size = PIECE_SIZE

    def at(x, y, angle, draw, frame_no):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(angle)
        ctx.translate(-size / 2.0, -size / 2.0)
        draw(ctx, size, frame_no, "male")
        ctx.restore()

    # start cap going right, straight, end cap: a row of three cells
    at(330, 150, math.pi / 2, scratch, 0)
    at(390, 150, math.pi / 2, scratch, 4)
    at(450, 150, math.pi / 2, scratch, 1)
    at(330, 150, math.pi / 2, piece, 0)
    # the tray with its pile
    ctx.save()
    ctx.translate(60, 140)
    tray(ctx, TRAY_SIZE, 0)
    ctx.restore()
    at(118, 196, 0.05, piece, 1)
    at(122, 192, math.pi / 2 + 0.04, piece, 4)
    # the carried piece, its shadow and the way it goes
    at(402, 162, math.pi / 2, shadow, 4)
    at(390, 150, math.pi / 2, piece, 4)
    ctx.save()
    ctx.new_path()
    ctx.move_to(150, 150)
    ctx.curve_to(200, 60, 300, 70, 360, 118)
    ctx.set_source_rgba(*UI["band_dark"], 0.9)
    ctx.set_line_width(5)
    ctx.set_dash([10, 8])
    ctx.set_line_cap(1)
    ctx.stroke()
    ctx.set_dash([])
    ctx.new_path()
    ctx.move_to(372, 128)
    ctx.line_to(346, 122)
    ctx.line_to(362, 100)
    ctx.close_path()
    ctx.set_source_rgb(*UI["band_dark"])
    ctx.fill()
    ctx.restore()
    # a turning arrow at the carried piece
    ctx.save()
    ctx.new_path()
    ctx.arc(390, 150, 44, -2.4, -0.9)
    ctx.set_source_rgb(*UI["coral"])
    ctx.set_line_width(4)
    ctx.set_line_cap(1)
    ctx.stroke()
    ctx.restore()
    # the tick beside the laid piece
    ctx.save()
    ctx.new_path()
    ctx.move_to(300, 98)
    ctx.line_to(314, 112)
    ctx.line_to(340, 80)
    ctx.set_source_rgb(*rgb("#4caf50"))
    ctx.set_line_width(7)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.stroke()
    ctx.restore()
