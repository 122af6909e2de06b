#!/usr/bin/env python3
"""Draws the pictures of the game's scenes around the ward and describes them for the game: the
branding cards the splash shows (our studio's card and the game's title), the studio's little
maker animation, the hospital seen from outside (behind the first dialogs and the loading scene),
the loading prompts, the room selection (the hospital's floor plan with its five rooms, the room
details panel with its shifts' marks, the big buttons) and the trophy room (shelves, thirty
trophies in their won and ghost looks, the popup bar).

Pictures go to data/images/shell/ and data/branding/; the resource sections to
data/properties/sections_shell.xml, which this script writes whole.

    /usr/bin/python3 tools/art/game/make_shell.py      remakes every picture and the section file

The shared shapes are in shell_shapes.py, the trophy room's pictures in shell_trophies.py.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import style  # noqa: E402
import ui  # noqa: E402
from face import Mood  # noqa: E402
from figure import Pose, draw as draw_figure  # noqa: E402
from shell_shapes import (ROOM_LOOKS, cloud, cross_path, gradient_fill, heart_path, lark, sign,  # noqa: E402
                          text)
from shell_trophies import (SCREEN, TROPHY_COUNT, TROPHY_SIZE, UPGRADED_TROPHIES, popup_bar,  # noqa: E402
                            trophy, trophy_room)
from style import OUTLINE, PALETTE, Pen, darker, lighter, rgb, rounded_rect, soft_shadow  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/shell"
BRANDING_FOLDER = "branding"
SECTION_FILE = os.path.join("properties", "sections_shell.xml")

ROOM_COUNT = 5
ROOM_DOOR_SIZE = (200, 160)
SHIFT_BUTTON_SIZE = (300, 52)

# (id, file, frames, width, height) of every picture, by section; the test reads this table.
PICTURES = {
    "splash": [
        ("SPLASH_SKY", "splash_sky.png", 1, 1024, 768),
        ("SPLASH_LARK", "lark.png", 2, 120, 84),
        ("SPLASH_MAKER_NAME", "maker_name.png", 1, 520, 96),
        ("SHELL_BACKDROP", "backdrop.png", 1, 1024, 768),
    ],
    "load": [
        ("LOADING_WAIT", "loading_wait.png", 1, 320, 64),
    ],
    "default": [
        ("LOADING_CLICK", "loading_click.png", 1, 320, 64),
    ],
    "sceneselection": [
        ("SELECTION_BACKGROUND", "selection_background.png", 1, 1024, 768),
        ("ROOM_LOCK", "room_lock.png", 1, 56, 64),
        ("ROOM_DONE", "room_done.png", 1, 64, 76),
        ("BUTTON_PLAY", "button_play.png", 4, 240, 64),
        ("BUTTON_SHELL", "button_shell.png", 4, 200, 52),
        ("BUTTON_SHELL_CLOSE", "button_close.png", 4, 48, 48),
        ("DETAILS_PANEL", "details_panel.png", 1, 520, 476),
        ("SHIFT_BUTTON", "shift_button.png", 4, 300, 52),
        ("SHIFT_STAR", "shift_star.png", 3, 36, 36),
    ] + [("ROOM_DOOR_%d" % n, "room_door_%d.png" % n, 4, 200, 160) for n in range(1, ROOM_COUNT + 1)],
    "trophy": [
        ("TROPHY_ROOM_BACKGROUND", "trophy_room.png", 1, 1024, 768),
        ("POPUP_BAR", "popup_bar.png", 1, 540, 90),
        ("BUTTON_TROPHY_BACK", "button_back.png", 4, 200, 52),
    ] + [("TROPHY%d" % n, "trophy_%d.png" % n, 1) + TROPHY_SIZE for n in range(1, TROPHY_COUNT + 1)]
      + [("TROPHY%d_GHOST" % n, "trophy_%d_ghost.png" % n, 1) + TROPHY_SIZE for n in range(1, TROPHY_COUNT + 1)]
      + [("TROPHY%d_2" % n, "trophy_%d_2.png" % n, 1) + TROPHY_SIZE for n in UPGRADED_TROPHIES],
}
# The popup's icons: the trophies small enough for the popup bar's badge.
POPUP_ICON_SCALE = 0.48
POPUP_ICON_SIZE = (38, 50)
POPUP_ICONS = [("POPUP_TROPHY%d_1" % n, "popup_trophy_%d.png" % n, 1) + POPUP_ICON_SIZE
               for n in range(1, TROPHY_COUNT + 1)] + \
    [("POPUP_TROPHY%d_2" % n, "popup_trophy_%d_2.png" % n, 1) + POPUP_ICON_SIZE for n in UPGRADED_TROPHIES]
PICTURES["trophy"] += POPUP_ICONS
BRANDING = [("1_studio.png", 560, 320), ("2_title.png", 720, 460)]


def save(surface, relative):
    return ui.save(surface, DATA, relative)


# ----------------------------------------------------------------------------------------- splash

def splash_sky():
    surface, ctx = style.new_sheet(*SCREEN)
    gradient_fill(ctx, 0, 0, 0, 768, [(0, rgb("#ffd9a8")), (0.55, rgb("#ffeccf")), (1, rgb("#fff6e4"))])
    ctx.paint()
    # the morning sun behind the hills
    ctx.save()
    ctx.new_path()
    ctx.arc(760, 520, 150, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#fff1b8"), 0.9)
    ctx.fill()
    ctx.restore()
    for x, y, w in ((120, 150, 170), (560, 110, 130), (860, 210, 150), (330, 260, 110)):
        cloud(ctx, x, y, w)
    pen = Pen(ctx)
    for cx, top, colour in ((180, 560, rgb("#9fd18b")), (640, 600, rgb("#8cc67a")), (980, 560, rgb("#a6d692"))):
        pen.part(lambda c, cx=cx, top=top: style.ellipse(c, cx, top + 260, 420, 260), colour, outline=False)
    ctx.new_path()
    ctx.rectangle(0, 700, 1024, 68)
    ctx.set_source_rgb(*rgb("#8cc67a"))
    ctx.fill()
    return surface


def lark_frames():
    surface, ctx = style.new_sheet(120, 84 * 2)
    for frame in range(2):
        lark(ctx, 58, 50 + frame * 84, 1.0, wings_up=frame == 0)
    return surface


def maker_name():
    surface, ctx = style.new_sheet(520, 96)
    text(ctx, "Larkspur Games", 260, 64, 52, colour=rgb("#fff6e4"), outline=6)
    return surface


def hospital(ctx, x, y, w, h):
    """The hospital building from the front: a warm brick house with a big heart sign."""
    pen = Pen(ctx)
    soft_shadow(ctx, x + w / 2, y + h, w * 0.6, 24, alpha=0.3)
    wall = rgb("#f6e2c8")
    pen.part(lambda c: rounded_rect(c, x, y + 60, w, h - 60, 14), wall)
    pen.part(lambda c: style.polygon(c, [(x - 18, y + 72), (x + w / 2, y), (x + w + 18, y + 72)], smooth=0.08),
             ui.UI["coral"])
    # windows in two rows
    for row in range(2):
        for col in range(5):
            if row == 1 and col == 2:
                continue
            wx = x + 30 + col * (w - 60) / 4.0 - 24
            wy = y + 110 + row * 110
            pen.part(lambda c, wx=wx, wy=wy: rounded_rect(c, wx, wy, 48, 56, 8), rgb("#bfe3f4"))
            ctx.save()
            ctx.set_source_rgba(1, 1, 1, 0.55)
            ctx.new_path()
            ctx.move_to(wx + 8, wy + 44)
            ctx.line_to(wx + 30, wy + 8)
            ctx.set_line_width(5)
            ctx.stroke()
            ctx.restore()
    # the door with an awning
    pen.part(lambda c: rounded_rect(c, x + w / 2 - 44, y + h - 110, 88, 110, 10), rgb("#8fd0c4"))
    pen.part(lambda c: rounded_rect(c, x + w / 2 - 60, y + h - 124, 120, 22, 8), ui.UI["band"])
    pen.line([(x + w / 2, y + h - 100), (x + w / 2, y + h - 4)], width=2.5)
    # the heart sign in the gable
    pen.part(lambda c: style.ellipse(c, x + w / 2, y + 52, 30, 30), ui.UI["paper"])
    pen.part(lambda c: heart_path(c, x + w / 2, y + 54, 36), PALETTE["heart"])
    pen.part(lambda c: cross_path(c, x + w / 2, y + 50, 14), (1, 1, 1), shade=False, outline=False)


def tree(ctx, x, y, size):
    pen = Pen(ctx)
    soft_shadow(ctx, x, y, size * 0.5, 10, alpha=0.25)
    pen.part(lambda c: rounded_rect(c, x - size * 0.07, y - size * 0.6, size * 0.14, size * 0.6, 4), rgb("#9b6a3e"))
    pen.part(lambda c: style.ellipse(c, x, y - size * 0.85, size * 0.42, size * 0.45), rgb("#7cb65a"))
    pen.blob(x - size * 0.12, y - size, size * 0.14, size * 0.1, lighter(rgb("#7cb65a"), 0.4), 0.8)


def backdrop():
    surface, ctx = style.new_sheet(*SCREEN)
    gradient_fill(ctx, 0, 0, 0, 540, [(0, rgb("#9fd6f2")), (1, rgb("#e6f5fb"))])
    ctx.paint()
    for x, y, w in ((110, 110, 150), (700, 80, 170), (420, 180, 100), (930, 190, 110)):
        cloud(ctx, x, y, w)
    ctx.new_path()
    ctx.rectangle(0, 520, 1024, 248)
    ctx.set_source_rgb(*rgb("#9fd18b"))
    ctx.fill()
    # the path to the door
    ctx.new_path()
    ctx.move_to(470, 560)
    ctx.line_to(554, 560)
    ctx.line_to(700, 768)
    ctx.line_to(324, 768)
    ctx.close_path()
    ctx.set_source_rgb(*rgb("#f3dcb4"))
    ctx.fill()
    hospital(ctx, 262, 200, 500, 360)
    for x, y, s in ((150, 600, 170), (880, 610, 190), (60, 700, 140), (990, 720, 130)):
        tree(ctx, x, y, s)
    # flowers along the path
    pen = Pen(ctx)
    for i in range(9):
        for side in (-1, 1):
            fx = 512 + side * (70 + i * 22)
            fy = 580 + i * 22
            pen.dot(fx, fy, 5, ui.UI["coral"] if i % 2 else ui.UI["sun"])
    return surface


def studio_card():
    width, height = 560, 320
    surface, ctx = style.new_sheet(width, height)
    ui._drop_shadow(ctx, 4, 4, width - 12, height - 12, 30, depth=6)
    ui._body(ctx, 4, 4, width - 12, height - 12, 30, ui.UI["cream"])
    ctx.save()
    ctx.new_path()
    ctx.arc(width / 2, 120, 78, 0, 2 * math.pi)
    ctx.set_source_rgb(*ui.UI["sun"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    lark(ctx, width / 2 - 4, 128, 1.25, wings_up=True)
    text(ctx, "Larkspur Games", width / 2, 262, 44, colour=ui.UI["coral"], outline=5)
    return surface


def title_card():
    width, height = 720, 460
    surface, ctx = style.new_sheet(width, height)
    ui._drop_shadow(ctx, 4, 4, width - 12, height - 12, 34, depth=6)
    ui._body(ctx, 4, 4, width - 12, height - 12, 34, ui.UI["paper"])
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 5, 5, width - 14, height - 16, 32)
    ctx.clip()
    gradient_fill(ctx, 0, 0, 0, height, [(0, rgb("#bfe6f5")), (0.7, rgb("#f2fafc")), (1, rgb("#fff6e4"))])
    ctx.paint()
    ctx.new_path()
    ctx.rectangle(0, 330, width, 140)
    ctx.set_source_rgb(*rgb("#a6d692"))
    ctx.fill()
    ctx.restore()
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 12, height - 12, 34)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    pen = Pen(ctx)
    # the big heart with the first aid cross
    pen.part(lambda c: heart_path(c, width / 2, 140, 180), PALETTE["heart"],
             highlight=lambda c: style.ellipse(c, width / 2 - 44, 100, 21, 13, -0.5))
    pen.part(lambda c: cross_path(c, width / 2, 132, 66), (1, 1, 1))
    # the nurse and the doctor wave from either side
    for fx, look in ((92, "nurse"), (628, "doctor")):
        import make_characters
        figure_look = make_characters.NURSE if look == "nurse" else make_characters.DOCTOR
        soft_shadow(ctx, fx, 420, 40, 10, alpha=0.3)
        ctx.save()
        ctx.translate(fx, 420)
        ctx.scale(1.65, 1.65)
        draw_figure(Pen(ctx), figure_look, Pose("down", arms="wave", mood=Mood(mouth="grin")))
        ctx.restore()
    text(ctx, "Larkspur", width / 2, 330, 76, colour=ui.UI["coral"], outline=7)
    return surface


# ----------------------------------------------------------------------------------------- loading

def pill(icon):
    width, height = 320, 64
    surface, ctx = style.new_sheet(width, height)
    ui._drop_shadow(ctx, 2, 2, width - 8, height - 10, 27)
    ui._body(ctx, 2, 2, width - 8, height - 10, 27, ui.UI["cream"])
    pen = Pen(ctx)
    if icon == "wait":
        pen.part(lambda c: heart_path(c, 38, 30, 34), PALETTE["heart"])
        # a heartbeat line at the pill's far end, clear of the text the scene writes after the heart
        pen.line([(236, 30), (256, 30), (264, 16), (274, 44), (282, 30), (298, 30)], colour=ui.UI["band_dark"],
                 width=3)
    else:
        # a pointing hand pressing
        hand = PALETTE["skin_peach"]
        pen.part(lambda c: rounded_rect(c, 30, 16, 12, 24, 6), hand)
        pen.part(lambda c: rounded_rect(c, 24, 30, 32, 20, 9), hand)
        for r in (9, 14):
            ctx.save()
            ctx.new_path()
            ctx.arc(36, 18, r, math.pi * 1.15, math.pi * 1.85)
            ctx.set_source_rgba(*ui.UI["coral"], 0.9)
            ctx.set_line_width(2.5)
            ctx.stroke()
            ctx.restore()
    return surface


# ----------------------------------------------------------------------------------------- selection

# Where the rooms' doors stand on the floor plan (their top-left corners); the scene places its
# buttons at the same points.
ROOM_PLACES = ((112, 170), (412, 170), (712, 170), (262, 412), (562, 412))


def selection_background():
    surface, ctx = style.new_sheet(*SCREEN)
    gradient_fill(ctx, 0, 0, 0, 768, [(0, rgb("#d7efe9")), (1, rgb("#f4faf3"))])
    ctx.paint()
    pen = Pen(ctx)
    # the floor plan: a cream building with a corridor joining the five rooms
    pen.part(lambda c: rounded_rect(c, 60, 130, 904, 530, 40), rgb("#fbf1de"))
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 90, 362, 844, 36, 18)
    rounded_rect(ctx, 494, 362, 36, 280, 18)
    ctx.set_source_rgb(*rgb("#f0dcc0"))
    ctx.fill()
    ctx.restore()
    # floor tiles
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 60, 130, 904, 530, 40)
    ctx.clip()
    ctx.set_source_rgba(*darker(rgb("#fbf1de"), 0.3), 0.18)
    ctx.set_line_width(1)
    for x in range(60, 964, 40):
        ctx.move_to(x, 130)
        ctx.line_to(x, 660)
    for y in range(130, 660, 40):
        ctx.move_to(60, y)
        ctx.line_to(964, y)
    ctx.stroke()
    ctx.restore()
    # the reception at the bottom of the corridor
    pen.part(lambda c: rounded_rect(c, 462, 600, 100, 40, 12), ui.UI["band"])
    pen.part(lambda c: heart_path(c, 512, 620, 22), PALETTE["heart"])
    # a heading band across the top for the title
    pen.part(lambda c: rounded_rect(c, 262, 18, 500, 72, 30), ui.UI["band"])
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 272, 24, 480, 26, 14)
    ctx.set_source_rgba(1, 1, 1, 0.2)
    ctx.fill()
    ctx.restore()
    # pots of plants in the corners
    for x, y in ((96, 640), (928, 640), (96, 166), (928, 166)):
        pen.part(lambda c, x=x, y=y: rounded_rect(c, x - 14, y - 14, 28, 26, 6), ui.UI["coral"])
        pen.part(lambda c, x=x, y=y: style.ellipse(c, x, y - 24, 18, 16), rgb("#7cb65a"))
    return surface


def room_door(number):
    colour_name, kind = ROOM_LOOKS[number - 1]
    width, height = ROOM_DOOR_SIZE
    surface, ctx = style.new_sheet(width, height * 4)
    for row in range(4):
        top = row * height
        pressed = row == 2
        locked = row == 3
        face = ui.UI[colour_name]
        if row == 1:
            face = lighter(face, 0.2)
        elif pressed:
            face = darker(face, 0.12)
        elif locked:
            face = ui.UI["grey"]
        dy = 3 if pressed else 0
        ui._drop_shadow(ctx, 6, top + 6, width - 14, height - 14, 22, depth=0 if pressed else 5)
        ui._body(ctx, 6, top + 6 + dy, width - 14, height - 16, 22, face)
        # the room's inside through its open door: a lit floor and its sign on a round plate
        pen = Pen(ctx)
        inner = lighter(face, 0.6)
        pen.part(lambda c, t=top + dy: rounded_rect(c, 24, t + 22, width - 50, height - 54, 14), inner, shade=False)
        if not locked:
            ui._gloss(ctx, 6, top + 6 + dy, width - 14, height - 16, 22, alpha=0.3)
        cx, cy = width / 2 - 2, top + dy + height / 2 - 8
        pen.part(lambda c, cx=cx, cy=cy: style.ellipse(c, cx, cy, 38, 38), ui.UI["paper"])
        sign_colour = ui.UI["grey"] if locked else None
        if locked:
            sign_colour = darker(ui.UI["grey"], 0.1)
        sign(pen, kind, cx, cy, 46, sign_colour)
    return surface


def room_lock():
    surface, ctx = style.new_sheet(56, 64)
    pen = Pen(ctx)
    ctx.save()
    ctx.new_path()
    ctx.arc(28, 26, 15, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(9)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(28, 26, 15, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*rgb("#c9ccd4"))
    ctx.set_line_width(4.5)
    ctx.stroke()
    ctx.restore()
    pen.part(lambda c: rounded_rect(c, 8, 26, 40, 32, 8), ui.UI["sun"])
    pen.part(lambda c: style.ellipse(c, 28, 39, 5, 5), OUTLINE, shade=False, outline=False)
    pen.part(lambda c: rounded_rect(c, 26, 40, 4, 10, 2), OUTLINE, shade=False, outline=False)
    return surface


def room_done():
    surface, ctx = style.new_sheet(64, 76)
    pen = Pen(ctx)
    for dx in (-1, 1):
        pen.part(lambda c, dx=dx: style.polygon(c, [(32 + dx * 4, 40), (32 + dx * 22, 72), (32 + dx * 12, 66),
                                                    (32 + dx * 6, 74), (32 + dx * 2, 46)], smooth=0.05),
                 ui.UI["coral"])
    pen.part(lambda c: style.ellipse(c, 32, 30, 26, 26), ui.UI["band"])
    ui.star(ctx, 31, 30, 18, colour="sun")
    return surface


def details_panel():
    return ui.panel(520, 476, band_height=64)


def shift_button():
    width, height = SHIFT_BUTTON_SIZE
    return ui.button_frames(width, height, colour="sky", radius=18)


def shift_star():
    """A shift's mark in the room details, one frame each: not passed yet (an empty grey ring),
    passed (a mint badge with a white tick) and passed at expert (the gold star of the results
    card's expert score), so that the star means the same everywhere."""
    surface, ctx = style.new_sheet(36, 36 * 3)
    ctx.save()
    ctx.new_path()
    ctx.arc(18, 18, 12, 0, 2 * math.pi)
    ctx.set_source_rgba(*ui.UI["grey"], 0.45)
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE, 0.55)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    tick_badge(ctx, 18, 36 + 18, 15)
    ui.star(ctx, 18, 72 + 19, 15, colour="sun")
    return surface


def tick_badge(ctx, cx, cy, r):
    pen = Pen(ctx)
    pen.part(lambda c: style.ellipse(c, cx, cy, r, r), ui.UI["band"])
    ctx.save()
    ctx.new_path()
    ctx.move_to(cx - r * 0.48, cy + r * 0.02)
    ctx.line_to(cx - r * 0.12, cy + r * 0.38)
    ctx.line_to(cx + r * 0.5, cy - r * 0.36)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(r * 0.42)
    ctx.stroke_preserve()
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(r * 0.24)
    ctx.stroke()
    ctx.restore()


# ----------------------------------------------------------------------------------------- writing

def pictures():
    """Every picture by file name, drawn."""
    made = {
        "splash_sky.png": splash_sky,
        "lark.png": lark_frames,
        "maker_name.png": maker_name,
        "backdrop.png": backdrop,
        "loading_wait.png": lambda: pill("wait"),
        "loading_click.png": lambda: pill("click"),
        "selection_background.png": selection_background,
        "room_lock.png": room_lock,
        "room_done.png": room_done,
        "button_play.png": lambda: ui.button_frames(240, 64, colour="coral"),
        "button_shell.png": lambda: ui.button_frames(200, 52, colour="band"),
        "button_back.png": lambda: ui.button_frames(200, 52, colour="band"),
        "button_close.png": lambda: ui.round_button_frames(48, "close", colour="coral"),
        "details_panel.png": details_panel,
        "shift_button.png": shift_button,
        "shift_star.png": shift_star,
        "trophy_room.png": trophy_room,
        "popup_bar.png": popup_bar,
    }
    for n in range(1, ROOM_COUNT + 1):
        made["room_door_%d.png" % n] = lambda n=n: room_door(n)
    for n in range(1, TROPHY_COUNT + 1):
        made["trophy_%d.png" % n] = lambda n=n: trophy(n, "won")
        made["trophy_%d_ghost.png" % n] = lambda n=n: trophy(n, "ghost")
    for n in UPGRADED_TROPHIES:
        made["trophy_%d_2.png" % n] = lambda n=n: trophy(n, "fine")
        made["popup_trophy_%d_2.png" % n] = lambda n=n: trophy(n, "fine", POPUP_ICON_SCALE)
    for n in range(1, TROPHY_COUNT + 1):
        made["popup_trophy_%d.png" % n] = lambda n=n: trophy(n, "won", POPUP_ICON_SCALE)
    return made


def section_xml():
    lines = ['<?xml version="1.0" encoding="utf-8" ?>',
             '<!-- Resource sections of the game\'s scenes around the ward. Written by',
             '     tools/art/game/make_shell.py; remake it with that script, do not edit by hand. -->',
             '<root>', '  <Vector id="Sections">']
    for section, entries in PICTURES.items():
        lines.append('    <Section name="%s">' % section)
        for image_id, name, frames, _w, _h in entries:
            count = ' framecount="%d"' % frames if frames > 1 else ""
            lines.append('      <Image id="%s" file="%s/%s"%s padding="false"/>' % (image_id, IMAGE_FOLDER, name, count))
        if section == "default":
            lines.append('      <Font id="FONT_POPUP_TROPHY_HEADER" file="fonts/body.xml"/>')
        lines.append('    </Section>')
    # The heading font of the scenes' labels, beside the pictures.
    lines += ['    <Section name="shelltext">', '      <Font id="title" file="fonts/title.xml"/>', '    </Section>']
    lines += ['  </Vector>', '</root>', '']
    return "\n".join(lines)


BRANDING_XML = """<?xml version="1.0" encoding="utf-8" ?>
<!-- The splash: how long each card is held and faded, and whether the studio's little animation
     plays first. -->
<root>
  <Integer id="SPLASH_FADE_TIME">500</Integer>
  <Integer id="SPLASH_DISPLAY_TIME">2000</Integer>
  <Boolean id="SHOW_BRINDLE_ANIMATION">true</Boolean>
</root>
"""


def main():
    for name, draw in sorted(pictures().items()):
        surface = draw()
        surface.flush()
        save(surface, IMAGE_FOLDER + "/" + name)
    save(studio_card(), BRANDING_FOLDER + "/" + BRANDING[0][0])
    save(title_card(), BRANDING_FOLDER + "/" + BRANDING[1][0])
    with open(os.path.join(DATA, BRANDING_FOLDER, "branding.xml"), "w") as f:
        f.write(BRANDING_XML)
    with open(os.path.join(DATA, SECTION_FILE), "w") as f:
        f.write(section_xml())


if __name__ == "__main__":
    main()
