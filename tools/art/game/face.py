"""Heads of the ward's people: head, ears, hair in its styles for the three views (front, back and
right side), and the faces that show how a character feels."""
import math

from style import PALETTE, OUTLINE, capsule, darker, ellipse, lighter, mix


class Mood:
    """How a face looks: eyes, mouth and brows by name, how green the skin turns, and extras."""

    def __init__(self, eyes="open", mouth="smile", brows="calm", tint=0.0, sweat=False, blush=0.45,
                 drool=None, spin=0.0):
        self.eyes, self.mouth, self.brows = eyes, mouth, brows
        self.tint, self.sweat, self.blush = tint, sweat, blush
        # drool: None, or how far a drop has run, 0 … 1; spin: the turn of dizzy eyes in radians
        self.drool, self.spin = drool, spin


def skin_of(look, mood):
    return mix(PALETTE[look.skin], PALETTE["sick_green"], mood.tint)


# ----------------------------------------------------------------------------------------- hair

def _hair_cap(ctx, cx, cy, r, fringe, tufts=0, part=0.0):
    """The hair over the top of a front-facing head, ending in a scalloped fringe at cy + fringe."""
    top = r + 1.8
    ctx.new_sub_path()
    ctx.arc(cx, cy, top, math.pi * 0.93, math.pi * 2.07)
    side_y = cy + fringe + 4
    ctx.line_to(cx + top * 0.98, side_y)
    # scallops across the forehead, right to left, the parting shifting them
    bumps = 4
    left, right = cx - r * 0.95, cx + r * 0.95
    step = (right - left) / bumps
    ctx.line_to(right, cy + fringe)
    for i in range(bumps):
        x0 = right - i * step
        x1 = x0 - step
        dip = 3.5 if (i + (1 if part > 0 else 0)) % 2 == 0 else 2.0
        ctx.curve_to(x0 - step * 0.2, cy + fringe + dip, x1 + step * 0.2, cy + fringe + dip, x1, cy + fringe)
    ctx.line_to(cx - top * 0.98, side_y)
    ctx.close_path()
    for i in range(tufts):
        # small locks standing up from the crown, all leaning the same way
        angle = math.pi * (1.38 + 0.12 * i)
        tx, ty = cx + math.cos(angle) * (top - 1.5), cy + math.sin(angle) * (top - 1.5)
        ctx.new_sub_path()
        ctx.move_to(tx - 3.2, ty + 1.5)
        ctx.curve_to(tx - 2.0, ty - 3.5, tx + 1.5, ty - 5.5, tx + 4.0, ty - 5.0)
        ctx.curve_to(tx + 2.0, ty - 3.0, tx + 2.5, ty - 1.0, tx + 3.2, ty + 1.5)
        ctx.close_path()


def _hair_side(ctx, cx, cy, r, long_hair=False):
    """Hair seen from the right: over the back and top of the head, a fringe at the front."""
    top = r + 1.8
    start = math.radians(75 if long_hair else 138)
    ctx.new_sub_path()
    ctx.arc(cx - 0.5, cy, top, start, math.radians(318))
    ctx.curve_to(cx + r * 0.8, cy - r * 0.45, cx + r * 0.5, cy - r * 0.3, cx + r * 0.28, cy - r * 0.4)
    ctx.curve_to(cx + r * 0.05, cy - r * 0.22, cx - r * 0.08, cy - r * 0.1, cx - r * 0.1, cy + r * 0.12)
    if long_hair:
        ctx.line_to(cx - r * 0.05, cy + r * 0.95)
    else:
        ctx.curve_to(cx - r * 0.3, cy + r * 0.3, cx - r * 0.5, cy + r * 0.55, cx - r * 0.62, cy + r * 0.72)
    ctx.close_path()


def draw_hair_behind(pen, look, view, cx, cy, r):
    """Hair that lies behind the head in this view (long backs, buns, pigtails)."""
    hair = PALETTE[look.hair]
    style = look.hair_style
    if style == "bob" and view == "down":
        pen.part(lambda c: _bob_back(c, cx, cy, r), hair)
    if style == "bob" and view == "right":
        pen.part(lambda c: _bob_back(c, cx - 3, cy, r), hair)
    if style == "bun" and view != "up":
        bx = cx - (r * 0.55 if view == "right" else 0)
        pen.part(lambda c: ellipse(c, bx, cy - r - 1, 7.5, 6.5), hair)
    if style == "pigtails" and view in ("down", "right"):
        for side in ((-1, 1) if view == "down" else (-1,)):
            px = cx + side * (r + 3) if view == "down" else cx - r - 1
            pen.part(lambda c, px=px: ellipse(c, px, cy + 1, 6.5, 8.0), hair)
            pen.part(lambda c, px=px: ellipse(c, px + (3 if view == "right" else -side * 4), cy - 4, 2.8, 2.8),
                     PALETTE["dress_trim"])


def _bob_back(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r + 3.5, math.pi * 0.95, math.pi * 2.05)
    ctx.line_to(cx + r + 4, cy + r * 0.75)
    ctx.curve_to(cx + r, cy + r * 1.05, cx - r, cy + r * 1.05, cx - r - 4, cy + r * 0.75)
    ctx.close_path()


def _bald_fringe(pen, hair, view, cx, cy, r):
    """Only a fringe of hair left around the back and over the ears; the crown shines."""
    if view == "down":
        for side in (-1, 1):
            pen.part(lambda c, side=side: ellipse(c, cx + side * r * 0.9, cy - r * 0.12, 4.2, 7.0, side * 0.25), hair)
    elif view == "up":
        def band(c):
            c.new_sub_path()
            c.arc(cx, cy, r + 1.2, math.radians(-12), math.radians(192))
            c.curve_to(cx - r * 0.6, cy + r * 0.05, cx + r * 0.6, cy + r * 0.05, cx + (r + 1.2) * math.cos(
                math.radians(-12)), cy + (r + 1.2) * math.sin(math.radians(-12)))
            c.close_path()
        pen.part(band, hair)
    else:
        pen.part(lambda c: ellipse(c, cx - r * 0.55, cy + r * 0.05, 7.5, 9.0, 0.3), hair)
    pen.blob(cx - r * 0.25, cy - r * 0.7, 4.0, 2.0, PALETTE["white"], 0.55)


def draw_hair_front(pen, look, view, cx, cy, r):
    """Hair drawn over the head in this view."""
    hair = PALETTE[look.hair]
    style = look.hair_style
    if style == "bald":
        _bald_fringe(pen, hair, view, cx, cy, r)
        return
    if view == "down":
        tufts = 3 if style == "messy" else 0
        fringe = -r * (0.22 if style in ("bob", "pigtails") else 0.35)
        pen.part(lambda c: _hair_cap(c, cx, cy, r, fringe, tufts, part=1 if style == "short" else 0), hair,
                 highlight=lambda c: ellipse(c, cx - r * 0.45, cy - r * 0.72, 4.5, 2.2, -0.4))
    elif view == "up":
        nape = r * (0.95 if style == "bob" else 0.55)
        top = r + (3.5 if style == "bob" else 1.8)
        pen.part(lambda c: _back_hair(c, cx, cy, top, nape), hair,
                 highlight=lambda c: ellipse(c, cx - r * 0.35, cy - r * 0.6, 5.0, 2.5, -0.3))
        if style == "bun":
            pen.part(lambda c: ellipse(c, cx, cy - r * 0.55, 7.5, 6.5), hair)
        if style == "pigtails":
            for side in (-1, 1):
                pen.part(lambda c, side=side: ellipse(c, cx + side * (r + 3), cy + 1, 6.5, 8.0), hair)
                pen.part(lambda c, side=side: ellipse(c, cx + side * (r - 1), cy - 3, 2.8, 2.8),
                         PALETTE["dress_trim"])
    else:
        pen.part(lambda c: _hair_side(c, cx, cy, r, long_hair=style == "bob"), hair,
                 highlight=lambda c: ellipse(c, cx - r * 0.2, cy - r * 0.72, 5.0, 2.2, -0.2))
        if style == "messy":
            pen.part(lambda c: _side_tufts(c, cx, cy, r), hair)


def _back_hair(ctx, cx, cy, top, nape):
    ctx.new_sub_path()
    ctx.arc(cx, cy, top, math.pi * 0.9, math.pi * 2.1)
    ctx.line_to(cx + top * 0.92, cy + nape)
    ctx.curve_to(cx + top * 0.4, cy + nape + 3, cx - top * 0.4, cy + nape + 3, cx - top * 0.92, cy + nape)
    ctx.close_path()


def _side_tufts(ctx, cx, cy, r):
    for angle in (1.3, 1.45):
        tx, ty = cx + math.cos(math.pi * angle) * r, cy + math.sin(math.pi * angle) * r
        ctx.new_sub_path()
        ctx.move_to(tx - 3.2, ty + 1.5)
        ctx.curve_to(tx - 2.0, ty - 3.5, tx + 1.5, ty - 5.5, tx + 4.0, ty - 5.0)
        ctx.curve_to(tx + 2.0, ty - 3.0, tx + 2.5, ty - 1.0, tx + 3.2, ty + 1.5)
        ctx.close_path()


# ----------------------------------------------------------------------------------------- heads

def draw_head(pen, look, mood, view, cx, cy, r):
    """Ears, head, hair, face and headwear, centred at (cx, cy) with radius r."""
    skin = skin_of(look, mood)
    draw_hair_behind(pen, look, view, cx, cy, r)
    if view != "right":
        for side in (-1, 1):
            pen.part(lambda c, side=side: ellipse(c, cx + side * r * 0.98, cy + 2, 3.6, 4.4), skin, shade=False)

    def head(c):
        if view == "right":
            ellipse(c, cx, cy, r * 0.98, r)
            ellipse(c, cx + r * 0.93, cy + 2.5, 3.2, 3.0)
        else:
            ellipse(c, cx, cy, r * 1.03, r)
    pen.part(head, skin, highlight=lambda c: ellipse(c, cx - r * 0.45, cy - r * 0.2, 3.0, 2.0))
    if view == "down":
        draw_face_front(pen, mood, cx, cy, r, look.extras, PALETTE[look.hair])
    elif view == "right":
        draw_face_side(pen, mood, cx, cy, r, look.extras, PALETTE[look.hair])
    draw_hair_front(pen, look, view, cx, cy, r)
    if view == "right":
        pen.part(lambda c: ellipse(c, cx - r * 0.12, cy + 2.5, 3.2, 4.0), skin)
    if "cap" in look.extras:
        draw_nurse_cap(pen, view, cx, cy, r)
    if "glasses" in look.extras and view != "up":
        draw_glasses(pen, view, cx, cy, r)
    if mood.sweat and view != "up":
        sx = cx + r * 0.72 if view == "down" else cx + r * 0.25
        pen.part(lambda c: _drop(c, sx, cy - r * 0.45, 2.6), PALETTE["sweat"], shade=False)


def _drop(ctx, x, y, size):
    ctx.new_sub_path()
    ctx.move_to(x, y - size * 1.9)
    ctx.curve_to(x + size * 0.2, y - size, x + size, y - size * 0.2, x + size, y + size * 0.3)
    ctx.arc(x, y + size * 0.3, size, 0, math.pi)
    ctx.curve_to(x - size, y - size * 0.2, x - size * 0.2, y - size, x, y - size * 1.9)
    ctx.close_path()


def draw_nurse_cap(pen, view, cx, cy, r):
    white = PALETTE["coat_white"]
    if view == "right":
        pen.part(lambda c: _cap_shape(c, cx - 2, cy - r - 1.0, 10, 0.25), white)
        return
    pen.part(lambda c: _cap_shape(c, cx, cy - r - 1.0, 12.5, 0.0), white)
    if view == "down":
        _small_heart(pen, cx, cy - r - 3.2, 3.0)


def _cap_shape(ctx, x, y, half, tilt):
    ctx.new_sub_path()
    ctx.move_to(x - half, y + 4)
    ctx.line_to(x - half * 0.8, y - 5 - tilt * 4)
    ctx.curve_to(x - half * 0.3, y - 8, x + half * 0.3, y - 8, x + half * 0.8, y - 5 + tilt * 4)
    ctx.line_to(x + half, y + 4)
    ctx.curve_to(x + half * 0.4, y + 1.5, x - half * 0.4, y + 1.5, x - half, y + 4)
    ctx.close_path()


def _small_heart(pen, x, y, size):
    def heart(c):
        c.new_sub_path()
        c.move_to(x, y + size)
        c.curve_to(x - size * 1.6, y - size * 0.2, x - size * 0.6, y - size * 1.4, x, y - size * 0.45)
        c.curve_to(x + size * 0.6, y - size * 1.4, x + size * 1.6, y - size * 0.2, x, y + size)
        c.close_path()
    pen.part(heart, PALETTE["heart"], outline=False, shade=False)


def draw_glasses(pen, view, cx, cy, r):
    frame = darker(PALETTE["stethoscope"], 0.3)
    if view == "down":
        for side in (-1, 1):
            pen.ctx.save()
            pen.ctx.new_path()
            ellipse(pen.ctx, cx + side * r * 0.38, cy + 1, 4.6, 4.0)
            pen.ctx.set_source_rgba(1, 1, 1, 0.25)
            pen.ctx.fill_preserve()
            pen.ctx.set_source_rgb(*frame)
            pen.ctx.set_line_width(1.3)
            pen.ctx.stroke()
            pen.ctx.restore()
        pen.line([(cx - r * 0.38 + 4.6, cy + 0.5), (cx + r * 0.38 - 4.6, cy + 0.5)], frame, 1.2)
    else:
        pen.ctx.save()
        pen.ctx.new_path()
        ellipse(pen.ctx, cx + r * 0.6, cy + 0.5, 3.6, 4.0)
        pen.ctx.set_source_rgb(*frame)
        pen.ctx.set_line_width(1.3)
        pen.ctx.stroke()
        pen.ctx.restore()
        pen.line([(cx + r * 0.6 - 3.6, cy), (cx - r * 0.1, cy - 0.5)], frame, 1.2)


# ----------------------------------------------------------------------------------------- faces

def _moustache(pen, hair, x, y, sides):
    for side in sides:
        pen.part(lambda c, side=side: ellipse(c, x + side * 2.6, y, 3.2, 1.7, side * 0.25), hair, shade=False)


def draw_face_front(pen, mood, cx, cy, r, extras=(), hair=None):
    ex, ey = r * 0.38, cy + 0.5
    if mood.blush > 0:
        for side in (-1, 1):
            pen.blob(cx + side * r * 0.62, cy + r * 0.38, 3.6, 2.2, PALETTE["cheek"], mood.blush)
    for side in (-1, 1):
        _eye(pen, mood, cx + side * ex, ey, side, "lashes" in extras)
        _brow(pen, mood, cx + side * ex, ey - 5.5, side)
    _mouth(pen, mood, cx, cy + r * 0.55, 1.0)
    if "wrinkles" in extras:
        line = darker(PALETTE["skin_tan"], 0.35)
        for side in (-1, 1):
            pen.line([(cx + side * (ex + 3.8), ey - 1.2), (cx + side * (ex + 5.6), ey - 2.0)], line, 0.9, 0.7)
            pen.line([(cx + side * (ex + 3.8), ey + 1.2), (cx + side * (ex + 5.6), ey + 2.0)], line, 0.9, 0.7)
        pen.curve((cx - r * 0.32, cy - r * 0.52), (cx, cy - r * 0.6), (cx + r * 0.32, cy - r * 0.52), line, 0.9, 0.6)
    if "moustache" in extras:
        _moustache(pen, hair, cx, cy + r * 0.38, (-1, 1))
    if mood.drool is not None:
        _drool(pen, cx + 3.5, cy + r * 0.52 + 1.5, mood.drool)


def draw_face_side(pen, mood, cx, cy, r, extras=(), hair=None):
    x = cx + r * 0.52
    if mood.blush > 0:
        pen.blob(cx + r * 0.3, cy + r * 0.38, 3.2, 2.0, PALETTE["cheek"], mood.blush)
    _eye(pen, mood, x, cy + 0.5, 1, "lashes" in extras)
    _brow(pen, mood, x, cy - 5, 1)
    _mouth(pen, mood, cx + r * 0.62, cy + r * 0.58, 0.6)
    if "wrinkles" in extras:
        line = darker(PALETTE["skin_tan"], 0.35)
        pen.line([(x - 3.8, cy - 0.6), (x - 5.6, cy - 1.4)], line, 0.9, 0.7)
        pen.line([(x - 3.8, cy + 1.8), (x - 5.6, cy + 2.6)], line, 0.9, 0.7)
    if "moustache" in extras:
        _moustache(pen, hair, cx + r * 0.72, cy + r * 0.4, (1,))
    if mood.drool is not None:
        _drool(pen, cx + r * 0.75, cy + r * 0.55 + 1, mood.drool)


def _eye(pen, mood, x, y, side, lashes=False):
    eye = PALETTE["eye"]
    kind = mood.eyes
    if lashes and kind in ("open", "wide"):
        pen.line([(x + side * 1.8, y - 2.4), (x + side * 3.6, y - 3.6)], eye, 1.1)
    if kind == "open":
        pen.blob(x, y, 2.3, 3.1, eye)
        pen.dot(x - 0.7, y - 1.2, 0.9, PALETTE["white"])
    elif kind == "wide":
        pen.blob(x, y, 2.6, 3.5, eye)
        pen.dot(x - 0.8, y - 1.4, 1.1, PALETTE["white"])
    elif kind == "happy":
        pen.curve((x - 2.6, y + 1), (x, y - 3.2), (x + 2.6, y + 1), eye, 1.7)
    elif kind == "tired":
        pen.blob(x, y + 0.8, 2.2, 2.2, eye)
        pen.line([(x - 3, y - 0.6), (x + 3, y - 0.6 + side * 0.0)], skin_line(mood), 2.4)
        pen.line([(x - 3, y - 0.4), (x + 3, y - 0.4)], OUTLINE, 1.2)
        pen.curve((x - 2.2, y + 3.8), (x, y + 4.8), (x + 2.2, y + 3.8), darker(PALETTE["sick_green"], 0.3), 1.0, 0.6)
    elif kind == "closed":
        pen.curve((x - 2.6, y), (x, y + 2.4), (x + 2.6, y), eye, 1.6)
    elif kind == "dizzy":
        ctx = pen.ctx
        ctx.save()
        ctx.new_path()
        for i in range(26):
            t = i / 25.0
            angle = mood.spin + side * t * math.pi * 3.2
            radius = 0.4 + 2.9 * t
            point = (x + math.cos(angle) * radius, y + math.sin(angle) * radius)
            ctx.line_to(*point) if i else ctx.move_to(*point)
        ctx.set_source_rgb(*eye)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ctx.restore()


def skin_line(mood):
    # The lid drawn over a tired eye takes the face's own colour.
    return mix(PALETTE["skin_peach"], PALETTE["sick_green"], mood.tint)


def _brow(pen, mood, x, y, side):
    colour = darker(PALETTE["eye"], 0.0)
    if mood.brows == "calm":
        pen.curve((x - 2.4, y + 0.4), (x, y - 1.0), (x + 2.4, y + 0.4), colour, 1.2, 0.75)
    elif mood.brows == "worried":
        # inner ends raised: the inner end lies toward the face's middle
        inner = -side
        pen.line([(x + inner * 2.4, y - 1.6), (x - inner * 2.6, y + 0.8)], colour, 1.3, 0.85)
    elif mood.brows == "raised":
        pen.curve((x - 2.5, y - 0.6), (x, y - 2.6), (x + 2.5, y - 0.6), colour, 1.2, 0.8)


def _mouth(pen, mood, x, y, width):
    kind = mood.mouth
    w = 4.2 * width
    mouth = PALETTE["mouth"]
    if kind == "smile":
        pen.curve((x - w, y - 0.8), (x, y + 3.0), (x + w, y - 0.8), OUTLINE, 1.5)
    elif kind == "small":
        pen.curve((x - w * 0.6, y), (x, y + 1.6), (x + w * 0.6, y), OUTLINE, 1.4)
    elif kind == "grin":
        def grin(c):
            c.new_sub_path()
            c.move_to(x - w * 1.15, y - 1.5)
            c.curve_to(x - w * 0.6, y + 5.5, x + w * 0.6, y + 5.5, x + w * 1.15, y - 1.5)
            c.close_path()
        pen.part(grin, mouth, shade=False)
        pen.blob(x, y + 2.2, w * 0.5, 1.2, PALETTE["tongue"])
    elif kind == "frown":
        pen.curve((x - w * 0.8, y + 1.2), (x, y - 1.6), (x + w * 0.8, y + 1.2), OUTLINE, 1.5)
    elif kind == "wavy":
        pen.line([(x - w, y + 1), (x - w / 2, y - 0.6), (x, y + 1), (x + w / 2, y - 0.6), (x + w, y + 1)],
                 OUTLINE, 1.3)
    elif kind == "open":
        pen.part(lambda c: ellipse(c, x, y + 1, w * 0.55, 2.6), mouth, shade=False)
    elif kind == "cheer":
        def cheer(c):
            c.new_sub_path()
            c.move_to(x - w, y - 1.0)
            c.curve_to(x - w * 0.5, y + 6, x + w * 0.5, y + 6, x + w, y - 1.0)
            c.close_path()
        pen.part(cheer, mouth, shade=False)
        pen.blob(x, y + 2.8, w * 0.45, 1.2, PALETTE["tongue"])


def _drool(pen, x, y, progress):
    """A drop that runs from the mouth's corner and grows: progress 0 … 1."""
    length = 2.0 + 9.0 * progress
    radius = 1.2 + 1.4 * progress
    drool = PALETTE["drool"]

    def string(c):
        capsule(c, (x, y), (x + 0.6, y + length), 0.8, radius)
    pen.ctx.push_group()
    pen.part(string, drool, shade=False)
    pen.ctx.pop_group_to_source()
    pen.ctx.paint_with_alpha(0.85)
    pen.dot(x + 0.1, y + length - radius * 0.3, radius * 0.45, lighter(drool, 0.8))
