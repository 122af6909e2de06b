#!/usr/bin/env python3
"""Draws the pictures of the game's menus and describes them for the game: the panels of the pause
menu, the settings, the help, the question box, the name input and the player list, their buttons
(four state frames stacked vertically; the captions are text labels the game draws), the check
boxes and radio buttons, the volume sliders, the name field, the player rows, the two illustrated
help pages and the credits' three backgrounds. Everything goes into the resource section "default",
which the game loads at start, so that a menu can open over any scene; the section also names the
two fonts the credits use.

    /usr/bin/python3 tools/art/game/make_menus.py        remakes every picture and the section file
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import style  # noqa: E402
import ui  # noqa: E402
from style import OUTLINE, PALETTE, Pen, darker, lighter, rgb, rounded_rect  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/menus"
SECTION_FILE = os.path.join("properties", "sections_menus.xml")
SECTION = "default"

# Panels: id -> (width, height, heading band height). The Lua descriptions (script/shell/menus.lua)
# lay their widgets out on these sizes.
PANELS = {
    "MENU_PANEL": (380, 470, 56),
    # The pause menu where no shift runs (the shop): two rows fewer.
    "MENU_PANEL_SHORT": (380, 346, 56),
    "SETTINGS_PANEL": (560, 480, 56),
    "HELP_PANEL": (800, 520, 56),
    "QUESTION_PANEL": (480, 196, 56),
    "NEW_PLAYER_PANEL": (520, 400, 56),
    "PLAYER_SELECT_PANEL": (540, 460, 56),
}
# Buttons of four state frames: id -> (width, frame height, colour of the kit).
BUTTONS = {
    "MENU_BUTTON": (264, 50, "band"),
    "MENU_BUTTON_MAIN": (264, 50, "coral"),
    "DIALOG_BUTTON": (160, 50, "band"),
    "BUTTON_OK": (160, 50, "coral"),
}
ROUND_BUTTONS = {"BUTTON_PAGE_PREV": (56, "back"), "BUTTON_PAGE_NEXT": (56, "next")}
SWITCH_SIZE = 32
TRACK_SIZE = (300, 24)
FILL_SIZE = (292, 16)
KNOB_SIZE = (28, 36)
FIELD_SIZE = (320, 48)
CURSOR_SIZE = (2, 24)
ROW_SIZE = (340, 46)
ROW_BORDER_SIZE = (356, 62)
HELP_PAGE_SIZE = (740, 270)
HELP_CARD_SIZE = (350, 262)
CREDITS_SIZE = (1024, 768)
CREDITS_COUNT = 3
FONTS = {"FONT_DIALOG_HEADER": "fonts/title.xml", "FONT_WELCOME": "fonts/body.xml"}


def frames_of(image_id):
    """The number of state frames each picture holds."""
    if image_id in BUTTONS or image_id in ROUND_BUTTONS or image_id in ("SLIDER_KNOB", "PLAYER_ROW"):
        return 4
    if image_id in ("CHECKBOX", "RADIO"):
        return 8
    return 1


def sizes():
    """Every picture: id -> (frame width, frame height)."""
    made = {name: (w, h) for name, (w, h, _) in PANELS.items()}
    made.update({name: (w, h) for name, (w, h, _) in BUTTONS.items()})
    made.update({name: (s, s) for name, (s, _) in ROUND_BUTTONS.items()})
    made.update({
        "CHECKBOX": (SWITCH_SIZE, SWITCH_SIZE),
        "RADIO": (SWITCH_SIZE, SWITCH_SIZE),
        "SLIDER_TRACK": TRACK_SIZE,
        "SLIDER_FILL": FILL_SIZE,
        "SLIDER_KNOB": KNOB_SIZE,
        "NAME_FIELD": FIELD_SIZE,
        "NAME_CURSOR": CURSOR_SIZE,
        "PLAYER_ROW": ROW_SIZE,
        "PLAYER_ROW_BORDER": ROW_BORDER_SIZE,
        "HELP_PAGE_1": HELP_PAGE_SIZE,
        "HELP_PAGE_2": HELP_PAGE_SIZE,
    })
    for n in range(1, CREDITS_COUNT + 1):
        made["CREDITS%d" % n] = CREDITS_SIZE
    return made


def file_name(image_id):
    return IMAGE_FOLDER + "/" + image_id.lower() + ".png"


# ---- widgets -------------------------------------------------------------------------------------

def round_button(size, glyph):
    """A round page button: the kit's round body without a glyph, and a white chevron pointing back
    ("back") or on ("next") drawn the way the kit draws its glyphs."""
    surface = ui.round_button_frames(size, "none")
    ctx = style.cairo.Context(surface)
    direction = -1 if glyph == "back" else 1
    for row in range(4):
        top = row * size + (2 if row == 2 else 0)
        cx, cy = size / 2 + direction * 2, top + size / 2 - 1
        s = (size / 2 - 4) * 0.55
        ctx.save()
        ctx.set_source_rgb(1, 1, 1)
        ctx.set_line_width(max(2.5, s * 0.32))
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        ctx.new_path()
        ctx.move_to(cx - direction * s * 0.4, cy - s * 0.75)
        ctx.line_to(cx + direction * s * 0.4, cy)
        ctx.line_to(cx - direction * s * 0.4, cy + s * 0.75)
        ctx.stroke()
        ctx.restore()
    return surface


def switch(round_shape):
    """A check box or radio button: four unchecked frames (normal, over, pressed, disabled), then
    the same four checked."""
    s = SWITCH_SIZE
    surface, ctx = style.new_sheet(s, s * 8)
    faces = (ui.UI["paper"], lighter(ui.UI["sun"], 0.6), darker(ui.UI["paper"], 0.12), ui.UI["grey"])
    for frame in range(8):
        checked, state = frame >= 4, frame % 4
        top = frame * s
        face = faces[state]
        ctx.save()
        ctx.new_path()
        if round_shape:
            ctx.arc(s / 2, top + s / 2, s / 2 - 3, 0, 2 * math.pi)
        else:
            rounded_rect(ctx, 3, top + 3, s - 6, s - 6, 7)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*face)
        ctx.fill()
        ctx.restore()
        if not checked:
            continue
        mark = ui.UI["grey"] if state == 3 else ui.UI["coral"]
        if state == 3:
            mark = darker(ui.UI["grey"], 0.3)
        ctx.save()
        if round_shape:
            ctx.new_path()
            ctx.arc(s / 2, top + s / 2, s / 2 - 9, 0, 2 * math.pi)
            ctx.set_source_rgb(*mark)
            ctx.fill()
            ctx.new_path()
            ctx.arc(s / 2 - 2, top + s / 2 - 2, 3, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.6)
            ctx.fill()
        else:
            ctx.new_path()
            ctx.move_to(8, top + s * 0.52)
            ctx.line_to(s * 0.43, top + s - 9)
            ctx.line_to(s - 6, top + 7)
            ctx.set_line_cap(1)
            ctx.set_line_join(1)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(7)
            ctx.stroke_preserve()
            ctx.set_source_rgb(*mark)
            ctx.set_line_width(4)
            ctx.stroke()
        ctx.restore()
    return surface


def slider_track():
    w, h = TRACK_SIZE
    surface, ctx = style.new_sheet(w, h)
    ctx.new_path()
    rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(ui.UI["cream"], 0.18))
    ctx.fill()
    # the groove's inner shadow at its top
    ctx.new_path()
    rounded_rect(ctx, 4, 4, w - 8, 5, 2.5)
    ctx.set_source_rgba(*ui.UI["shade"], 0.18)
    ctx.fill()
    return surface


def slider_fill():
    w, h = FILL_SIZE
    surface, ctx = style.new_sheet(w, h)
    ctx.new_path()
    rounded_rect(ctx, 0, 0, w, h, h / 2)
    ctx.set_source_rgb(*ui.UI["sun"])
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 3, 2, w - 6, h * 0.4, h * 0.2)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    return surface


def slider_knob():
    w, h = KNOB_SIZE
    surface, ctx = style.new_sheet(w, h * 4)
    base = ui.UI["coral"]
    faces = (base, lighter(base, 0.2), darker(base, 0.15), ui.UI["grey"])
    for row, face in enumerate(faces):
        top = row * h
        ctx.save()
        ctx.new_path()
        rounded_rect(ctx, 3, top + 4, w - 6, h - 6, 8)
        ctx.set_source_rgba(*ui.UI["shade"], 0.25)
        ctx.fill()
        ctx.new_path()
        rounded_rect(ctx, 2, top + 2, w - 6, h - 6, 8)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*face)
        ctx.fill()
        ctx.new_path()
        rounded_rect(ctx, 5, top + 5, w - 12, (h - 6) * 0.4, 4)
        ctx.set_source_rgba(1, 1, 1, 0.4)
        ctx.fill()
        for dx in (-5, 0, 5):  # grip lines
            ctx.new_path()
            ctx.move_to(w / 2 - 1 + dx, top + h * 0.42)
            ctx.line_to(w / 2 - 1 + dx, top + h * 0.68)
            ctx.set_source_rgba(*OUTLINE, 0.5)
            ctx.set_line_width(1.5)
            ctx.stroke()
        ctx.restore()
    return surface


def name_field():
    w, h = FIELD_SIZE
    surface, ctx = style.new_sheet(w, h)
    ctx.new_path()
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 12)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*ui.UI["paper"])
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, w - 8, 6, 3)
    ctx.set_source_rgba(*ui.UI["shade"], 0.12)
    ctx.fill()
    return surface


def name_cursor():
    w, h = CURSOR_SIZE
    surface, ctx = style.new_sheet(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    return surface


def player_row():
    w, h = ROW_SIZE
    surface, ctx = style.new_sheet(w, h * 4)
    faces = (ui.UI["paper"], lighter(ui.UI["sun"], 0.55), darker(ui.UI["paper"], 0.1), ui.UI["cream"])
    for row, face in enumerate(faces):
        top = row * h + (2 if row == 2 else 0)
        ctx.save()
        ctx.new_path()
        rounded_rect(ctx, 3, top + 3, w - 6, h - 7, 12)
        ctx.set_source_rgb(*(OUTLINE if row != 3 else darker(ui.UI["grey"], 0.2)))
        ctx.set_line_width(2.5)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*face)
        ctx.fill()
        ctx.restore()
    return surface


def player_row_border():
    w, h = ROW_BORDER_SIZE
    surface, ctx = style.new_sheet(w, h)
    ctx.new_path()
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 16)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*ui.UI["sun"])
    ctx.set_line_width(4.5)
    ctx.stroke()
    return surface


# ---- the help pages ------------------------------------------------------------------------------

def _card(ctx, x, y, w, h, wall, floor):
    """An illustration's frame: a wall, a floor and a rounded outline."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, x, y, w, h, 18)
    ctx.clip()
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgb(*wall)
    ctx.fill()
    ctx.rectangle(x, y + h * 0.62, w, h * 0.38)
    ctx.set_source_rgb(*floor)
    ctx.fill()
    ctx.rectangle(x, y + h * 0.62 - 4, w, 4)
    ctx.set_source_rgb(*darker(wall, 0.25))
    ctx.fill()
    ctx.restore()
    ctx.new_path()
    rounded_rect(ctx, x, y, w, h, 18)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()


def _person(ctx, look, pose, x, ground, scale=1.0):
    """A ward character from the character sheet's drawing, its feet at (x, ground)."""
    import make_characters
    from figure import draw
    ctx.save()
    style.soft_shadow(ctx, x, ground, 26 * scale, 8 * scale)
    ctx.translate(x, ground)
    ctx.scale(scale, scale)
    draw(Pen(ctx), look, pose)
    ctx.restore()
    return make_characters


def heart(ctx, cx, cy, size, colour=None):
    colour = colour or PALETTE["heart"]

    def shape(c):
        c.move_to(cx, cy + size * 0.9)
        c.curve_to(cx - size * 1.3, cy, cx - size * 0.9, cy - size * 0.95, cx, cy - size * 0.35)
        c.curve_to(cx + size * 0.9, cy - size * 0.95, cx + size * 1.3, cy, cx, cy + size * 0.9)
        c.close_path()
    Pen(ctx).part(shape, colour, highlight=lambda c: style.ellipse(c, cx - size * 0.45, cy - size * 0.3,
                                                                    size * 0.22, size * 0.14))


def pointer(ctx, x, y, scale=1.0):
    """The mouse pointer, its tip at (x, y)."""
    points = [(0, 0), (0, 26), (7, 20), (12, 31), (17, 29), (12, 18), (21, 18)]
    points = [(x + px * scale, y + py * scale) for px, py in points]
    Pen(ctx).part(lambda c: style.polygon(c, points), PALETTE["white"], shade=False)


def ring(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.new_path()
    style.ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*ui.UI["sun"])
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.restore()


def thought(ctx, x, y, w, h):
    """A small balloon with a tail toward the lower left."""
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, x, y, w, h, 12), ui.UI["paper"], shade=False)
    pen.part(lambda c: style.ellipse(c, x - 4, y + h + 8, 5, 5), ui.UI["paper"], shade=False)
    pen.part(lambda c: style.ellipse(c, x - 12, y + h + 18, 3, 3), ui.UI["paper"], shade=False)


def plaster(ctx, cx, cy, size):
    """A sticking plaster: what the patient in the first picture waits for."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.6)
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, -size, -size * 0.36, size * 2, size * 0.72, size * 0.36),
             rgb("#f2c9a0"))
    pen.part(lambda c: rounded_rect(c, -size * 0.36, -size * 0.3, size * 0.72, size * 0.6, 3),
             rgb("#fbe7d2"), shade=False)
    ctx.restore()


def clock(ctx, cx, cy, r, share):
    """The work clock: a dial with the part of the work done filled in."""
    pen = Pen(ctx)
    pen.part(lambda c: c.arc(cx, cy, r, 0, 2 * math.pi), ui.UI["paper"], shade=False)
    ctx.save()
    ctx.new_path()
    ctx.move_to(cx, cy)
    ctx.arc(cx, cy, r - 3, -math.pi / 2, -math.pi / 2 + 2 * math.pi * share)
    ctx.close_path()
    ctx.set_source_rgb(*ui.UI["band"])
    ctx.fill()
    ctx.restore()
    pen.line([(cx, cy), (cx, cy - r + 5)], width=2.5)


def bed(ctx, x, y, w):
    """A ward bed seen from the front-side, its top-left at (x, y)."""
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, x, y + 38, w, 30, 6), rgb("#d9dde6"))
    pen.part(lambda c: rounded_rect(c, x + 6, y + 66, 8, 20, 3), rgb("#9aa3b5"))
    pen.part(lambda c: rounded_rect(c, x + w - 14, y + 66, 8, 20, 3), rgb("#9aa3b5"))
    pen.part(lambda c: rounded_rect(c, x - 6, y, 14, 78, 6), rgb("#b8c3d6"))


def lying_patient(ctx, x, y, w):
    """A patient resting in the bed: a head on the pillow and a blanket."""
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, x + 10, y + 22, 46, 22, 10), PALETTE["white"])
    pen.part(lambda c: style.ellipse(c, x + 33, y + 22, 15, 14), PALETTE["skin_light"])
    pen.part(lambda c: c.arc(x + 33, y + 18, 15, math.pi * 1.05, math.pi * 1.95), PALETTE["hair_brown"])
    pen.line([(x + 26, y + 23), (x + 30, y + 25)], width=1.8)
    pen.line([(x + 36, y + 25), (x + 40, y + 23)], width=1.8)
    pen.curve((x + 29, y + 29), (x + 33, y + 33), (x + 37, y + 29), width=1.8)
    pen.part(lambda c: rounded_rect(c, x + 48, y + 24, w - 52, 22, 8), PALETTE["gown"])


def desk(ctx, x, y, w, h):
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, x, y, w, h, 8), rgb("#c98e5a"))
    pen.part(lambda c: rounded_rect(c, x - 6, y - 8, w + 12, 14, 6), rgb("#e3b27c"))
    heart(ctx, x + w / 2, y + h / 2 + 2, 12)


def target_bar(ctx, x, y, w, share, target, expert):
    """The shift's heart bar: filled to share, with the target's flag and the expert's star."""
    h = 30
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, x, y, w, h, h / 2), darker(ui.UI["cream"], 0.15), shade=False)
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, x + 3, y + 3, (w - 6) * share, h - 6, (h - 6) / 2)
    ctx.set_source_rgb(*PALETTE["heart"])
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, x + 8, y + 5, (w - 6) * share - 12, 7, 3.5)
    ctx.set_source_rgba(1, 1, 1, 0.4)
    ctx.fill()
    ctx.restore()
    fx = x + w * target
    pen.line([(fx, y - 4), (fx, y + h + 4)], width=3)
    pen.line([(fx, y - 28), (fx, y - 4)], width=3)
    pen.part(lambda c: style.polygon(c, [(fx, y - 30), (fx + 22, y - 23), (fx, y - 15)]), ui.UI["band"])
    ui.star(ctx, x + w * expert, y - 20, 16)


def help_page(number):
    """Two illustrated steps side by side; the game writes their captions below them."""
    import make_characters
    from face import Mood
    from figure import Pose
    w, h = HELP_PAGE_SIZE
    cw, ch = HELP_CARD_SIZE
    surface, ctx = style.new_sheet(w, h)
    left, right = (10, 0), (w - cw - 10, 0)
    wall, floor = rgb("#e8f4ef"), rgb("#f3e6cf")
    gown, own = make_characters.MAN
    girl_gown, girl_own = make_characters.GIRL
    for x, y in (left, right):
        _card(ctx, x, y, cw, ch, wall, floor)
    ground = ch * 0.62 + 58
    if number == 1:
        # 1: click a waiting patient: it is ringed and shows what it needs.
        x, y = left
        ring(ctx, x + 150, y + ground, 44, 13)
        _person(ctx, gown, Pose("down", **make_characters.HEALTH_MOODS["ILL"]), x + 150, y + ground, 1.25)
        thought(ctx, x + 214, y + 26, 76, 58)
        plaster(ctx, x + 252, y + 55, 22)
        pointer(ctx, x + 176, y + 118, 1.4)
        # 2: then click a station: the nurse treats the patient there.
        x, y = right
        bed(ctx, x + 150, y + ground - 100, 160)
        lying_patient(ctx, x + 152, y + ground - 100, 158)
        _person(ctx, make_characters.NURSE, Pose("right", arms="wave", mood=Mood(eyes="happy", mouth="cheer")),
                x + 96, y + ground + 8, 1.2)
        clock(ctx, x + 232, y + 48, 24, 0.6)
        pointer(ctx, x + 262, y + ground - 44, 1.4)
    else:
        # 3: cured patients pay their hearts at the check-out desk.
        x, y = left
        desk(ctx, x + 180, y + ground - 66, 130, 70)
        _person(ctx, girl_own, Pose("down", arms="wave", mood=Mood(eyes="happy", mouth="cheer", blush=0.75)),
                x + 92, y + ground + 6, 1.3)
        for hx, hy, size in ((x + 214, y + 82, 14), (x + 252, y + 52, 17), (x + 290, y + 92, 12)):
            heart(ctx, hx, hy, size)
        pointer(ctx, x + 116, y + 150, 1.4)
        # 4: enough hearts before the shift ends reach the target; more reach the expert's star. The
        # nurse cheers (the player's own character, as in the ward), below the bar.
        x, y = right
        target_bar(ctx, x + 30, y + 80, cw - 60, 0.78, 0.62, 0.9)
        for i, hx in enumerate((x + 80, x + 130, x + 180)):
            heart(ctx, hx, y + 36 - (i % 2) * 8, 15)
        _person(ctx, make_characters.NURSE, Pose("down", arms="wave", mood=Mood(eyes="happy", mouth="cheer")),
                x + 175, y + ground + 10, 0.9)
    surface.flush()
    return surface


# ---- the credits' backgrounds --------------------------------------------------------------------

def credits_back(number):
    """A calm, light backdrop (the credits' text is dark) with soft shapes near the edges."""
    import random
    w, h = CREDITS_SIZE
    surface, ctx = style.new_sheet(w, h)
    tops = (rgb("#cfeaf7"), rgb("#d5f0e6"), rgb("#fbe3d3"))
    bottoms = (rgb("#fff6e4"), rgb("#fffdf2"), rgb("#fff6ea"))
    gradient = style.cairo.LinearGradient(0, 0, 0, h)
    gradient.add_color_stop_rgb(0, *tops[number - 1])
    gradient.add_color_stop_rgb(1, *bottoms[number - 1])
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(gradient)
    ctx.fill()
    chance = random.Random(number)
    for _ in range(22):
        # keep the middle third free for the text
        side = chance.choice((0, 1))
        x = chance.uniform(30, 300) if side == 0 else chance.uniform(w - 300, w - 30)
        y = chance.uniform(40, h - 40)
        size = chance.uniform(10, 26)
        alpha = chance.uniform(0.25, 0.5)
        ctx.push_group()
        if number == 1:
            heart(ctx, x, y, size)
        elif number == 2:
            pen = Pen(ctx)
            arm = size * 0.35
            pen.part(lambda c: style.polygon(c, [(x - arm, y - size), (x + arm, y - size), (x + arm, y - arm),
                                                 (x + size, y - arm), (x + size, y + arm), (x + arm, y + arm),
                                                 (x + arm, y + size), (x - arm, y + size), (x - arm, y + arm),
                                                 (x - size, y + arm), (x - size, y - arm), (x - arm, y - arm)],
                                                smooth=0.15), ui.UI["band"])
        else:
            ui.star(ctx, x, y, size)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
    surface.flush()
    return surface


# ---- output --------------------------------------------------------------------------------------

def draw(image_id):
    if image_id in PANELS:
        w, h, band = PANELS[image_id]
        return ui.panel(w, h, band_height=band)
    if image_id in BUTTONS:
        w, h, colour = BUTTONS[image_id]
        return ui.button_frames(w, h, colour)
    if image_id in ROUND_BUTTONS:
        size, glyph = ROUND_BUTTONS[image_id]
        return round_button(size, glyph)
    makers = {
        "CHECKBOX": lambda: switch(False),
        "RADIO": lambda: switch(True),
        "SLIDER_TRACK": slider_track,
        "SLIDER_FILL": slider_fill,
        "SLIDER_KNOB": slider_knob,
        "NAME_FIELD": name_field,
        "NAME_CURSOR": name_cursor,
        "PLAYER_ROW": player_row,
        "PLAYER_ROW_BORDER": player_row_border,
        "HELP_PAGE_1": lambda: help_page(1),
        "HELP_PAGE_2": lambda: help_page(2),
    }
    if image_id in makers:
        return makers[image_id]()
    if image_id.startswith("CREDITS"):
        return credits_back(int(image_id[len("CREDITS"):]))
    raise KeyError(image_id)


def section_text():
    lines = [
        '<?xml version="1.0" encoding="utf-8" ?>',
        '<!-- The menus\' pictures and the credits\' fonts, in the section "default" that the game loads',
        '     at start. Made by tools/art/game/make_menus.py; remake rather than edit. -->',
        "<root>",
        '  <Vector id="Sections">',
        '    <Section name="%s">' % SECTION,
    ]
    for font_id, font_file in FONTS.items():
        lines.append('      <Font id="%s" file="%s"/>' % (font_id, font_file))
    for image_id in sizes():
        frames = frames_of(image_id)
        count = ' framecount="%d"' % frames if frames > 1 else ""
        lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (image_id, file_name(image_id), count))
    lines += ["    </Section>", "  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA):
    os.makedirs(os.path.join(data, IMAGE_FOLDER), exist_ok=True)
    os.makedirs(os.path.dirname(os.path.join(data, SECTION_FILE)), exist_ok=True)
    for image_id in sizes():
        draw(image_id).write_to_png(os.path.join(data, file_name(image_id)))
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_text())


if __name__ == "__main__":
    main()
