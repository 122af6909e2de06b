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
  trays and the help page's picture;
- the blood pressure game's: its panel, the gauge and the ring of boxes for a child, a woman and a
  man, the needle and its shadow, the valve's lamp (frames: off, pumped, open), the checkboxes
  (frames: open, lit, closed), the check mark, the cross and the hover mark, the pump (frames:
  ready, squeezed, closed), the cuff (swelling frame by frame) and the help page's picture
  (bloodpressure_art.py draws them).
- the chart game's (chart_art.py): its panel with the result board, the chart paper, the curve
  pieces of each bucket's colour, the buckets (normal, pressed, hovered) and their shadow, the
  result box (in play, not in play), the marks (cross, check) and the help page's picture.
- the germ game's: the germ bodies of each colour and their hit animations, the cores, the target
  panel with its colour and edge wells, the fluid bar and its bubbles, the dish and the help page's
  picture (germmatch_art.py gives their frame orders).
- the laser game's (laser_art.py): the panel with the patient's back for each body (1 a man, 2 a
  woman, 3 a man with dark skin), the marks with their guide lines ("_LINE") and their order maps
  ("_MASK", grey levels from 255 at the mark's start to 0 at its end), the rail over the play
  field, the laser dot, its flash and its two crosshairs, and the help page's picture; their paths
  go into script/minigames/laser_strokes.lua.
- the hair planting game's (placehair_art.py): the head for each hair colour and gender, the bald
  spots of each number, hair colour and gender, the head masks for each gender (bit masks: white
  where a spot may lie), the loose hairs of each colour and gender, the tray and the help page's
  picture.
- the yoga game's (yoga_art.py): its panel with the mat and the easel, the patient's body and five
  limbs in every position with their hit masks for each patient look ("_MAN", "_WOMAN", "_BOY",
  "_GIRL", "_GRANDPA", "_GRANDMA", in the same pictures' boxes), the guide's body, limbs and limb highlights, READY,
  the check and cross marks and the help page's picture.
- the sore spot game's (sorespot_art.py): its panel, the patient in front of the examination
  screen for each patient look (MAN, WOMAN, BOY, GIRL, GRANDPA, GRANDMA) with its hit mask ("_HIT", a bit mask: white where a
  spot's centre may lie), the five sore spots, the check mark, the lens and the help page's picture.
- the removal maze's (removal_art.py): each maze version's picture with its band mask (a mask, not
  an image: "REMOVAL_MAZE<n>_MASK"), the marbles, the gates across a row and across a column, the
  obstacle (pulsing frames), the exit and the help page's picture; with them the script file of
  the versions' places, data/script/minigames/removal_mazes.lua.
- the X-ray puzzle's (xray_art.py): for each version (a hand, a forearm, a lower leg) its panel with
  the light box and the tray, its film's pieces (frames: loose, in place) and its scatter mask (a
  bit mask: white where a loose piece's centre may lie), and the help page's picture.
- the ultrasound game's (ultrasound_art.py): the machine and its screen, the inside of the belly
  the probe sweeps over, the baby, the screen's glass, the round window (frames: searching, found),
  the arrow, the switched-off screen, the switch-on flash, the beat display (live heartbeat, no
  heartbeat), the power lamp (frames: off, on) and the help page's picture.

    python3 tools/art/game/make_minigames.py                  remakes every picture and the section file
    python3 tools/art/game/make_minigames.py --contact F.png  also draws all of them on one sheet
"""
import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bandaid_art as bandaid  # noqa: E402
import bloodpressure_art as bloodpressure  # noqa: E402
import chart_art as chart  # noqa: E402
import germmatch_art as germmatch  # noqa: E402
import placehair_art as placehair  # noqa: E402
import yoga_art as yoga  # noqa: E402
import hud_icons as icons  # noqa: E402
import laser_art as laser  # noqa: E402
import removal_art as removal  # noqa: E402
import xray_art as xray  # noqa: E402
import ultrasound_art as ultrasound  # noqa: E402
import sorespot_art as sorespot  # noqa: E402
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
# The help page: the picture over the words, and under them room for the page's OK button
# (script/minigames/minigame.lua lays it 18 pixels above the page's bottom edge).
TUTORIAL_SIZE = (620, 480)

# The heading fonts, in the section the minigames ask for them: the title and end words, and the
# level line under them.
FONTS = (("FONT_MINIGAME_HEADING", "fonts/minigame_heading.xml"),
         ("FONT_MINIGAME_HEADING2", "fonts/minigame_heading2.xml"))


class Picture:
    """One image: frames stacked downwards, each width x height, drawn by draw(ctx, width, height,
    frame) at the frame's top-left corner; or a whole surface made by make() when given."""

    def __init__(self, image_id, width, height, draw=None, frames=1, make=None, mask=False, levels=None):
        self.id = image_id
        self.width, self.height, self.frames = width, height, frames
        self.draw, self.make = draw, make
        # A bit mask is described as one: white pixels are set.
        self.mask = mask
        # A grey mask: levels() gives its rows of grey levels.
        self.levels = levels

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


def bloodpressure_pictures():
    art = bloodpressure
    made = [Picture("BLOODPRESSURE_BACKGROUND", PANEL_SIZE[0], PANEL_SIZE[1],
                    make=play_panel(lighter(UI["band"], 0.3), "crosses"))]
    for variant in art.VARIANTS:
        made.append(Picture("BLOODPRESSURE_GAUGE_" + variant, art.GAUGE_SIZE, art.GAUGE_SIZE, art.gauge(variant)))
        made.append(Picture("BLOODPRESSURE_CHECKBACK_" + variant, art.RING_SIZE, art.RING_SIZE, art.ring(variant)))
    made += [
        Picture("BLOODPRESSURE_NEEDLE", art.NEEDLE_SIZE, art.NEEDLE_SIZE, art.needle),
        Picture("BLOODPRESSURE_NEEDLE_SHADOW", art.NEEDLE_SIZE, art.NEEDLE_SIZE,
                lambda c, w, h, f: art.needle(c, w, h, f, shadow=True)),
        Picture("BLOODPRESSURE_LIGHT", art.LAMP_SIZE, art.LAMP_SIZE, lambda c, w, h, f: art.lamp(c, w, f), frames=3),
        Picture("BLOODPRESSURE_CHECKBOX", art.BOX_SIZE, art.BOX_SIZE, lambda c, w, h, f: art.checkbox(c, w, f),
                frames=3),
        Picture("BLOODPRESSURE_CHECKMARK", art.SIGN_SIZE, art.SIGN_SIZE, lambda c, w, h, f: art.checkmark(c, w, f)),
        Picture("BLOODPRESSURE_CROSS", art.SIGN_SIZE, art.SIGN_SIZE, lambda c, w, h, f: art.cross(c, w, f)),
        Picture("BLOODPRESSURE_MARK", art.MARK_SIZE, art.MARK_SIZE, lambda c, w, h, f: art.mark(c, w, f)),
        Picture("BLOODPRESSURE_PUMP", art.PUMP_SIZE[0], art.PUMP_SIZE[1], art.pump, frames=3),
        Picture("BLOODPRESSURE_ARMBAND", art.CUFF_SIZE[0], art.CUFF_SIZE[1], art.cuff, frames=art.CUFF_FRAMES),
        Picture("BLOODPRESSURE_HOSE", art.HOSE_SIZE[0], art.HOSE_SIZE[1], art.hose),
        Picture("BLOODPRESSURE_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], art.help_picture),
    ]
    return made


# ---- the chart game ----

# The result board on the chart game's panel, in the panel's space (the boxes' centres lie 70
# apart on its middle line, from 70 in from its left end).
CHART_BOARD = (290, 541, 420, 66)


def chart_panel():
    def make():
        surface = play_panel(rgb("#cfe9e3"), "dots")()
        ctx = style.cairo.Context(surface)
        chart.board(ctx, *CHART_BOARD, boxes=5)
        surface.flush()
        return surface
    return make


def chart_pictures():
    made = [Picture("CHART_BACKGROUND", PANEL_SIZE[0], PANEL_SIZE[1], make=chart_panel()),
            Picture("CHART_PAPER", chart.PAPER_SIZE[0], chart.PAPER_SIZE[1], chart.paper)]
    for b in range(chart.BUCKETS):
        colour = chart.COLOURS[b]
        name = "CHART_VIT_%d_" % (b + 1)
        made += [Picture(name + "TOP", chart.PEAK_SIZE[0], chart.PEAK_SIZE[1], chart.peak(colour)),
                 Picture(name + "BOTTOM", chart.VALLEY_SIZE[0], chart.VALLEY_SIZE[1], chart.valley(colour)),
                 Picture(name + "UP", chart.SLOPE_WIDTH, chart.RISE, chart.slope(colour, True)),
                 Picture(name + "DOWN", chart.SLOPE_WIDTH, chart.RISE, chart.slope(colour, False))]
        made.append(Picture("CHART_BUCKET_%d" % (b + 1), chart.BUCKET_SIZE[0], chart.BUCKET_SIZE[1], chart.bucket(b),
                            frames=3))
    made += [Picture("CHART_BUCKET_SHADOW", chart.BUCKET_SIZE[0], chart.BUCKET_SIZE[1], chart.bucket_shadow),
             Picture("CHART_BOX", chart.BOX_SIZE, chart.BOX_SIZE, lambda c, w, h, f: chart.box(c, w, f), frames=2),
             Picture("CHART_LINECHECK", chart.MARK_SIZE, chart.MARK_SIZE, lambda c, w, h, f: chart.mark(c, w, f),
                     frames=2),
             Picture("CHART_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], chart.help_picture)]
    return made


# ---- the germ game ----

def germmatch_pictures():
    g = germmatch
    made = []
    for colour in range(len(g.COLOURS)):
        made.append(Picture("GERMMATCH_COLOR%d" % (colour + 1), g.GERM_SIZE, g.GERM_SIZE, g.germ(colour),
                            frames=len(g.EDGES) * g.VARIANTS))
        made.append(Picture("GERMMATCH_HIT%d" % (colour + 1), g.GERM_SIZE, g.GERM_SIZE, g.hit(colour),
                            frames=g.HIT_FRAMES))
    made.append(Picture("GERMMATCH_CORES", g.CORE_SIZE, g.CORE_SIZE, g.core, frames=len(g.COLOURS) * g.VARIANTS))
    made.append(Picture("GERMMATCH_TARGET_COLOR", g.TARGET_SIZE, g.TARGET_SIZE, g.target_colour,
                        frames=len(g.COLOURS)))
    made.append(Picture("GERMMATCH_TARGET_EDGE", g.TARGET_SIZE, g.TARGET_SIZE, g.target_edge, frames=len(g.EDGES)))
    made.append(Picture("GERMMATCH_BOX", g.BOX_SIZE[0], g.BOX_SIZE[1], g.target_box))
    made.append(Picture("GERMMATCH_BAR", g.BAR_SIZE[0], g.BAR_SIZE[1], g.fluid_bar))
    made.append(Picture("GERMMATCH_FLUID", g.BUBBLE_SIZE, g.BUBBLE_SIZE, g.bubble))
    made.append(Picture("GERMMATCH_BACKGROUND", g.DISH_SIZE[0], g.DISH_SIZE[1], g.dish))
    made.append(Picture("GERMMATCH_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], g.help_picture))
    return made


# ---- the laser game ----

def laser_panel(body):
    def make():
        surface = play_panel(rgb("#d9e8f5"), "crosses")()
        ctx = style.cairo.Context(surface)
        laser.back(ctx, body, 262, 96, 660, 500)
        surface.flush()
        return surface
    return make


def placehair_pictures():
    p = placehair
    made = []
    for gender in p.GENDERS:
        for colour in p.COLOURS:
            made.append(Picture("PLACEHAIR_HEAD_%s_%s" % (colour, gender), p.HEAD_SIZE[0], p.HEAD_SIZE[1],
                                p.head(colour, gender)))
            for num in p.SPOT_NUMS:
                made.append(Picture("PLACEHAIR_BALD%d_%s_%s" % (num, colour, gender), p.SPOT_SIZE[0],
                                    p.SPOT_SIZE[1], p.bald_spot(colour, num)))
            made.append(Picture("PLACEHAIR_HAIR_%s_%s" % (colour, gender), p.HAIR_SIZE[0], p.HAIR_SIZE[1],
                                p.loose_hair(colour, gender)))
        made.append(Picture("PLACEHAIR_HEAD_MASK_%s" % gender, p.HEAD_SIZE[0], p.HEAD_SIZE[1], p.head_mask,
                            mask=True))
    made.append(Picture("PLACEHAIR_TRAY", p.TRAY_SIZE[0], p.TRAY_SIZE[1], p.tray))
    made.append(Picture("PLACEHAIR_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], p.help_picture))
    return made


# ---- the yoga game ----

def yoga_panel():
    def make():
        surface = play_panel(rgb("#e6dcf5"), "dots")()
        ctx = style.cairo.Context(surface)
        yoga.decorate_panel(ctx)
        surface.flush()
        return surface
    return make


def laser_pictures():
    made = [Picture("LASER_BACKGROUND%d" % body, PANEL_SIZE[0], PANEL_SIZE[1], make=laser_panel(body))
            for body in sorted(laser.BODIES)]
    for name, size, _ in laser.MARKS:
        made += [Picture(name, size[0], size[1], laser.mark(name)),
                 Picture(name + "_LINE", size[0], size[1], laser.guide(name)),
                 Picture(name + "_MASK", size[0], size[1], levels=(lambda n=name: laser.order_levels(n)))]
    made.append(Picture("LASER_BAR", laser.BAR_SIZE[0], laser.BAR_SIZE[1], laser.rail))
    for image_id, draw in (("LASER_DOT", laser.dot), ("LASER_FIRE", laser.flash),
                           ("LASER_CROSSHAIR_OK", laser.crosshair(True)),
                           ("LASER_CROSSHAIR_OFF", laser.crosshair(False))):
        made.append(Picture(image_id, laser.DOT_SIZE, laser.DOT_SIZE, (lambda d=draw: lambda c, w, h, f: d(c, w, f))(),
                            frames=laser.DOT_FRAMES))
    made.append(Picture("LASER_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], laser.help_picture))
    return made


def write_grey_png(path, levels):
    """A mask picture whose every channel carries the grey level, alpha too, so that the level reads
    the same whichever channel the engine takes."""
    height, width = len(levels), len(levels[0])
    raw = b"".join(b"\x00" + bytes(v for level in row for v in (level, level, level, level)) for row in levels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def yoga_pictures():
    y = yoga
    made = [Picture("YOGA_BACKGROUND", PANEL_SIZE[0], PANEL_SIZE[1], make=yoga_panel()),
            Picture("YOGA_GUIDE_BODY", y.GUIDE_BODY_BOX[2], y.GUIDE_BODY_BOX[3], y.guide_body)]
    made += [Picture("YOGA_BODY_" + look, y.BODY_BOX[2], y.BODY_BOX[3], y.body(look)) for look in y.LOOKS]
    for i in range(y.LIMBS):
        frames = y.FRAMES[i]
        _, _, lw, lh = y.LIMB_BOXES[i]
        _, _, gw, gh = y.GUIDE_BOXES[i]
        for look in y.LOOKS:
            name = "YOGA_APPENDIX%d_%s" % (i + 1, look)
            made.append(Picture(name, lw, lh, y.limb(i, look), frames=frames))
            mask = Picture(name + "_MASK", lw, lh, y.limb_mask(i, look), frames=frames)
            mask.mask = True
            made.append(mask)
        made.append(Picture("YOGA_GUIDE%d" % (i + 1), gw, gh, y.guide_limb(i), frames=frames))
        made.append(Picture("YOGA_GUIDE%d_HL" % (i + 1), gw, gh, y.guide_highlight(i), frames=frames))
    made += [Picture("YOGA_READY", y.READY_SIZE[0], y.READY_SIZE[1], y.ready_button, frames=4),
             Picture("YOGA_OK", y.MARK_SIZE, y.MARK_SIZE, y.check_mark, frames=y.MARK_FRAMES),
             Picture("YOGA_WRONG", y.MARK_SIZE, y.MARK_SIZE, y.cross_mark, frames=y.MARK_FRAMES),
             Picture("YOGA_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], y.help_picture)]
    return made


# ---- the sore spot game ----

def sorespot_pictures():
    art = sorespot
    made = [Picture("SORESPOT_PANEL", PANEL_SIZE[0], PANEL_SIZE[1], make=play_panel(rgb("#d6eef0"), "crosses"))]
    for look in art.BODIES:
        made.append(Picture("SORESPOT_BODY_" + look, art.BODY_SIZE[0], art.BODY_SIZE[1], art.body(look)))
        made.append(Picture("SORESPOT_BODY_%s_HIT" % look, art.BODY_SIZE[0], art.BODY_SIZE[1],
                            make=art.mask_surface(look), mask=True))
    for kind in range(len(art.SPOT_ANCHORS)):
        made.append(Picture("SORESPOT_SPOT%d" % (kind + 1), art.SPOT_SIZE, art.SPOT_SIZE, art.spot(kind)))
    made += [Picture("SORESPOT_CHECKMARK", art.CHECK_SIZE, art.CHECK_SIZE, art.check_mark),
             Picture("SORESPOT_MAGNIFY", art.LENS_SIZE[0], art.LENS_SIZE[1], art.lens),
             Picture("SORESPOT_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], art.help_picture)]
    return made


# ---- the removal maze ----

def removal_pictures():
    r = removal
    made = []
    for index in range(len(r.VERSIONS)):
        made.append(Picture("REMOVAL_MAZE%d" % (index + 1), r.PICTURE_SIZE[0], r.PICTURE_SIZE[1], r.maze(index)))
    for index in range(len(r.MARBLE_COLOURS)):
        made.append(Picture("REMOVAL_MARBLE%d" % (index + 1), r.MARBLE_SIZE, r.MARBLE_SIZE,
                            lambda c, w, h, f, i=index: r.marble(c, w, i)))
    made.append(Picture("REMOVAL_GATE_V", r.GATE_SIZE[0], r.GATE_SIZE[1], r.gate(False)))
    made.append(Picture("REMOVAL_GATE_H", r.GATE_SIZE[1], r.GATE_SIZE[0], r.gate(True)))
    made.append(Picture("REMOVAL_OBSTACLE", r.OBSTACLE_SIZE, r.OBSTACLE_SIZE,
                        lambda c, w, h, f: r.obstacle(c, w, f), frames=r.OBSTACLE_FRAMES))
    made.append(Picture("REMOVAL_EXIT", r.EXIT_SIZE, r.EXIT_SIZE, lambda c, w, h, f: r.exit_hole(c, w, f)))
    made.append(Picture("REMOVAL_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], r.help_picture))
    return made


def removal_masks():
    """The maze versions' band masks: (id, file, width, height, bytes)."""
    r = removal
    return [("REMOVAL_MAZE%d_MASK" % (index + 1), IMAGE_FOLDER + "/removal_maze%d_mask.png" % (index + 1),
             r.PICTURE_SIZE[0], r.PICTURE_SIZE[1], r.picture_mask_values(r.VERSIONS[index]))
            for index in range(len(r.VERSIONS))]


# ---- the X-ray puzzle ----

def xray_panel(version):
    def make():
        surface = play_panel(rgb("#d4e4f2"), "crosses")()
        ctx = style.cairo.Context(surface)
        xray.decorate_panel(ctx, version)
        surface.flush()
        return surface
    return make


def xray_pictures():
    x = xray
    made = []
    for number, version in enumerate(x.VERSIONS, 1):
        made.append(Picture("XRAY_BACKGROUND%d" % number, PANEL_SIZE[0], PANEL_SIZE[1], make=xray_panel(version)))
        for index in range(x.COLS * x.ROWS):
            made.append(Picture("XRAY_%s_TILE%d" % (version, index + 1), x.PIECE, x.PIECE, x.piece(version, index),
                                frames=2))
    made.append(Picture("XRAY_SCATTER_MASK", x.MASK_SIZE[0], x.MASK_SIZE[1], x.scatter_mask, mask=True))
    made.append(Picture("XRAY_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], x.help_picture))
    return made


# ---- the ultrasound game ----

def ultrasound_pictures():
    u = ultrasound
    return [Picture("ULTRASOUND_MONITOR", u.MONITOR_SIZE[0], u.MONITOR_SIZE[1], u.monitor),
            Picture("ULTRASOUND_BACKGROUND", u.SCREEN_SIZE[0], u.SCREEN_SIZE[1], u.screen),
            Picture("ULTRASOUND_WORLD", u.WORLD_SIZE[0], u.WORLD_SIZE[1], u.world),
            Picture("ULTRASOUND_BABY", u.BABY_SIZE[0], u.BABY_SIZE[1], u.baby),
            Picture("ULTRASOUND_GLASS", u.SCREEN_SIZE[0], u.SCREEN_SIZE[1], u.glass),
            Picture("ULTRASOUND_VIEW", u.VIEW_SIZE, u.VIEW_SIZE, u.view, frames=u.VIEW_FRAMES),
            Picture("ULTRASOUND_ARROW", u.ARROW_SIZE[0], u.ARROW_SIZE[1], u.arrow),
            Picture("ULTRASOUND_OFF", u.SCREEN_SIZE[0], u.SCREEN_SIZE[1], u.switched_off),
            Picture("ULTRASOUND_FLASH", u.SCREEN_SIZE[0], u.SCREEN_SIZE[1], u.flash),
            Picture("ULTRASOUND_BEAT", u.BEAT_SIZE[0], u.BEAT_SIZE[1], u.beat(True)),
            Picture("ULTRASOUND_BEAT_STATIC", u.BEAT_SIZE[0], u.BEAT_SIZE[1], u.beat(False)),
            Picture("ULTRASOUND_LIGHT", u.LAMP_SIZE, u.LAMP_SIZE, u.lamp, frames=u.LAMP_FRAMES),
            Picture("ULTRASOUND_TUTORIAL", TUTORIAL_SIZE[0], TUTORIAL_SIZE[1], u.help_picture)]


def pictures():
    return (shared_pictures() + bandaid_pictures() + bloodpressure_pictures() + chart_pictures() +
            germmatch_pictures() + laser_pictures() + placehair_pictures() + yoga_pictures() +
            removal_pictures() + xray_pictures() + ultrasound_pictures() +
            sorespot_pictures())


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


def section_text(made, masks=()):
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
        if picture.levels:
            lines.append('      <Mask id="%s" alphamask="%s"/>' % (picture.id, picture.file))
            continue
        frames = ' framecount="%d"' % picture.frames if picture.frames > 1 else ""
        if picture.mask:
            lines.append('      <Mask id="%s" bitmask="%s"%s/>' % (picture.id, picture.file, frames))
            continue
        lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (picture.id, picture.file, frames))
    for mask_id, file, _, _, _ in masks:
        lines.append('      <Mask id="%s" alphamask="%s"/>' % (mask_id, file))
    lines += ["    </Section>", "  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA, contact=None):
    """Writes every picture and the section file below the data folder given."""
    os.makedirs(os.path.join(data, IMAGE_FOLDER), exist_ok=True)
    made = pictures()
    for picture in made:
        if picture.levels:
            write_grey_png(os.path.join(data, picture.file), picture.levels())
        else:
            render(picture).write_to_png(os.path.join(data, picture.file))
    masks = removal_masks()
    for _, file, width, height, values in masks:
        with open(os.path.join(data, file), "wb") as out:
            out.write(removal.grey_png(width, height, values))
    os.makedirs(os.path.join(data, "script", "minigames"), exist_ok=True)
    with open(os.path.join(data, "script", "minigames", "laser_strokes.lua"), "w", encoding="utf-8") as out:
        out.write(laser.strokes_lua())
    with open(os.path.join(data, "script", "minigames", "removal_mazes.lua"), "w", encoding="utf-8") as out:
        out.write(removal.script_text())
    os.makedirs(os.path.dirname(os.path.join(data, SECTION_FILE)), exist_ok=True)
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_text(made, masks))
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
