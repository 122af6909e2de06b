#!/usr/bin/env python3
"""Draws the shift cards, the hint balloon and the unlock notice, and describes them for the game:
the start card's room maps and heading ribbon, the results card (panel, tally icons, check and
cross, best-score badge and its star, the resident's picture in four moods, the buttons), the hint
balloon's nine slices with its four arrow corners, its check box and OK, the bobbing hint arrows,
and the unlock notice (panel, star, picture slot). Pictures go to data/images/cards/, their
descriptions to data/properties/sections_cards.xml (sections "cards", "shift" and "default").

    /usr/bin/python3 tools/art/game/make_cards.py      remakes every picture and the section file
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import style  # noqa: E402
import ui  # noqa: E402
from style import OUTLINE, PALETTE, Pen, darker, lighter, rgb, rounded_rect  # noqa: E402
from ui import UI  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/cards"
SECTION_FILE = os.path.join("properties", "sections_cards.xml")
CARDS = "cards"
# The results card asks for its check marks and the resident's picture in this section by name.
SHIFT = "shift"
# The hint arrows are looked up in this one.
DEFAULT = "default"

ROOMS = {
    1: dict(floor="#f3e3c3", accent="#4fb7a8", stations=("bandage", "medicine", "checkup")),
    2: dict(floor="#fbe0e6", accent="#f7c548", stations=("bandage", "checkup", "weigh", "medicine")),
    3: dict(floor="#e2ecf3", accent="#7fc4ea", stations=("xray", "plaster", "bandage")),
    4: dict(floor="#f6dcd6", accent="#f27b6b", stations=("bloodpressure", "ultrasound", "medicine")),
    5: dict(floor="#e8e0f0", accent="#8e5a8e", stations=("laser", "medicine", "bandage")),
}
MAP_SIZE = (400, 280)
SMALL_MAP_SIZE = (176, 124)
RIBBON_SIZE = (480, 96)
# The results card's ribbon carries the room's full title.
WIDE_RIBBON_SIZE = (560, 96)
RESULT_PANEL_SIZE = (600, 560)
UNLOCK_PANEL_SIZE = (520, 420)
ICON_SIZE = 36
CHECK_SIZE = 44
BADGE_SIZE = 72
GLOW_SIZE = 150
PORTRAIT_SIZE = (150, 176)
PORTRAIT_FRAMES = 4
CARD_BUTTON_SIZE = (200, 60)
OK_BUTTON_SIZE = (150, 56)
HINT_OK_SIZE = (96, 44)
CHECKBOX_SIZE = 28
SLOT_SIZE = 132
# The unlock notice shows its picture as it is, inside the slot's ring.
UNLOCK_PICTURE_SIZE = 96
# The hint balloon: corners of CORNER pixels, the body's edge EDGE pixels in from the picture's
# edge, so that an arrow corner can reach out to the picture's corner point.
CORNER = 40
EDGE = 18
TILE = 8
ARROW_FRAMES = 8
ARROW_VER_SIZE = (48, 64)
ARROW_HOR_SIZE = (64, 48)
TALLY_ICONS = ("patients", "hearts", "target", "expert", "minigame", "guineapig", "special")
# The resident's moods by frame: a failed shift, the target reached, waiting, the expert score.
PORTRAIT_MOODS = ("sad", "happy", "waiting", "cheer")


# ----------------------------------------------------------------------------------------- helpers

def _sheet(width, height):
    return style.new_sheet(width, height)


def _glyph(ctx, glyph, cx, cy, s, colour=(1, 1, 1)):
    """White symbols on buttons: "next", "again", "map", "tick", "cross"."""
    ctx.save()
    ctx.set_source_rgb(*colour)
    ctx.set_line_width(max(3.0, s * 0.3))
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.new_path()
    if glyph == "next":
        ctx.move_to(cx - s * 0.8, cy)
        ctx.line_to(cx + s * 0.6, cy)
        ctx.move_to(cx + s * 0.05, cy - s * 0.6)
        ctx.line_to(cx + s * 0.7, cy)
        ctx.line_to(cx + s * 0.05, cy + s * 0.6)
        ctx.stroke()
    elif glyph == "again":
        ctx.arc(cx, cy, s * 0.62, math.pi * 0.15, math.pi * 1.75)
        ctx.stroke()
        tip_a = math.pi * 1.75
        tx, ty = cx + s * 0.62 * math.cos(tip_a), cy + s * 0.62 * math.sin(tip_a)
        ctx.new_path()
        ctx.move_to(tx - s * 0.45, ty - s * 0.12)
        ctx.line_to(tx + s * 0.12, ty + s * 0.05)
        ctx.line_to(tx - s * 0.05, ty + s * 0.55)
        ctx.stroke()
    elif glyph == "map":
        ctx.move_to(cx - s * 0.8, cy - s * 0.5)
        ctx.line_to(cx - s * 0.27, cy - s * 0.7)
        ctx.line_to(cx + s * 0.27, cy - s * 0.5)
        ctx.line_to(cx + s * 0.8, cy - s * 0.7)
        ctx.line_to(cx + s * 0.8, cy + s * 0.5)
        ctx.line_to(cx + s * 0.27, cy + s * 0.7)
        ctx.line_to(cx - s * 0.27, cy + s * 0.5)
        ctx.line_to(cx - s * 0.8, cy + s * 0.7)
        ctx.close_path()
        ctx.stroke()
        ctx.set_line_width(max(2.0, s * 0.16))
        ctx.move_to(cx - s * 0.27, cy - s * 0.7)
        ctx.line_to(cx - s * 0.27, cy + s * 0.5)
        ctx.move_to(cx + s * 0.27, cy - s * 0.5)
        ctx.line_to(cx + s * 0.27, cy + s * 0.7)
        ctx.stroke()
    elif glyph == "tick":
        ctx.move_to(cx - s * 0.7, cy + s * 0.02)
        ctx.line_to(cx - s * 0.2, cy + s * 0.55)
        ctx.line_to(cx + s * 0.75, cy - s * 0.55)
        ctx.stroke()
    elif glyph == "cross":
        ctx.move_to(cx - s * 0.55, cy - s * 0.55)
        ctx.line_to(cx + s * 0.55, cy + s * 0.55)
        ctx.move_to(cx + s * 0.55, cy - s * 0.55)
        ctx.line_to(cx - s * 0.55, cy + s * 0.55)
        ctx.stroke()
    ctx.restore()


def _heart(ctx, cx, cy, s):
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s * 0.85)
    ctx.curve_to(cx - s * 1.3, cy - s * 0.1, cx - s * 0.6, cy - s * 1.05, cx, cy - s * 0.35)
    ctx.curve_to(cx + s * 0.6, cy - s * 1.05, cx + s * 1.3, cy - s * 0.1, cx, cy + s * 0.85)
    ctx.close_path()


def _star_points(cx, cy, outer, inner, count=5, turn=0.0):
    points = []
    for i in range(count * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + turn + i * math.pi / count
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def _glow_burst(size, colour="sun"):
    """Soft rays round a centre: a star's shine that the game spins behind a badge."""
    surface, ctx = _sheet(size, size)
    c = size / 2
    rays = 12
    for i in range(rays):
        a = i * 2 * math.pi / rays
        ctx.new_path()
        ctx.move_to(c, c)
        ctx.arc(c, c, c - 2, a - 0.11, a + 0.11)
        ctx.close_path()
        ctx.set_source_rgba(*UI[colour], 0.55)
        ctx.fill()
    pen = Pen(ctx)
    pen.part(lambda x: style.polygon(x, _star_points(c, c, size * 0.3, size * 0.14), smooth=0.2), UI[colour])
    pen.blob(c - size * 0.06, c - size * 0.08, size * 0.05, size * 0.035, (1, 1, 1), 0.7)
    return surface


# ----------------------------------------------------------------------------------------- room maps

def _station(pen, kind, x, y, s):
    """A station seen from above, s pixels wide, with its treatment's symbol."""
    ctx = pen.ctx
    body = {"bandage": "#f7f4ee", "medicine": "#cfe7c8", "checkup": "#bfe0f2", "weigh": "#e6e0d6",
            "xray": "#cdd6e6", "plaster": "#f4efe4", "bloodpressure": "#f6d3d0",
            "ultrasound": "#d6ccea", "laser": "#d9eef0"}[kind]
    bed = kind in ("checkup", "xray", "ultrasound", "plaster")
    w, h = (s * 0.62, s) if bed else (s * 0.8, s * 0.7)
    pen.part(lambda c: rounded_rect(c, x - w / 2, y - h / 2, w, h, s * 0.12), rgb(body))
    if bed:
        pen.part(lambda c: rounded_rect(c, x - w / 2 + 4, y - h / 2 + 4, w - 8, h * 0.22, 4), PALETTE["white"],
                 shade=False)
    sx, sy, r = x, y + (h * 0.1 if bed else 0), s * 0.17
    red = PALETTE["heart"]
    if kind == "bandage":
        pen.part(lambda c: (c.rectangle(sx - r * 0.35, sy - r, r * 0.7, r * 2),
                            c.rectangle(sx - r, sy - r * 0.35, r * 2, r * 0.7)), red, shade=False)
    elif kind == "medicine":
        pen.part(lambda c: style.capsule(c, (sx - r * 0.8, sy + r * 0.5), (sx + r * 0.8, sy - r * 0.5), r * 0.45),
                 rgb("#f27b6b"), shade=False)
    elif kind == "checkup":
        pen.part(lambda c: style.ellipse(c, sx, sy, r * 0.7, r * 0.7), rgb("#5a6a8c"), shade=False)
    elif kind == "weigh":
        pen.part(lambda c: rounded_rect(c, sx - r, sy - r * 0.6, r * 2, r * 1.2, 3), rgb("#8a8f99"), shade=False)
    elif kind == "xray":
        pen.part(lambda c: c.rectangle(sx - r * 0.9, sy - r, r * 1.8, r * 2), rgb("#2e3a56"), shade=False)
        pen.line([(sx, sy - r * 0.7), (sx, sy + r * 0.7)], (1, 1, 1), 2)
    elif kind == "plaster":
        pen.part(lambda c: style.capsule(c, (sx, sy - r), (sx, sy + r), r * 0.5), PALETTE["white"], shade=False)
    elif kind == "bloodpressure":
        pen.part(lambda c: _heart(c, sx, sy, r), red, shade=False)
    elif kind == "ultrasound":
        pen.curve((sx - r, sy + r * 0.4), (sx, sy - r * 1.2), (sx + r, sy + r * 0.4), rgb("#5b3f8c"), 2.5)
        pen.curve((sx - r * 0.5, sy + r * 0.4), (sx, sy - r * 0.4), (sx + r * 0.5, sy + r * 0.4), rgb("#5b3f8c"), 2.5)
    elif kind == "laser":
        pen.part(lambda c: style.polygon(c, _star_points(sx, sy, r * 1.1, r * 0.45, 4)), rgb("#3fb2a6"),
                 shade=False)


def room_map(room, width, height):
    """A friendly floor plan of the room: walls, floor tiles, the door, reception, the waiting
    chairs, the room's stations and the check-out desk."""
    room_look = ROOMS[room]
    surface, ctx = _sheet(width, height)
    ctx.scale(width / MAP_SIZE[0], height / MAP_SIZE[1])
    w, h = MAP_SIZE
    pen = Pen(ctx)
    ui._drop_shadow(ctx, 6, 6, w - 16, h - 16, 20, depth=6)
    ui._body(ctx, 6, 6, w - 16, h - 16, 20, darker(rgb(room_look["accent"]), 0.1), outline_width=3.0)
    floor = rgb(room_look["floor"])
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 20, 20, w - 44, h - 44, 10)
    ctx.set_source_rgb(*floor)
    ctx.fill_preserve()
    ctx.clip()
    for i in range(0, w, 24):
        for j in range(0, h, 24):
            if (i // 24 + j // 24) % 2 == 0:
                ctx.rectangle(i, j, 24, 24)
    ctx.set_source_rgba(*darker(floor, 0.25), 0.18)
    ctx.fill()
    ctx.restore()
    ctx.new_path()
    rounded_rect(ctx, 20, 20, w - 44, h - 44, 10)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # the door at the bottom left, with a mat
    pen.part(lambda c: c.rectangle(44, h - 30, 48, 14), rgb("#b98a5e"))
    pen.part(lambda c: rounded_rect(c, 46, h - 54, 44, 18, 5), darker(floor, 0.3), shade=False)
    # reception desk and waiting chairs on the left
    pen.part(lambda c: rounded_rect(c, 34, 38, 72, 34, 8), rgb("#c98f5a"))
    for k in range(3):
        pen.part(lambda c, k=k: rounded_rect(c, 34, 96 + k * 30, 22, 22, 6), rgb(room_look["accent"]))
    # the stations along the top and right
    stations = room_look["stations"]
    spots = [(150 + i * (200 / max(len(stations) - 1, 1)), 92) for i in range(len(stations))]
    if len(stations) == 4:
        spots = [(146, 88), (228, 88), (310, 88), (310, 176)]
    elif len(stations) == 3:
        spots = [(150, 88), (240, 88), (318, 150)]
    for kind, (x, y) in zip(stations, spots):
        pen.blob(x + 2, y + 4, 30, 30, PALETTE["shadow"], 0.12)
        _station(pen, kind, x, y, 56)
    # the check-out desk with its heart
    pen.part(lambda c: rounded_rect(c, 170, h - 82, 84, 32, 8), rgb("#f7c548"))
    pen.part(lambda c: _heart(c, 212, h - 66, 8), PALETTE["heart"], shade=False)
    # a dotted path from the door to the stations: where the nurse walks
    ctx.save()
    ctx.set_source_rgba(*OUTLINE, 0.45)
    ctx.set_line_width(3)
    ctx.set_dash([2, 8])
    ctx.set_line_cap(1)
    ctx.move_to(68, h - 60)
    ctx.curve_to(120, 180, 180, 150, 240, 140)
    ctx.stroke()
    ctx.restore()
    # a plant in the corner
    pen.part(lambda c: style.ellipse(c, w - 48, h - 50, 12, 12), PALETTE["sweater_green"])
    return surface


def ribbon(width, height, colour="band"):
    """A heading ribbon with folded ends; the game writes the heading on it."""
    surface, ctx = _sheet(width, height)
    pen = Pen(ctx)
    base = UI[colour]
    tail = darker(base, 0.3)
    mid_top, mid_h = height * 0.1, height * 0.66
    top2, bottom2 = mid_top + height * 0.22, height - 6
    for side in (-1, 1):
        outer = 6 if side < 0 else width - 6
        inner = outer - side * 74
        notch = outer - side * 20
        pts = [(inner, top2), (outer, top2), (notch, (top2 + bottom2) / 2), (outer, bottom2), (inner, bottom2)]
        pen.part(lambda c, pts=pts: style.polygon(c, pts), tail)
    ui._drop_shadow(ctx, 44, mid_top, width - 88, mid_h, 12, depth=5)
    pen.part(lambda c: rounded_rect(c, 44, mid_top, width - 88, mid_h, 12), base)
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 50, mid_top + 5, width - 100, mid_h * 0.38, 8)
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.fill()
    ctx.restore()
    for x in (64, width - 64):
        ui.star(ctx, x, mid_top + mid_h / 2, 11)
    return surface


# ----------------------------------------------------------------------------------------- results card

def tally_icon(kind, size=ICON_SIZE):
    surface, ctx = _sheet(size, size)
    pen = Pen(ctx)
    c = size / 2
    if kind == "patients":
        pen.part(lambda x: style.ellipse(x, c, c + 8, 11, 8), PALETTE["gown"])
        pen.part(lambda x: style.ellipse(x, c, c - 4, 8, 8), PALETTE["skin_light"])
        pen.dot(c - 3, c - 5, 1.3, PALETTE["eye"])
        pen.dot(c + 3, c - 5, 1.3, PALETTE["eye"])
    elif kind == "hearts":
        pen.part(lambda x: _heart(x, c, c + 1, 11), PALETTE["heart"],
                 highlight=lambda x: style.ellipse(x, c - 6, c - 4, 2.5, 1.8))
    elif kind == "target":
        for r, col in ((14, UI["coral"]), (9.5, PALETTE["white"]), (5, UI["coral"])):
            pen.part(lambda x, r=r: style.ellipse(x, c, c, r, r), col, shade=r == 14)
    elif kind == "expert":
        ui.star(ctx, c, c + 1, 15)
    elif kind == "minigame":
        pen.part(lambda x: rounded_rect(x, 4, c - 8, size - 8, 17, 8), UI["sky"])
        pen.line([(11, c), (17, c)], OUTLINE, 2.5)
        pen.line([(14, c - 3), (14, c + 3)], OUTLINE, 2.5)
        pen.dot(size - 12, c - 2, 2.2, UI["coral"])
        pen.dot(size - 16, c + 3, 2.2, UI["sun"])
    elif kind == "guineapig":
        fur = rgb("#d99a5b")
        pen.part(lambda x: style.ellipse(x, c, c + 3, 14, 10), fur)
        pen.part(lambda x: style.ellipse(x, c - 8, c - 6, 4, 3), darker(fur, 0.2))
        pen.part(lambda x: style.ellipse(x, c + 8, c - 6, 4, 3), darker(fur, 0.2))
        pen.part(lambda x: style.ellipse(x, c, c + 6, 6, 4), rgb("#fff1dc"), shade=False)
        pen.dot(c - 5, c, 1.6, PALETTE["eye"])
        pen.dot(c + 5, c, 1.6, PALETTE["eye"])
        pen.dot(c, c + 4, 1.4, PALETTE["cheek"])
    elif kind == "special":
        # the hidden treat: a wrapped sweet with a twinkle, as found things sparkle in the ward
        for side in (-1, 1):
            pen.part(lambda x, side=side: style.polygon(x, [(c + side * 7, c + 3), (c + side * 16, c - 4),
                                                            (c + side * 16, c + 10)], smooth=0.1),
                     lighter(UI["coral"], 0.25))
        pen.part(lambda x: style.ellipse(x, c, c + 3, 10, 8), UI["coral"],
                 highlight=lambda x: style.ellipse(x, c - 4, c, 3, 2))
        pen.line([(c - 3, c - 4), (c + 1, c + 10)], lighter(UI["coral"], 0.45), 2.2)
        pen.line([(c + 4, c - 3), (c + 7, c + 8)], lighter(UI["coral"], 0.45), 2.2)
        twinkle = [(c + 10, c - 17), (c + 12, c - 12), (c + 17, c - 10), (c + 12, c - 8), (c + 10, c - 3),
                   (c + 8, c - 8), (c + 3, c - 10), (c + 8, c - 12)]
        pen.part(lambda x: style.polygon(x, twinkle), UI["sun"], shade=False)
    return surface


def check_mark(win, size=CHECK_SIZE):
    """The target line's mark: a tick on a green badge, or a cross on a coral one."""
    surface, ctx = _sheet(size, size)
    face = rgb("#6cc26a") if win else UI["coral"]
    r = size / 2 - 3
    ctx.new_path()
    ctx.arc(size / 2, size / 2, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(face, 0.15))
    ctx.fill()
    ctx.new_path()
    ctx.arc(size / 2 - 1, size / 2 - 1, r - 2.5, 0, 2 * math.pi)
    ctx.set_source_rgb(*face)
    ctx.fill()
    _glyph(ctx, "tick" if win else "cross", size / 2, size / 2, size * 0.3)
    return surface


def best_badge(size=BADGE_SIZE):
    """The new-best-score badge: a gold rosette with a heart and two ribbon tails."""
    surface, ctx = _sheet(size, size)
    pen = Pen(ctx)
    c = size / 2
    for side in (-1, 1):
        pts = [(c + side * 6, c + 8), (c + side * 22, size - 3), (c + side * 14, size - 9),
               (c + side * 8, size - 2), (c + side * 2, c + 10)]
        pen.part(lambda x, pts=pts: style.polygon(x, pts), UI["coral"])
    pen.part(lambda x: style.polygon(x, _star_points(c, c - 4, c - 4, c - 9, 12), smooth=0.3), UI["sun"])
    pen.part(lambda x: style.ellipse(x, c, c - 4, c - 14, c - 14), lighter(UI["sun"], 0.3))
    pen.part(lambda x: _heart(x, c, c - 3, 10), PALETTE["heart"],
             highlight=lambda x: style.ellipse(x, c - 5, c - 7, 2.2, 1.6))
    return surface


def portrait(mood, width, height):
    """The resident (the doctor) from the waist up in a round-cornered picture frame."""
    import make_characters
    from face import Mood
    from figure import Pose
    surface, ctx = _sheet(width, height)
    ui._drop_shadow(ctx, 4, 4, width - 10, height - 10, 16, depth=4)
    backdrop = {"sad": rgb("#a9b7c6"), "happy": UI["sky"], "waiting": lighter(UI["sky"], 0.3), "cheer": UI["sky"]}
    ui._body(ctx, 4, 4, width - 10, height - 10, 16, backdrop[mood])
    moods = {
        "sad": (Mood(eyes="tired", mouth="frown", brows="worried", blush=0.0), "side"),
        "happy": (Mood(eyes="happy", mouth="smile", blush=0.5), "side"),
        "waiting": (Mood(eyes="open", mouth="small", brows="calm", blush=0.3), "side"),
        "cheer": (Mood(eyes="happy", mouth="cheer", brows="raised", blush=0.7), "wave"),
    }
    face, arms = moods[mood]
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 7, 7, width - 16, height - 17, 13)
    ctx.clip()
    if mood == "cheer":
        ctx.save()
        ctx.translate(width / 2, height * 0.35)
        for i in range(10):
            a = i * math.pi / 5
            ctx.new_path()
            ctx.move_to(0, 0)
            ctx.arc(0, 0, width, a - 0.12, a + 0.12)
            ctx.close_path()
            ctx.set_source_rgba(*UI["sun"], 0.35)
            ctx.fill()
        ctx.restore()
    scale = 1.55
    ctx.translate(width / 2, height + 58)
    ctx.scale(scale, scale)
    make_characters.draw(Pen(ctx), make_characters.DOCTOR, Pose("down", arms=arms, mood=face))
    ctx.restore()
    ctx.new_path()
    rounded_rect(ctx, 7, 7, width - 16, height - 17, 13)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    if mood == "sad":
        pen = Pen(ctx)
        pen.part(lambda x: style.ellipse(x, width - 30, 30, 7, 9), PALETTE["sweat"], shade=False)
    return surface


def portrait_strip():
    width, height = PORTRAIT_SIZE
    surface, ctx = _sheet(width, height * PORTRAIT_FRAMES)
    for frame, mood in enumerate(PORTRAIT_MOODS):
        ctx.set_source_surface(portrait(mood, width, height), 0, frame * height)
        ctx.paint()
    return surface


def glyph_button(width, height, colour, glyph):
    """A pill button's four state frames with a white symbol at its left; the caption is the game's."""
    surface = ui.button_frames(width, height, colour)
    ctx = style.cairo.Context(surface)
    for row in range(4):
        top = row * height + (2 if row == 2 else 0)
        _glyph(ctx, glyph, 34, top + height / 2 - 2, height * 0.24)
    return surface


def result_panel(width, height):
    """The results card's backing: the cream card with a paper sheet for the tally lines."""
    surface = ui.panel(width, height, band_height=0)
    ctx = style.cairo.Context(surface)
    ctx.new_path()
    rounded_rect(ctx, 26, 78, 376, 322, 14)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    for k in range(1, 7):
        y = 78 + k * 46
        ctx.new_path()
        ctx.move_to(40, y)
        ctx.line_to(388, y)
        ctx.set_source_rgba(*UI["band"], 0.35)
        ctx.set_line_width(1.5)
        ctx.stroke()
    return surface


# ----------------------------------------------------------------------------------------- hint balloon

def _balloon_sheet(arrow_corner=None):
    """A whole balloon of 3 × CORNER square with the body EDGE pixels in, optionally with an arrow
    reaching from the body to one picture corner ("TOP_LEFT" …); slices are cut from it."""
    size = CORNER * 3
    surface, ctx = _sheet(size, size)
    face = UI["paper"]

    def body(c):
        rounded_rect(c, EDGE, EDGE, size - 2 * EDGE, size - 2 * EDGE, 14)
        if arrow_corner:
            top = arrow_corner.startswith("TOP")
            left = arrow_corner.endswith("LEFT")
            px = 1.5 if left else size - 1.5
            py = 1.5 if top else size - 1.5
            bx = EDGE + 6 if left else size - EDGE - 6
            by = EDGE + 6 if top else size - EDGE - 6
            sx = 1 if left else -1
            sy = 1 if top else -1
            c.new_sub_path()
            c.move_to(px, py)
            c.line_to(bx + sx * 24, by)
            c.line_to(bx, by + sy * 24)
            c.close_path()

    # the soft shadow below and right of the body, as the kit's panels have
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, EDGE + 2, EDGE + 4, size - 2 * EDGE, size - 2 * EDGE, 14)
    ctx.set_source_rgba(*UI["shade"], 0.22)
    ctx.fill()
    ctx.restore()
    ctx.save()
    ctx.set_fill_rule(style.cairo.FILL_RULE_WINDING)
    ctx.new_path()
    body(ctx)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.set_line_join(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*face)
    ctx.fill()
    ctx.restore()
    return surface


def _cut(sheet, x, y, width, height):
    surface, ctx = _sheet(width, height)
    ctx.set_source_surface(sheet, -x, -y)
    ctx.paint()
    return surface


HINT_SLICES = ("TL", "T", "TR", "L", "C", "R", "BL", "B", "BR")


def hint_slices():
    """The nine slices, row by row, as the frame painter takes them; edges and centre are tiles."""
    sheet = _balloon_sheet()
    far = CORNER * 3 - CORNER
    mid = CORNER * 3 // 2 - TILE // 2
    boxes = {
        "TL": (0, 0, CORNER, CORNER), "T": (mid, 0, TILE, CORNER), "TR": (far, 0, CORNER, CORNER),
        "L": (0, mid, CORNER, TILE), "C": (mid, mid, TILE, TILE), "R": (far, mid, CORNER, TILE),
        "BL": (0, far, CORNER, CORNER), "B": (mid, far, TILE, CORNER), "BR": (far, far, CORNER, CORNER),
    }
    return {name: _cut(sheet, *boxes[name]) for name in HINT_SLICES}


ARROW_CORNERS = {"TOP_LEFT": (0, 0), "TOP_RIGHT": (2, 0), "BOT_LEFT": (0, 2), "BOT_RIGHT": (2, 2)}


def hint_arrow_corner(corner):
    col, row = ARROW_CORNERS[corner]
    sheet = _balloon_sheet(corner)
    return _cut(sheet, col * CORNER, row * CORNER, CORNER, CORNER)


def checkbox_frames(size=CHECKBOX_SIZE):
    """The "don't show again" box: four unchecked state frames, then the same four checked."""
    surface, ctx = _sheet(size, size * 8)
    faces = (UI["paper"], lighter(UI["sky"], 0.6), lighter(UI["sky"], 0.3), UI["grey"])
    for frame in range(8):
        top = frame * size
        face = faces[frame % 4]
        ctx.new_path()
        rounded_rect(ctx, 3, top + 3, size - 6, size - 6, 6)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2.5)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*face)
        ctx.fill()
        if frame >= 4:
            _glyph(ctx, "tick", size / 2, top + size / 2, size * 0.3, rgb("#3f9a54"))
    return surface


def hint_arrow(vertical):
    """The bobbing arrow of hints: pointing down (vertical) or right, its tip on the picture's edge,
    pulsing over its frames."""
    fw, fh = ARROW_VER_SIZE if vertical else ARROW_HOR_SIZE
    surface, ctx = _sheet(fw * ARROW_FRAMES, fh)
    for frame in range(ARROW_FRAMES):
        glow = 0.5 + 0.5 * math.sin(frame * 2 * math.pi / ARROW_FRAMES)
        colour = style.mix(UI["coral"], lighter(UI["coral"], 0.35), glow)
        ctx.save()
        ctx.translate(frame * fw, 0)
        if not vertical:
            # drawn pointing down, turned to point right
            ctx.translate(0, fh)
            ctx.rotate(-math.pi / 2)
        w, h = ARROW_VER_SIZE
        pts = [(w / 2, h - 2), (w - 3, h * 0.5), (w * 0.68, h * 0.5), (w * 0.68, 3), (w * 0.32, 3),
               (w * 0.32, h * 0.5), (3, h * 0.5)]
        Pen(ctx).part(lambda c: style.polygon(c, pts, smooth=0.12), colour)
        ctx.restore()
    return surface


# ----------------------------------------------------------------------------------------- unlock notice

def picture_slot(size=SLOT_SIZE):
    """The round frame the unlock notice shows its new thing in."""
    surface, ctx = _sheet(size, size)
    c = size / 2
    pen = Pen(ctx)
    pen.part(lambda x: style.ellipse(x, c, c, c - 4, c - 4), UI["sun"])
    pen.part(lambda x: style.ellipse(x, c, c, c - 14, c - 14), UI["paper"], shade=False)
    ctx.new_path()
    ctx.arc(c, c, c - 14, 0, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    return surface


def gift_icon(size=UNLOCK_PICTURE_SIZE):
    """The notice's picture when its introduction names none: a present, drawn on a 64 grid."""
    surface, ctx = _sheet(size, size)
    ctx.scale(size / 64.0, size / 64.0)
    size = 64
    pen = Pen(ctx)
    c = size / 2
    pen.part(lambda x: rounded_rect(x, 10, 26, size - 20, size - 32, 5), UI["coral"])
    pen.part(lambda x: rounded_rect(x, 6, 16, size - 12, 14, 5), lighter(UI["coral"], 0.2))
    pen.part(lambda x: x.rectangle(c - 4, 16, 8, size - 22), UI["sun"], shade=False)
    pen.part(lambda x: style.ellipse(x, c - 9, 12, 9, 6, -0.4), UI["sun"])
    pen.part(lambda x: style.ellipse(x, c + 9, 12, 9, 6, 0.4), UI["sun"])
    return surface


# ----------------------------------------------------------------------------------------- the list

def pictures():
    """(section, image id, file name, frames, columns, width, height, draw) of every picture."""
    made = []

    def add(section, image_id, name, width, height, draw, frames=1, columns=1):
        made.append((section, image_id, IMAGE_FOLDER + "/" + name + ".png", frames, columns, width, height, draw))

    for room in ROOMS:
        add(CARDS, "CARD_MAP_%d" % room, "map_%d" % room, *MAP_SIZE, lambda r=room: room_map(r, *MAP_SIZE))
        add(CARDS, "CARD_MAP_SMALL_%d" % room, "map_small_%d" % room, *SMALL_MAP_SIZE,
            lambda r=room: room_map(r, *SMALL_MAP_SIZE))
    add(CARDS, "CARD_RIBBON", "ribbon", *RIBBON_SIZE, lambda: ribbon(*RIBBON_SIZE))
    add(CARDS, "CARD_RIBBON_WIDE", "ribbon_wide", *WIDE_RIBBON_SIZE, lambda: ribbon(*WIDE_RIBBON_SIZE))
    add(CARDS, "CARD_RESULTS_PANEL", "results_panel", *RESULT_PANEL_SIZE, lambda: result_panel(*RESULT_PANEL_SIZE))
    for kind in TALLY_ICONS:
        add(CARDS, "CARD_ICON_" + kind.upper(), "icon_" + kind, ICON_SIZE, ICON_SIZE, lambda k=kind: tally_icon(k))
    add(CARDS, "CARD_BEST_BADGE", "best_badge", BADGE_SIZE, BADGE_SIZE, best_badge)
    add(CARDS, "CARD_STAR_GLOW", "star_glow", GLOW_SIZE, GLOW_SIZE, lambda: _glow_burst(GLOW_SIZE))
    for image_id, name, colour, glyph in (("CARD_BUTTON_CONTINUE", "button_continue", "coral", "next"),
                                          ("CARD_BUTTON_REPLAY", "button_replay", "band", "again"),
                                          ("CARD_BUTTON_RETRY", "button_retry", "coral", "again"),
                                          ("CARD_BUTTON_BACK", "button_back", "band", "map")):
        w, h = CARD_BUTTON_SIZE
        add(CARDS, image_id, name, w, h * 4, lambda c=colour, g=glyph: glyph_button(*CARD_BUTTON_SIZE, c, g), 4)
    w, h = OK_BUTTON_SIZE
    add(CARDS, "CARD_BUTTON_OK", "button_ok", w, h * 4, lambda: glyph_button(*OK_BUTTON_SIZE, "band", "tick"), 4)
    w, h = HINT_OK_SIZE
    add(CARDS, "CARD_HINT_OK", "hint_ok", w, h * 4, lambda: glyph_button(*HINT_OK_SIZE, "band", "tick"), 4)
    add(CARDS, "CARD_HINT_CHECKBOX", "hint_checkbox", CHECKBOX_SIZE, CHECKBOX_SIZE * 8, checkbox_frames, 8)
    slices = {}
    for name in HINT_SLICES:
        width = TILE if name in ("T", "C", "B") else CORNER
        height = TILE if name in ("L", "C", "R") else CORNER
        add(CARDS, "CARD_HINT_" + name, "hint_" + name.lower(), width, height,
            lambda n=name: slices.setdefault("all", hint_slices())[n])
    for corner in ARROW_CORNERS:
        add(CARDS, "BORDER_HINT_%s_ARROW" % corner, "hint_arrow_" + corner.lower(), CORNER, CORNER,
            lambda c=corner: hint_arrow_corner(c))
    add(CARDS, "CARD_UNLOCK_PANEL", "unlock_panel", *UNLOCK_PANEL_SIZE,
        lambda: ui.panel(*UNLOCK_PANEL_SIZE, band_height=64))
    add(CARDS, "CARD_UNLOCK_SLOT", "unlock_slot", SLOT_SIZE, SLOT_SIZE, picture_slot)
    add(CARDS, "CARD_UNLOCK_GIFT", "unlock_gift", UNLOCK_PICTURE_SIZE, UNLOCK_PICTURE_SIZE, gift_icon)
    add(SHIFT, "WIN", "win", CHECK_SIZE, CHECK_SIZE, lambda: check_mark(True))
    add(SHIFT, "FAIL", "fail", CHECK_SIZE, CHECK_SIZE, lambda: check_mark(False))
    w, h = PORTRAIT_SIZE
    add(SHIFT, "RESIDENT_doctor", "resident_doctor", w, h * PORTRAIT_FRAMES, portrait_strip, PORTRAIT_FRAMES)
    w, h = ARROW_VER_SIZE
    add(DEFAULT, "HINT_ARROW_VER", "hint_arrow_ver", w * ARROW_FRAMES, h, lambda: hint_arrow(True),
        ARROW_FRAMES, ARROW_FRAMES)
    w, h = ARROW_HOR_SIZE
    add(DEFAULT, "HINT_ARROW_HOR", "hint_arrow_hor", w * ARROW_FRAMES, h, lambda: hint_arrow(False),
        ARROW_FRAMES, ARROW_FRAMES)
    return made

# The heading font of the cards and the balloon, loaded with them.
FONTS = ((CARDS, "title", "fonts/title.xml"),)


def section_file_text(made):
    lines = [
        '<?xml version="1.0" encoding="utf-8" ?>',
        "<!-- The shift cards, the hint balloon and the unlock notice, made by",
        "     tools/art/game/make_cards.py (do not edit by hand). Button and check-box frames stand one",
        "     above the other; the hint arrows' frames side by side. -->",
        "<root>",
        '  <Vector id="Sections">',
    ]
    for section in (CARDS, SHIFT, DEFAULT):
        lines.append('    <Section name="%s">' % section)
        for font_section, font_id, font_file in FONTS:
            if font_section == section:
                lines.append('      <Font id="%s" file="%s"/>' % (font_id, font_file))
        entries = [(e[1], e) for e in made if e[0] == section]
        for image_id, (_s, _id, path, frames, columns, _w, _h, _d) in entries:
            extra = ""
            if columns > 1:
                extra += ' columncount="%d"' % columns
            elif frames > 1:
                extra += ' framecount="%d"' % frames
            lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (image_id, path, extra))
        lines.append("    </Section>")
    lines += ["  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA):
    made = pictures()
    for _section, _image_id, path, _frames, _columns, width, height, draw in made:
        surface = draw()
        if (surface.get_width(), surface.get_height()) != (width, height):
            raise SystemExit("%s is %dx%d, not %dx%d" % (path, surface.get_width(), surface.get_height(),
                                                         width, height))
        ui.save(surface, data, path)
    os.makedirs(os.path.join(data, os.path.dirname(SECTION_FILE)), exist_ok=True)
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as f:
        f.write(section_file_text(made))
    print("%d pictures in %s, sections in %s" % (len(made), IMAGE_FOLDER, SECTION_FILE))


if __name__ == "__main__":
    main()
