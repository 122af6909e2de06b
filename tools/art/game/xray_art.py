"""The X-ray puzzle's pictures, drawn for make_minigames.py: for each version (a hand, a forearm and
a lower leg, each with a broken bone) the panel with the light box (the film's place glowing, the
picture's ghost faint on it, the slots marked) and the tray the loose pieces are scattered on; the
film cut into COLS x ROWS square pieces, each with two frames (0: loose, a card with a bright rim;
1: in place, flush with its neighbours); the scatter mask (white where a loose piece's centre may
lie, in the play field's columns and the panel's rows); and the help page's picture.

The places are in the window's pixels (the play field lies at the window's corner, the panel at
PANEL_AT); script/minigames/xray.lua repeats FILM_AT, COLS, ROWS and PIECE, which the tests hold
to these.
"""
import math

import style
from style import OUTLINE, capsule, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

PANEL_AT = (40, 40)
PIECE = 88
COLS, ROWS = 3, 4
FILM_SIZE = (COLS * PIECE, ROWS * PIECE)
FILM_AT = (326, 128)
# The light box around the film, and the tray: a column right of it and a strip under both.
BOX_MARGIN = 16
TRAY_COLUMN = (624, 236, 212, 420)
TRAY_STRIP = (300, 524, 536, 132)
MASK_SIZE = (840, 624)
VERSIONS = ("HAND", "ARM", "LEG")

FILM_DARK = rgb("#0e1a2b")
FILM_MID = rgb("#1f3552")
BONE = rgb("#e9f3ff")
BONE_EDGE = rgb("#a9c8ea")
FRAME = rgb("#c9d3dc")
TRAY = rgb("#dcefe9")


# ---- the bones of each picture, in the film's pixels ----

def _bone(ctx, a, b, width, knob=1.35):
    """A long bone from a to b: a shaft with rounded, wider ends."""
    capsule(ctx, a, b, width / 2.0)
    for end in (a, b):
        ctx.new_sub_path()
        ctx.arc(end[0], end[1], width / 2.0 * knob, 0, 2 * math.pi)


def _hand_bones():
    """(build, marrow) pairs, and the break: (a, b) of the cracked bone's gap line."""
    bones = []
    # forearm ends and the wrist
    bones.append(lambda c: _bone(c, (104, 380), (110, 300), 26))
    bones.append(lambda c: _bone(c, (168, 380), (160, 302), 22))
    for x, y, r in ((102, 272, 13), (128, 266, 12), (154, 268, 12), (176, 276, 11), (114, 244, 11),
                    (140, 240, 12), (164, 246, 11)):
        bones.append(lambda c, x=x, y=y, r=r: (c.new_sub_path(), c.arc(x, y, r, 0, 2 * math.pi)))
    # metacarpals and fingers, fanning out
    fingers = [((88, 236), -0.62, (58, 34, 26)), ((116, 222), -0.16, (84, 46, 30, 22)),
               ((140, 218), 0.0, (90, 52, 32, 22)), ((162, 222), 0.15, (86, 48, 30, 22)),
               ((182, 232), 0.32, (76, 40, 26, 20))]
    for start, angle, lengths in fingers:
        x, y = start
        for i, length in enumerate(lengths):
            nx, ny = x + math.sin(angle) * length, y - math.cos(angle) * length
            width = 16 - i * 2.5
            bones.append(lambda c, a=(x, y), b=(nx, ny), w=width: _bone(c, a, b, w, 1.25))
            x, y = nx + math.sin(angle) * 8, ny - math.cos(angle) * 8
    return bones, ((129, 172), (150, 166))


def _arm_bones():
    bones = [lambda c: _bone(c, (120, -30), (132, 96), 40, 1.2),
             lambda c: (c.new_sub_path(), ellipse(c, 132, 112, 40, 24)),
             lambda c: _bone(c, (112, 140), (96, 356), 22),
             lambda c: _bone(c, (154, 136), (170, 358), 20)]
    for x, y, r in ((100, 378, 14), (130, 384, 13), (160, 382, 13)):
        bones.append(lambda c, x=x, y=y, r=r: (c.new_sub_path(), c.arc(x, y, r, 0, 2 * math.pi)))
    return bones, ((90, 240), (116, 248))


def _leg_bones():
    bones = [lambda c: _bone(c, (124, -40), (130, 70), 46, 1.15),
             lambda c: (c.new_sub_path(), ellipse(c, 130, 86, 52, 24)),
             lambda c: (c.new_sub_path(), ellipse(c, 96, 66, 18, 22)),
             lambda c: _bone(c, (128, 116), (124, 330), 32, 1.3),
             lambda c: _bone(c, (178, 120), (176, 326), 12, 1.6),
             lambda c: (c.new_sub_path(), ellipse(c, 138, 356, 42, 18))]
    for x, y, r in ((112, 386, 14), (150, 388, 15)):
        bones.append(lambda c, x=x, y=y, r=r: (c.new_sub_path(), c.arc(x, y, r, 0, 2 * math.pi)))
    return bones, ((108, 214), (146, 226))


BONES = {"HAND": _hand_bones, "ARM": _arm_bones, "LEG": _leg_bones}


def film(ctx, version, ghost=False):
    """The whole X-ray picture of the version, FILM_SIZE at the origin; a ghost draws only the bones,
    faint, for the light box."""
    width, height = FILM_SIZE
    if not ghost:
        gradient = style.cairo.RadialGradient(width * 0.5, height * 0.45, 20, width * 0.5, height * 0.5, height * 0.7)
        gradient.add_color_stop_rgb(0, *FILM_MID)
        gradient.add_color_stop_rgb(1, *FILM_DARK)
        ctx.rectangle(0, 0, width, height)
        ctx.set_source(gradient)
        ctx.fill()
    bones, crack = BONES[version]()
    # the soft tissue: a faint haze over the bones' area
    if not ghost:
        ctx.save()
        for build in bones:
            ctx.new_path()
            build(ctx)
            ctx.set_source_rgba(0.55, 0.7, 0.9, 0.05)
            ctx.set_line_width(30)
            ctx.set_line_join(1)
            ctx.set_line_cap(1)
            ctx.stroke()
        ctx.restore()
    for build in bones:
        ctx.new_path()
        build(ctx)
        if ghost:
            ctx.set_source_rgba(1, 1, 1, 0.22)
            ctx.fill()
            continue
        ctx.set_source_rgba(*BONE_EDGE, 0.35)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*BONE, 0.88)
        ctx.fill()
    for build in bones:
        if ghost:
            break
        # the darker marrow along each bone
        ctx.save()
        ctx.new_path()
        build(ctx)
        ctx.clip()
        ctx.new_path()
        build(ctx)
        ctx.set_source_rgba(*BONE_EDGE, 0.45)
        ctx.set_line_width(10)
        ctx.stroke()
        ctx.restore()
    if ghost:
        return
    # the break: a dark jagged gap with a red ring around it
    (ax, ay), (bx, by) = crack
    ctx.new_path()
    steps = 6
    for i in range(steps + 1):
        t = i / float(steps)
        x = ax + (bx - ax) * t
        y = ay + (by - ay) * t + (4 if i % 2 else -4)
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.set_source_rgb(*FILM_DARK)
    ctx.set_line_width(5)
    ctx.stroke()
    cx, cy = (ax + bx) / 2.0, (ay + by) / 2.0
    ctx.new_path()
    ellipse(ctx, cx, cy, 36, 26)
    ctx.set_source_rgba(*rgb("#ff6b5e"), 0.85)
    ctx.set_line_width(3.5)
    ctx.set_dash([8, 5])
    ctx.stroke()
    ctx.set_dash([])
    # the film's corner mark
    ctx.new_path()
    ctx.select_font_face("DejaVu Sans", 0, 1)
    ctx.set_font_size(15)
    ctx.move_to(10, height - 12)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.show_text("R")


def piece(version, index):
    """Piece index (row by row) of the version's film: frame 0 loose, frame 1 in place."""
    col, row = index % COLS, index // COLS

    def draw(ctx, width, height, frame):
        # Only the piece's own square of the film: the help page draws pieces on a larger sheet.
        ctx.save()
        ctx.new_path()
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        ctx.translate(-col * PIECE, -row * PIECE)
        film(ctx, version)
        ctx.restore()
        if frame == 1:
            # a hairline where pieces meet, so the picture reads as put together
            ctx.new_path()
            ctx.rectangle(0.5, 0.5, width - 1, height - 1)
            ctx.set_source_rgba(0, 0, 0, 0.25)
            ctx.set_line_width(1)
            ctx.stroke()
            return
        ctx.new_path()
        rounded_rect(ctx, 1.5, 1.5, width - 3, height - 3, 5)
        ctx.set_source_rgba(*OUTLINE, 1)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.new_path()
        rounded_rect(ctx, 4, 4, width - 8, height - 8, 3)
        ctx.set_source_rgba(1, 1, 1, 0.75)
        ctx.set_line_width(2)
        ctx.stroke()
        # a gloss over the top left
        gloss = style.cairo.LinearGradient(0, 0, width * 0.6, height * 0.6)
        gloss.add_color_stop_rgba(0, 1, 1, 1, 0.22)
        gloss.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.new_path()
        ctx.rectangle(4, 4, width - 8, height - 8)
        ctx.set_source(gloss)
        ctx.fill()
    return draw


def _in_tray(x, y):
    """Whether a point of the window lies on the tray."""
    for tx, ty, tw, th in (TRAY_COLUMN, TRAY_STRIP):
        if tx <= x < tx + tw and ty <= y < ty + th:
            return True
    return False


def scatter_mask(ctx, width, height, frame):
    """White where a loose piece's centre may lie, so that the whole piece stays on the tray: the
    mask's columns are the window's, its rows start at the panel's top."""
    half = PIECE / 2.0
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    ctx.set_source_rgb(1, 1, 1)
    for tx, ty, tw, th in (TRAY_COLUMN, TRAY_STRIP):
        ctx.rectangle(tx + half + 2, ty + half + 2 - PANEL_AT[1], tw - PIECE - 4, th - PIECE - 4)
    ctx.fill()


def _tray_path(ctx, inset):
    """The L-shaped outline of the column and the strip together, inset by the pixels given."""
    cx, cy, cw, _ = TRAY_COLUMN
    sx, sy, sw, sh = TRAY_STRIP
    r = 18 - inset / 2.0
    left, top, right, bottom = cx + inset, cy + inset, cx + cw - inset, sy + sh - inset
    strip_left, strip_top = sx + inset, sy + inset
    ctx.new_path()
    ctx.move_to(left + r, top)
    ctx.line_to(right - r, top)
    ctx.arc(right - r, top + r, r, -math.pi / 2, 0)
    ctx.line_to(right, bottom - r)
    ctx.arc(right - r, bottom - r, r, 0, math.pi / 2)
    ctx.line_to(strip_left + r, bottom)
    ctx.arc(strip_left + r, bottom - r, r, math.pi / 2, math.pi)
    ctx.line_to(strip_left, strip_top + r)
    ctx.arc(strip_left + r, strip_top + r, r, math.pi, math.pi * 1.5)
    ctx.line_to(left - r, strip_top)
    ctx.arc_negative(left - r, strip_top - r, r, math.pi / 2, 0)
    ctx.line_to(left, top + r)
    ctx.arc(left + r, top + r, r, math.pi, math.pi * 1.5)
    ctx.close_path()


def _tray(ctx, x0, y0):
    """The tray in the panel's space (the panel's corner at x0, y0 of the window)."""
    ctx.save()
    ctx.translate(-x0, -y0)
    ctx.save()
    ctx.translate(3, 4)
    _tray_path(ctx, 0)
    ctx.set_source_rgba(*UI["shade"], 0.18)
    ctx.fill()
    ctx.restore()
    _tray_path(ctx, 0)
    ctx.set_source_rgb(*TRAY)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # a dashed seam inside the edge
    _tray_path(ctx, 10)
    ctx.set_source_rgba(*darker(TRAY, 0.25), 0.8)
    ctx.set_line_width(2)
    ctx.set_dash([7, 6])
    ctx.stroke()
    ctx.set_dash([])
    ctx.restore()


def _light_box(ctx, x0, y0, version):
    """The light box with the film's place in the panel's space."""
    fx, fy = FILM_AT[0] - x0, FILM_AT[1] - y0
    fw, fh = FILM_SIZE
    m = BOX_MARGIN
    ctx.new_path()
    rounded_rect(ctx, fx - m + 4, fy - m + 6, fw + 2 * m, fh + 2 * m, 16)
    ctx.set_source_rgba(*UI["shade"], 0.22)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, fx - m, fy - m, fw + 2 * m, fh + 2 * m, 16)
    frame = style.cairo.LinearGradient(0, fy - m, 0, fy + fh + m)
    frame.add_color_stop_rgb(0, *lighter(FRAME, 0.4))
    frame.add_color_stop_rgb(1, *darker(FRAME, 0.1))
    ctx.set_source(frame)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # the glowing screen behind the film
    ctx.new_path()
    ctx.rectangle(fx - 3, fy - 3, fw + 6, fh + 6)
    ctx.set_source_rgb(*rgb("#bfe3ff"))
    ctx.fill()
    ctx.new_path()
    ctx.rectangle(fx, fy, fw, fh)
    ctx.set_source_rgb(*rgb("#2b4666"))
    ctx.fill()
    ctx.save()
    ctx.rectangle(fx, fy, fw, fh)
    ctx.clip()
    ctx.translate(fx, fy)
    film(ctx, version, ghost=True)
    ctx.restore()
    # the slots
    ctx.new_path()
    for c in range(1, COLS):
        ctx.move_to(fx + c * PIECE, fy)
        ctx.line_to(fx + c * PIECE, fy + fh)
    for r in range(1, ROWS):
        ctx.move_to(fx, fy + r * PIECE)
        ctx.line_to(fx + fw, fy + r * PIECE)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(1.5)
    ctx.set_dash([4, 4])
    ctx.stroke()
    ctx.set_dash([])
    # the clips that hold the film
    for x in (fx + fw * 0.25, fx + fw * 0.75):
        ctx.new_path()
        rounded_rect(ctx, x - 16, fy - m - 4, 32, 14, 4)
        ctx.set_source_rgb(*rgb("#8a96a3"))
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    # the power lamp
    ctx.new_path()
    ctx.arc(fx + fw + m / 2.0, fy + fh + m / 2.0, 4, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb("#6cc46a"))
    ctx.fill()


def decorate_panel(ctx, version):
    """The light box and the tray on the panel (its corner at PANEL_AT of the window)."""
    _light_box(ctx, PANEL_AT[0], PANEL_AT[1], version)
    _tray(ctx, PANEL_AT[0], PANEL_AT[1])


def help_picture(ctx, width, height, frame):
    """The help page: the film with one slot empty, its piece carried to it by the pointer along a
    dotted way, and two more pieces waiting on the tray."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    scale = 0.62
    fx, fy = 70, 36
    ctx.save()
    ctx.translate(fx, fy)
    ctx.scale(scale, scale)
    ctx.new_path()
    rounded_rect(ctx, -14, -14, FILM_SIZE[0] + 28, FILM_SIZE[1] + 28, 14)
    ctx.set_source_rgb(*FRAME)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(4)
    ctx.stroke()
    # the film's bones run past its edges: on the light box as in play, only the film's square shows
    ctx.save()
    ctx.new_path()
    ctx.rectangle(0, 0, FILM_SIZE[0], FILM_SIZE[1])
    ctx.clip()
    film(ctx, "ARM")
    ctx.restore()
    # the empty slot, and two more
    missing = (4, 7, 9)
    for index in missing:
        col, row = index % COLS, index // COLS
        ctx.new_path()
        ctx.rectangle(col * PIECE, row * PIECE, PIECE, PIECE)
        ctx.set_source_rgb(*rgb("#2b4666"))
        ctx.fill()
    ctx.restore()
    # the loose pieces on the right, clear of the page's words; the empty slot's own on its way
    spots = ((440, 60), (500, 170), (300, 150))
    for spot, index in zip(spots, (7, 9, 4)):
        ctx.save()
        ctx.translate(*spot)
        ctx.scale(scale, scale)
        piece("ARM", index)(ctx, PIECE, PIECE, 0)
        ctx.restore()
    # the way the held piece goes
    tx = fx + (4 % COLS) * PIECE * scale + PIECE * scale / 2
    ty = fy + (4 // COLS) * PIECE * scale + PIECE * scale / 2
    ctx.new_path()
    ctx.move_to(spots[2][0] + PIECE * scale / 2, spots[2][1] + PIECE * scale / 2)
    ctx.line_to(tx + 10, ty)
    ctx.set_dash([6, 8])
    ctx.set_line_width(3)
    ctx.set_source_rgba(*OUTLINE, 0.6)
    ctx.stroke()
    ctx.set_dash([])
    # the pointer on the held piece
    ctx.save()
    ctx.translate(spots[2][0] + 30, spots[2][1] + 30)
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(0, 30)
    ctx.line_to(8, 23)
    ctx.line_to(14, 36)
    ctx.line_to(19, 34)
    ctx.line_to(13, 21)
    ctx.line_to(23, 21)
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
