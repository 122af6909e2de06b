#!/usr/bin/env python3
"""Draws the minigames' pictures and describes them for the game in
data/properties/sections_minigames.xml, section "minigames" (the bonus heart is make_hud.py's, the
resident's portrait make_characters.py's):

- what every minigame shares (script/minigames/minigame.lua lays it out): the panel behind the
  play, the patient card, the time bar and its fill (frames: first third, second third, and the
  two looks that blink in the last third), the level lamps (lamp i: frame 2i off, 2i + 1 on), the
  reward marks (frames: not to earn, to earn, earned), the help button, the help page's OK button,
  the resident's speech balloon and its buttons, the end screen's plate, its glow and the cured
  patient of each patient look ("MINIGAME_END_" + the look), and the heading's glow;
- the bandage game's: the panel for each gender, the knee for each skin colour and gender, the
  bandage pieces, scratches and shadows (five frames each, bandaid_art.py gives their order), the
  trays and the help page's picture.

    python3 tools/art/game/make_minigames.py                  remakes every picture and the section file
    python3 tools/art/game/make_minigames.py --contact F.png  also draws all of them on one sheet
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bandaid_art as bandaid  # noqa: E402
import hud_icons as icons  # noqa: E402
import style  # noqa: E402
from style import OUTLINE, darker, lighter, rgb, rounded_rect  # noqa: E402
from ui import UI, button_frames, panel, round_button_frames  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/minigames"
SECTION_FILE = os.path.join("properties", "sections_minigames.xml")
SECTION = "minigames"

PANEL_SIZE = (944, 688)
BAND_HEIGHT = 56
CARD_SIZE = (220, 300)
TIMEBAR_SIZE = (652, 40)
TIMEBAR_FILL_SIZE = (640, 26)
LAMP_SIZE = 34
ITEM_SIZE = 44
HELP_SIZE = 56
MESSAGE_SIZE = (280, 190)
SMALL_BUTTON = (110, 44)
END_PLATE = 380
END_GLOW = 560
END_FIGURE = (220, 320)
HEADING_GLOW_SIZE = (320, 90)
TUTORIAL_SIZE = (620, 420)

# The heading fonts, in the section the minigames ask for them: the title and end words, and the
# level line under them.
FONTS = (("FONT_MINIGAME_HEADING", "fonts/minigame_heading.xml"),
         ("FONT_MINIGAME_HEADING2", "fonts/minigame_heading2.xml"))


class Picture:
    """One image: frames stacked downwards, each width x height, drawn by draw(ctx, width, height,
    frame) at the frame's top-left corner; or a whole surface made by make() when given."""

    def __init__(self, image_id, width, height, draw=None, frames=1, make=None):
        self.id = image_id
        self.width, self.height, self.frames = width, height, frames
        self.draw, self.make = draw, make

    @property
    def file(self):
        return IMAGE_FOLDER + "/" + self.id.lower() + ".png"


# ---- what every minigame shares ----

def play_panel(tint=None, pattern=None):
    """The panel the play lies on; a minigame may tint it and lay a faint pattern on its face."""
    def make():
        surface = panel(PANEL_SIZE[0], PANEL_SIZE[1], band_height=BAND_HEIGHT)
        if tint is None:
            return surface
        ctx = style.cairo.Context(surface)
        ctx.new_path()
        rounded_rect(ctx, 14, BAND_HEIGHT + 8, PANEL_SIZE[0] - 34, PANEL_SIZE[1] - BAND_HEIGHT - 30, 18)
        ctx.set_source_rgba(*tint, 0.35)
        ctx.fill_preserve()
        ctx.clip()
        if pattern == "crosses":
            for y in range(BAND_HEIGHT + 30, PANEL_SIZE[1], 56):
                for x in range(30 + (y // 56 % 2) * 28, PANEL_SIZE[0], 56):
                    ctx.rectangle(x - 7, y - 2, 14, 4)
                    ctx.rectangle(x - 2, y - 7, 4, 14)
            ctx.set_source_rgba(1, 1, 1, 0.45)
            ctx.fill()
        elif pattern == "dots":
            for y in range(BAND_HEIGHT + 30, PANEL_SIZE[1], 40):
                for x in range(30 + (y // 40 % 2) * 20, PANEL_SIZE[0], 40):
                    ctx.new_sub_path()
                    ctx.arc(x, y, 4, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.5)
            ctx.fill()
        return surface
    return make


def patient_card(ctx, width, height, frame):
    """A clipboard card: the portrait's window at the top, lines for the name and age, a plate for
    the hearts."""
    ctx.new_path()
    rounded_rect(ctx, 5, 8, width - 8, height - 10, 16)
    ctx.set_source_rgba(*UI["shade"], 0.25)
    ctx.fill()
    icons.outlined(ctx, lambda c: rounded_rect(c, 2, 4, width - 8, height - 10, 16), UI["paper"], 3.0, shade=False)
    # the clip at the top
    icons.outlined(ctx, lambda c: rounded_rect(c, width / 2.0 - 34, 0, 68, 18, 6), rgb("#b9c4cf"), 2.5)
    # the portrait's window
    icons.outlined(ctx, lambda c: rounded_rect(c, width / 2.0 - 54, 26, 108, 108, 14), UI["sky"], 2.5,
                   shade=False)
    for y in (160, 188):
        ctx.new_path()
        ctx.move_to(22, y + 14)
        ctx.line_to(width - 28, y + 14)
        ctx.set_source_rgba(*UI["grey"], 0.8)
        ctx.set_line_width(1.5)
        ctx.stroke()
    icons.outlined(ctx, lambda c: rounded_rect(c, 18, 222, width - 42, 44, 20), rgb("#fde4e4"), 2.5, shade=False)


def timebar_back(ctx, width, height, frame):
    icons.outlined(ctx, lambda c: rounded_rect(c, 2, 2, width - 4, height - 4, (height - 4) / 2.0), rgb("#e8d5ca"),
                   3.0, shade=False)
    ctx.new_path()
    rounded_rect(ctx, 7, 7, width - 14, 6, 3)
    ctx.set_source_rgba(*UI["shade"], 0.12)
    ctx.fill()


TIMEBAR_COLOURS = (rgb("#6cc46a"), rgb("#f2b642"), rgb("#e5534b"), rgb("#ff9a8a"))


def timebar_fill(ctx, width, height, frame):
    colour = TIMEBAR_COLOURS[frame]
    gradient = style.cairo.LinearGradient(0, 0, 0, height)
    gradient.add_color_stop_rgb(0, *lighter(colour, 0.3))
    gradient.add_color_stop_rgb(0.55, *colour)
    gradient.add_color_stop_rgb(1, *darker(colour, 0.25))
    ctx.new_path()
    rounded_rect(ctx, 0, 0, width, height, height / 2.0)
    ctx.set_source(gradient)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 6, 3, width - 12, height * 0.28, height * 0.14)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()


LAMP_COLOURS = (rgb("#7fd3c4"), rgb("#7fc4ea"), rgb("#f7c548"), rgb("#f2a25c"), rgb("#f27b6b"))


def level_lamp(ctx, size, frame):
    """Lamp frame // 2, off on even frames and lit on odd ones, with its number."""
    lamp, lit = frame // 2, frame % 2 == 1
    c = size / 2.0
    if lit:
        icons.glow(ctx, c, c, c, LAMP_COLOURS[lamp], 0.5)
    colour = LAMP_COLOURS[lamp] if lit else rgb("#d9d2c8")
    icons.outlined(ctx, lambda k: k.arc(c, c, c - 6, 0, 2 * math.pi), colour, 2.5)
    ctx.save()
    ctx.select_font_face("DejaVu Sans", 0, 1)
    ctx.set_font_size(c * 0.95)
    extents = ctx.text_extents(str(lamp + 1))
    ctx.move_to(c - extents.x_bearing - extents.width / 2, c - extents.y_bearing - extents.height / 2)
    ctx.set_source_rgb(*(OUTLINE if lit else rgb("#a59c92")))
    ctx.show_text(str(lamp + 1))
    ctx.restore()
    if lit:
        icons.shine(ctx, c - 6, c - 7, 4, 2.5)


def reward_mark(ctx, size, frame):
    """0: not to earn (a faint ring), 1: to earn (an empty star), 2: earned (a golden star)."""
    c = size / 2.0
    if frame == 0:
        ctx.new_path()
        ctx.arc(c, c, c - 10, 0, 2 * math.pi)
        ctx.set_source_rgba(*UI["grey"], 0.6)
        ctx.set_line_width(2)
        ctx.set_dash([3, 3])
        ctx.stroke()
        ctx.set_dash([])
        return
    if frame == 2:
        icons.glow(ctx, c, c, c, UI["sun"], 0.55)
    points = []
    for i in range(10):
        radius = (c - 4) if i % 2 == 0 else (c - 4) * 0.48
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((c + radius * math.cos(angle), c + 1 + radius * math.sin(angle)))
    colour = UI["sun"] if frame == 2 else rgb("#f3ebe0")
    icons.outlined(ctx, lambda k: style.polygon(k, points, smooth=0.18), colour, 2.5, shade=frame == 2)
    if frame == 2:
        icons.shine(ctx, c - 5, c - 4, 4, 2.5)


def message_balloon(ctx, width, height, frame):
    """The resident's balloon; its tail leaves the bottom right toward the resident below."""
    body_h = height - 26
    ctx.new_path()
    rounded_rect(ctx, 6, 7, width - 12, body_h - 4, 20)
    ctx.set_source_rgba(*UI["shade"], 0.22)
    ctx.fill()
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 3, 3, width - 12, body_h - 4, 20)
    ctx.move_to(width - 92, body_h - 3)
    ctx.line_to(width - 40, height - 3)
    ctx.line_to(width - 60, body_h - 3)
    ctx.close_path()
    ctx.set_fill_rule(0)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.set_line_join(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill()
    ctx.restore()


def end_plate(ctx, size, frame):
    """The round sunny plate behind the cured patient."""
    c = size / 2.0
    gradient = style.cairo.RadialGradient(c, c, 0, c, c, c - 4)
    gradient.add_color_stop_rgba(0, *lighter(UI["sun"], 0.6), 1)
    gradient.add_color_stop_rgba(0.75, *UI["sun"], 1)
    gradient.add_color_stop_rgba(1, *darker(UI["sun"], 0.1), 1)
    ctx.new_path()
    ctx.arc(c, c, c - 6, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(c, c, c - 22, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(5)
    ctx.set_dash([14, 10])
    ctx.stroke()


def end_glow(ctx, size, frame):
    """Soft rays that turn behind the plate."""
    c = size / 2.0
    rays = 16
    for i in range(rays):
        a = i * 2 * math.pi / rays
        ctx.new_path()
        ctx.move_to(c, c)
        ctx.arc(c, c, c, a - 0.09, a + 0.09)
        ctx.close_path()
        gradient = style.cairo.RadialGradient(c, c, 0, c, c, c)
        gradient.add_color_stop_rgba(0, 1, 0.96, 0.75, 0.9)
        gradient.add_color_stop_rgba(1, 1, 0.96, 0.75, 0.0)
        ctx.set_source(gradient)
        ctx.fill()
    icons.glow(ctx, c, c, c * 0.7, rgb("#fff4c0"), 0.6)


def heading_glow(ctx, width, height, frame):
    """A wide soft light for the heading, added onto what lies under it."""
    ctx.save()
    ctx.translate(width / 2.0, height / 2.0)
    ctx.scale(width / 2.0, height / 2.0)
    gradient = style.cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    gradient.add_color_stop_rgba(0, 1, 0.97, 0.8, 1)
    gradient.add_color_stop_rgba(0.45, 1, 0.9, 0.55, 0.6)
    gradient.add_color_stop_rgba(1, 1, 0.85, 0.4, 0)
    ctx.new_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill()
    ctx.restore()


def cured_patient(base):
    """The patient of the look, in good health and cheering."""
    def draw(ctx, width, height, frame):
        import make_characters as people
        from face import Mood
        from figure import Pose
        look, _ = people.CAST[base]
        style.soft_shadow(ctx, width / 2.0, height - 12, 70, 12, alpha=0.3)
        scale = 2.6 if look.child else 2.2
        ctx.save()
        ctx.translate(width / 2.0, height - 10)
        ctx.scale(scale, scale)
        people.draw(style.Pen(ctx), look, Pose("down", arms="wave",
                                               mood=Mood(eyes="happy", mouth="cheer", brows="raised", blush=0.75)))
        ctx.restore()
    return draw


PATIENT_LOOKS = ("MAN", "WOMAN", "BOY", "GIRL", "GRANDPA", "GRANDMA")


def shared_pictures():
    made = [
        Picture("MINIGAME_BACKGROUND", PANEL_SIZE[0], PANEL_SIZE[1], make=play_panel()),
        Picture("MINIGAME_CARD", CARD_SIZE[0], CARD_SIZE[1], patient_card),
        Picture("MINIGAME_TIMEBAR", TIMEBAR_SIZE[0], TIMEBAR_SIZE[1], timebar_back),
        Picture("MINIGAME_TIMEBAR_FILL", TIMEBAR_FILL_SIZE[0], TIMEBAR_FILL_SIZE[1], timebar_fill, frames=4),
        Picture("MINIGAME_LEVEL_LAMP", LAMP_SIZE, LAMP_SIZE, lambda c, w, h, f: level_lamp(c, w, f), frames=10),
        Picture("MINIGAME_ITEM", ITEM_SIZE, ITEM_SIZE, lambda c, w, h, f: reward_mark(c, w, f), frames=3),
        Picture("MINIGAME_HELP_BUTTON", HELP_SIZE, HELP_SIZE, frames=4,
                make=lambda: round_button_frames(HELP_SIZE, "help", "band")),
        Picture("MINIGAME_BUTTON", SMALL_BUTTON[0], SMALL_BUTTON[1], frames=4,
                make=lambda: button_frames(SMALL_BUTTON[0], SMALL_BUTTON[1], "coral_deep")),
        Picture("MINIGAME_BUTTON_NO", SMALL_BUTTON[0], SMALL_BUTTON[1], frames=4,
                make=lambda: button_frames(SMALL_BUTTON[0], SMALL_BUTTON[1], "band")),
        Picture("MINIGAME_MESSAGE", MESSAGE_SIZE[0], MESSAGE_SIZE[1], message_balloon),
        Picture("MINIGAME_END_BACKGROUND", END_PLATE, END_PLATE, lambda c, w, h, f: end_plate(c, w, f)),
        Picture("MINIGAME_END_GLOW", END_GLOW, END_GLOW, lambda c, w, h, f: end_glow(c, w, f)),
        Picture("HEADING_GLOW", HEADING_GLOW_SIZE[0], HEADING_GLOW_SIZE[1], heading_glow),
    ]
    for look in PATIENT_LOOKS:
        for suffix in ("", "_NORMAL"):
            base = "PATIENT_" + look + suffix
            made.append(Picture("MINIGAME_END_" + base, END_FIGURE[0], END_FIGURE[1], cured_patient(base)))
    return made


# ---- the bandage game ----

BANDAID_TINT = {"male": (UI["sky"], "crosses"), "female": (rgb("#f6b5c4"), "dots")}


def bandaid_pictures():
    size = bandaid.PIECE_SIZE
    made = []
    for gender in bandaid.GENDERS:
        tint, pattern = BANDAID_TINT[gender]
        made.append(Picture("BANDAID_BACKGROUND_" + gender, PANEL_SIZE[0], PANEL_SIZE[1],
                            make=play_panel(tint, pattern)))
        for skin in bandaid.SKINS:
            made.append(Picture("BANDAID_KNEE_%s_%s" % (skin, gender), bandaid.KNEE_SIZE[0], bandaid.KNEE_SIZE[1],
                                bandaid.knee(skin, gender)))
        for name, draw in (("BANDAID_BANDAIDS1_", bandaid.piece), ("BANDAID_SCRATCHES_", bandaid.scratch),
                           ("BANDAID_SHADOWS_", bandaid.shadow)):
            made.append(Picture(name + gender, size, size,
                                lambda c, w, h, f, draw=draw, gender=gender: draw(c, w, f, gender),
                                frames=len(bandaid.SHAPES)))
    made.append(Picture("BANDAID_TRAY", bandaid.TRAY_SIZE, bandaid.TRAY_SIZE,
                        lambda c, w, h, f: bandaid.tray(c, w, f)))
    made.append(Picture("BANDAID_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], bandaid.help_picture))
    return made


def pictures():
    return shared_pictures() + bandaid_pictures()


def render(picture):
    if picture.make:
        return picture.make()
    surface, ctx = style.new_sheet(picture.width, picture.height * picture.frames)
    for frame in range(picture.frames):
        ctx.save()
        ctx.translate(0, frame * picture.height)
        ctx.rectangle(0, 0, picture.width, picture.height)
        ctx.clip()
        ctx.new_path()
        picture.draw(ctx, picture.width, picture.height, frame)
        ctx.restore()
    surface.flush()
    return surface


def section_text(made):
    lines = [
        '<?xml version="1.0" encoding="utf-8" ?>',
        "<!-- The minigames' pictures and heading fonts, made by tools/art/game/make_minigames.py (do not",
        "     edit by hand). Frames stand one above the other. -->",
        "<root>",
        '  <Vector id="Sections">',
        '    <Section name="default">',
    ]
    for font_id, file in FONTS:
        lines.append('      <Font id="%s" file="%s"/>' % (font_id, file))
    lines.append("    </Section>")
    lines.append('    <Section name="%s">' % SECTION)
    for picture in made:
        frames = ' framecount="%d"' % picture.frames if picture.frames > 1 else ""
        lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (picture.id, picture.file, frames))
    lines += ["    </Section>", "  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA, contact=None):
    """Writes every picture and the section file below the data folder given."""
    os.makedirs(os.path.join(data, IMAGE_FOLDER), exist_ok=True)
    made = pictures()
    for picture in made:
        render(picture).write_to_png(os.path.join(data, picture.file))
    os.makedirs(os.path.dirname(os.path.join(data, SECTION_FILE)), exist_ok=True)
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_text(made))
    if contact:
        write_contact_sheet(contact, made, data)


def write_contact_sheet(path, made, data):
    """Every picture at half size, frames side by side, on the ward's floor colour."""
    cairo = style.cairo
    scale = 0.5
    rows, row, width = [], [], 0
    limit = 1800
    for picture in made:
        w = (picture.width + 8) * picture.frames * scale + 8
        if row and width + w > limit:
            rows.append(row)
            row, width = [], 0
        row.append(picture)
        width += w
    rows.append(row)
    heights = [max(p.height * scale for p in r) + 26 for r in rows]
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, limit, int(sum(heights)) + 10)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.86, 0.80, 0.70)
    ctx.paint()
    y = 6
    for r, h in zip(rows, heights):
        x = 6
        for picture in r:
            image = cairo.ImageSurface.create_from_png(os.path.join(data, picture.file))
            ctx.set_source_rgb(0.2, 0.15, 0.15)
            ctx.select_font_face("DejaVu Sans")
            ctx.set_font_size(9)
            ctx.move_to(x, y + 9)
            ctx.show_text(picture.id)
            for frame in range(picture.frames):
                ctx.save()
                ctx.translate(x, y + 14)
                ctx.scale(scale, scale)
                ctx.rectangle(0, 0, picture.width, picture.height)
                ctx.clip()
                ctx.set_source_surface(image, 0, -frame * picture.height)
                ctx.paint()
                ctx.restore()
                x += (picture.width + 8) * scale
            x += 8
        y += h
    surface.write_to_png(path)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contact", help="also write a contact sheet of every picture to this file")
    parser.add_argument("--data", default=DATA, help="the data folder to write into")
    arguments = parser.parse_args()
    main(arguments.data, arguments.contact)
