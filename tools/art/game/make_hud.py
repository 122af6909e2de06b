#!/usr/bin/env python3
"""Draws the heads-up display of a shift and the small pictures that stand over the ward, and
describes them for the game in data/properties/sections_hud.xml:

- section "hud": the top bar, the heart-score bar with its target and expert marks, the shift
  clock's face, rim, hands and alert glow, the menu button, the event bar's panel, bar and curtain,
  and the fonts the display's labels use;
- section "scenegame": the shift clock's orange fill with its sweep mask, and the work clock (face,
  green sector, hand and its sweep mask) that stands over a station while a treatment runs;
- section "icons": the treatment icons (and their golden double-heart fill), the check-out icon,
  the treatment counter, the unlock notice's pictures of the counter and the double hearts, the
  presents the patients hand over, the patients' health hearts, their break, the heart floaters and the
  bursts behind a health change, the check mark, the stock pips;
- section "default": the speech balloon's nine pieces, its tip and thought bubble, the story skip
  button, the sparkle and the score fonts;
- section "minigames": the bonus heart that flies onto a patient's heart row.

    python3 tools/art/game/make_hud.py                  remakes every picture and the section file
    python3 tools/art/game/make_hud.py --contact F.png  also draws all of them on one sheet
"""
import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import hud_icons as icons  # noqa: E402
import style  # noqa: E402
from style import OUTLINE, Pen, darker, lighter, polygon, rgb, rounded_rect  # noqa: E402
from ui import UI, round_button_frames  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/hud"
SECTION_FILE = os.path.join("properties", "sections_hud.xml")

SCREEN_WIDTH = 1024
BAR_HEIGHT = 70
SCORE_PLATE_WIDTH = 514
CLOCK_SIZE = 64
CLOCK_FILL_SIZE = 52
WORK_CLOCK_SIZE = 40
ICON_SIZE = 48
# The unlock notice shows these as they are, in its round frame.
UNLOCK_SIZE = 96
HEART_SIZE = 18
BIG_HEART_SIZE = 26
BREAK_FRAMES = 6
SPARKLE_FRAMES = 6
BALLOON_CORNER = 16
BALLOON_TILE = 16
BALLOON_TIP = (32, 34)
BALLOON_BUBBLE = (32, 38)
COUNT_FRAMES = 6
# A present rises from the patient at the check-out.
PRESENT_SIZE = 40
STOCK_FRAMES = 6


class Picture:
    """One image (or mask) of a section: frames stacked downwards, each width x height, drawn by
    draw(ctx, width, height, frame) at the frame's top-left corner."""

    def __init__(self, section, image_id, width, height, draw, frames=1, mask=False):
        self.section, self.id = section, image_id
        self.width, self.height, self.frames = width, height, frames
        self.draw, self.mask = draw, mask

    @property
    def file(self):
        return IMAGE_FOLDER + "/" + self.id.lower() + ".png"


# ---- the top bar ----

def top_bar(ctx, width, height, frame):
    """A mint band across the top of the screen with a soft shadow under it and a cream plate
    behind the heart score."""
    band = UI["band"]
    shadow = style.cairo.LinearGradient(0, BAR_HEIGHT - 2, 0, height)
    shadow.add_color_stop_rgba(0, *UI["shade"], 0.3)
    shadow.add_color_stop_rgba(1, *UI["shade"], 0.0)
    ctx.rectangle(0, BAR_HEIGHT - 2, width, height - BAR_HEIGHT + 2)
    ctx.set_source(shadow)
    ctx.fill()
    ctx.rectangle(0, 0, width, BAR_HEIGHT)
    ctx.set_source_rgb(*band)
    ctx.fill()
    ctx.rectangle(0, 0, width, BAR_HEIGHT * 0.4)
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.fill()
    ctx.rectangle(0, BAR_HEIGHT - 6, width, 4)
    ctx.set_source_rgb(*UI["band_dark"])
    ctx.fill()
    ctx.rectangle(0, BAR_HEIGHT - 2.5, width, 2.5)
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    # A faint row of crosses along the band: the ward's own wallpaper.
    for x in range(530, 880, 36):
        ctx.save()
        ctx.translate(x + 18, 34)
        ctx.rectangle(-5, -1.5, 10, 3)
        ctx.rectangle(-1.5, -5, 3, 10)
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
        ctx.restore()
    icons.outlined(ctx, lambda c: rounded_rect(c, 6, 6, SCORE_PLATE_WIDTH, 56, 18), UI["cream"], 3.0)


def name_tag(ctx, width, height, frame):
    """The cream tag in the middle of the bar that carries the room and shift."""
    ctx.new_path()
    rounded_rect(ctx, 3, 4, width - 6, height - 6, (height - 6) / 2.0)
    ctx.set_source_rgba(*UI["shade"], 0.25)
    ctx.fill()
    icons.outlined(ctx, lambda c: rounded_rect(c, 2, 2, width - 6, height - 6, (height - 6) / 2.0), UI["cream"], 3.0)


def hud_heart(ctx, width, height, frame):
    icons.heart(ctx, width / 2.0, height / 2.0 + 1, width - 6, icons.HEART_RED, 3.0)


def score_trough(ctx, width, height, frame):
    icons.outlined(ctx, lambda c: rounded_rect(c, 1.5, 1.5, width - 3, height - 3, (height - 3) / 2.0),
                   rgb("#e8d5ca"), 3.0, shade=False)
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, 5, 2.5)
    ctx.set_source_rgba(*UI["shade"], 0.12)
    ctx.fill()
    ctx.restore()


def score_fill(ctx, width, height, frame):
    gradient = style.cairo.LinearGradient(0, 0, 0, height)
    gradient.add_color_stop_rgb(0, *lighter(icons.HEART_RED, 0.3))
    gradient.add_color_stop_rgb(0.55, *icons.HEART_RED)
    gradient.add_color_stop_rgb(1, *darker(icons.HEART_RED, 0.25))
    ctx.new_path()
    rounded_rect(ctx, 0, 0, width, height, height / 2.0)
    ctx.set_source(gradient)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 4, 2, width - 8, height * 0.3, height * 0.15)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    # Little hearts along the fill, so that it reads as hearts collected.
    for x in range(14, width - 6, 26):
        ctx.new_path()
        icons.heart_path(ctx, x, height / 2.0 + 0.5, 8)
        ctx.set_source_rgba(1, 1, 1, 0.3)
        ctx.fill()


def mark(kind):
    """A pin over the score bar pointing down at its score: frame 0 not reached, frame 1 reached.
    The target pin carries a heart, the expert pin a star."""
    def draw(ctx, width, height, frame):
        reached = frame == 1
        face = (UI["coral"] if kind == "target" else UI["sun"]) if reached else UI["paper"]
        c = width / 2.0
        icons.outlined(ctx, lambda k: polygon(k, [(2, 2), (width - 2, 2), (width - 2, height - 9), (c, height - 1.5),
                                                   (2, height - 9)], smooth=0.25), face, 2.0)
        if kind == "target":
            icons.heart(ctx, c, height * 0.4, width * 0.5, (1, 1, 1) if reached else icons.HEART_RED, 1.4,
                        gloss=False)
        else:
            star_colour = (1, 1, 1) if reached else UI["grey"]
            ctx.save()
            ctx.new_path()
            points = []
            for i in range(10):
                r = width * 0.3 if i % 2 == 0 else width * 0.13
                a = -math.pi / 2 + i * math.pi / 5
                points.append((c + r * math.cos(a), height * 0.4 + r * math.sin(a)))
            polygon(ctx, points)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(1.4)
            ctx.stroke_preserve()
            ctx.set_source_rgb(*star_colour)
            ctx.fill()
            ctx.restore()
    return draw


# ---- the shift clock ----

def clock_face(ctx, width, height, frame):
    c = width / 2.0
    ctx.new_path()
    ctx.arc(c + 1, c + 2, c - 3, 0, 2 * math.pi)
    ctx.set_source_rgba(*UI["shade"], 0.25)
    ctx.fill()
    icons.outlined(ctx, lambda k: k.arc(c, c, c - 3, 0, 2 * math.pi), UI["paper"], 3.0, shade=False)


def clock_fill(ctx, width, height, frame):
    c = width / 2.0
    gradient = style.cairo.RadialGradient(c - 6, c - 6, 2, c, c, c)
    gradient.add_color_stop_rgb(0, *rgb("#ffc46a"))
    gradient.add_color_stop_rgb(1, *rgb("#f2933a"))
    ctx.new_path()
    ctx.arc(c, c, c - 0.5, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill()


def clock_rim(ctx, width, height, frame):
    """The ring and hour ticks drawn over the fill."""
    c = width / 2.0
    ctx.new_path()
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    ctx.arc_negative(c, c, c - 7, 2 * math.pi, 0)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill()
    ctx.new_path()
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(c, c, c - 7, 0, 2 * math.pi)
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(*OUTLINE, 0.5)
    ctx.stroke()
    pen = Pen(ctx)
    for hour in range(12):
        a = 2 * math.pi * hour / 12
        inner = c - 12 if hour % 3 == 0 else c - 10
        pen.line([(c + inner * math.sin(a), c - inner * math.cos(a)),
                  (c + (c - 8) * math.sin(a), c - (c - 8) * math.cos(a))], OUTLINE, 2.2 if hour % 3 == 0 else 1.4)


def clock_alert(ctx, width, height, frame):
    """A red glow round the clock that blinks in the shift's last seconds."""
    c = width / 2.0
    glow = style.cairo.RadialGradient(c, c, c * 0.7, c, c, c)
    glow.add_color_stop_rgba(0, 1, 0.25, 0.2, 0.0)
    glow.add_color_stop_rgba(0.35, 1, 0.25, 0.2, 0.85)
    glow.add_color_stop_rgba(1, 1, 0.25, 0.2, 0.0)
    ctx.new_path()
    ctx.arc(c, c, c, 0, 2 * math.pi)
    ctx.set_source(glow)
    ctx.fill()


def clock_hand(colour, alpha=1.0, cap=True, length=0.62):
    """A hand pointing up from the picture's centre (rotation 0 is twelve o'clock)."""
    def draw(ctx, width, height, frame):
        c = width / 2.0
        tip = c - c * length
        ctx.save()
        ctx.new_path()
        polygon(ctx, [(c - 2.6, c + 4), (c - 1.2, tip + 3), (c, tip), (c + 1.2, tip + 3), (c + 2.6, c + 4)],
                smooth=0.2)
        ctx.set_source_rgba(*colour, alpha)
        ctx.fill()
        ctx.restore()
        if cap:
            Pen(ctx).dot(c, c, 4, OUTLINE, alpha)
            Pen(ctx).dot(c - 0.8, c - 0.8, 1.6, UI["coral"], alpha)
    return draw


def menu_button(ctx, width, height, frame):
    # The kit's round button, four frames; drawn whole and copied frame by frame.
    surface = round_button_frames(width, "menu", colour="coral")
    ctx.set_source_surface(surface, 0, -frame * height)
    ctx.paint()


def skip_button(ctx, width, height, frame):
    """A pill with a fast-forward glyph: skips a story scene. Frames: normal, over, pressed,
    disabled."""
    face = (UI["band"], lighter(UI["band"], 0.18), darker(UI["band"], 0.15), UI["grey"])[frame]
    drop = 2 if frame == 2 else 0
    ctx.new_path()
    rounded_rect(ctx, 3, 4, width - 6, height - 7, (height - 7) / 2.0)
    ctx.set_source_rgba(*UI["shade"], 0.3)
    ctx.fill()
    icons.outlined(ctx, lambda k: rounded_rect(k, 2, 1 + drop, width - 6, height - 7, (height - 7) / 2.0),
                   face, 3.0)
    cy = height / 2.0 - 2 + drop
    cx = width / 2.0
    for dx in (-9, 3):
        ctx.new_path()
        polygon(ctx, [(cx + dx - 2, cy - 8), (cx + dx + 9, cy), (cx + dx - 2, cy + 8)], smooth=0.15)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()


# ---- the event bar ----

EVENT_SIZE = (252, 58)


def event_panel(ctx, width, height, frame):
    icons.outlined(ctx, lambda c: rounded_rect(c, 2, 2, width - 5, height - 6, 14), UI["cream"], 3.0)
    ctx.new_path()
    rounded_rect(ctx, 6, 4, width - 14, height * 0.35, 10)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()


def event_trough(ctx, width, height, frame):
    icons.outlined(ctx, lambda c: rounded_rect(c, 1, 1, width - 2, height - 2, (height - 2) / 2.0),
                   rgb("#e8d5ca"), 2.0, shade=False)


def event_fill(ctx, width, height, frame):
    gradient = style.cairo.LinearGradient(0, 0, 0, height)
    gradient.add_color_stop_rgb(0, *rgb("#9ee08a"))
    gradient.add_color_stop_rgb(1, *rgb("#4fae5a"))
    ctx.new_path()
    rounded_rect(ctx, 0, 0, width, height, height / 2.0)
    ctx.set_source(gradient)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 3, 1.5, width - 6, height * 0.3, 2)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()


def event_curtain(ctx, width, height, frame):
    """The shutter over the event bar while no event runs: mint slats."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 5, height - 6, 14)
    ctx.clip_preserve()
    ctx.set_source_rgb(*UI["band"])
    ctx.fill()
    for y in range(2, height, 9):
        ctx.rectangle(0, y + 6, width, 2)
        ctx.set_source_rgba(*UI["band_dark"], 0.55)
        ctx.fill()
        ctx.rectangle(0, y, width, 2)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill()
    ctx.restore()
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 5, height - 6, 14)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    icons.outlined(ctx, lambda c: rounded_rect(c, width / 2.0 - 14, height - 14, 28, 7, 3.5), UI["paper"], 2.0)


def event_icon(ctx, width, height, frame):
    """The event's picture until a shift's script gives its own: a golden star."""
    c = width / 2.0
    points = []
    for i in range(10):
        r = c - 3 if i % 2 == 0 else (c - 3) * 0.48
        a = -math.pi / 2 + i * math.pi / 5
        points.append((c + r * math.cos(a), c + 1 + r * math.sin(a)))
    icons.outlined(ctx, lambda k: polygon(k, points, smooth=0.18), UI["sun"], 2.2)


def event_rush_icon(ctx, width, height, frame):
    """The rush hour's picture: a coral stopwatch dashing to the right, speed lines behind it."""
    cx, cy, r = width * 0.6, height * 0.56, width * 0.3
    for i, y in enumerate((cy - 7, cy, cy + 7)):
        length = 9 if i == 1 else 6
        ctx.new_path()
        ctx.move_to(cx - r - 3 - length, y)
        ctx.line_to(cx - r - 3, y)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2.6)
        ctx.set_line_cap(1)
        ctx.stroke()
    icons.outlined(ctx, lambda c: rounded_rect(c, cx - 3, cy - r - 6, 6, 6, 1.5), UI["sun"], 1.6)
    icons.outlined(ctx, lambda c: c.arc(cx, cy, r, 0, 2 * math.pi), UI["coral"], 2.2)
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.68, 0, 2 * math.pi)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill()
    ctx.new_path()
    ctx.move_to(cx, cy)
    ctx.line_to(cx, cy - r * 0.5)
    ctx.move_to(cx, cy)
    ctx.line_to(cx + r * 0.38, cy + r * 0.12)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.0)
    ctx.set_line_cap(1)
    ctx.stroke()
    icons.shine(ctx, cx - r * 0.55, cy - r * 0.55, r * 0.16, r * 0.1)


# ---- the speech balloon ----

BALLOON_PIECES = ("TOPLEFT", "TOP", "TOPRIGHT", "LEFT", "CENTER", "RIGHT", "BOTTOMLEFT", "BOTTOM", "BOTTOMRIGHT")


def balloon_sheet():
    """A whole small balloon, corner + tile + corner on each side, that the pieces are cut from."""
    size = 2 * BALLOON_CORNER + BALLOON_TILE
    surface, ctx = style.new_sheet(size, size)
    ctx.new_path()
    rounded_rect(ctx, 4, 5, size - 7, size - 8, 12)
    ctx.set_source_rgba(*UI["shade"], 0.22)
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, 2.5, 2.5, size - 7, size - 8, 12)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill()
    return surface


def piece_rect(name):
    c, t = BALLOON_CORNER, BALLOON_TILE
    column = {"LEFT": 0, "CENTER": 1, "RIGHT": 2}
    col = 0 if name.endswith("LEFT") else 2 if name.endswith("RIGHT") else 1
    row = 0 if name.startswith("TOP") else 2 if name.startswith("BOTTOM") else 1
    del column
    xs, ws = (0, c, c + t), (c, t, c)
    return xs[col], xs[row], ws[col], ws[row]


def balloon_piece(name):
    def draw(ctx, width, height, frame):
        x, y, _, _ = piece_rect(name)
        ctx.set_source_surface(balloon_sheet(), -x, -y)
        ctx.paint()
    return draw


def balloon_tip(bubble):
    """The bottom border with the tail (or the thought bubbles) hanging from it; the tail's end is
    the middle of the picture's bottom edge, where the balloon points."""
    def draw(ctx, width, height, frame):
        sheet = balloon_sheet()
        c, t = BALLOON_CORNER, BALLOON_TILE
        for x in range(0, width, t):
            ctx.save()
            ctx.rectangle(x, 0, min(t, width - x), c)
            ctx.clip()
            ctx.set_source_surface(sheet, x - c, -(c + t))
            ctx.paint()
            ctx.restore()
        mid = width / 2.0
        if bubble:
            for cx, cy, r in ((mid, c + 7, 5.0), (mid + 2, c + 17, 3.2)):
                icons.outlined(ctx, lambda k, cx=cx, cy=cy, r=r: k.arc(cx, cy, r, 0, 2 * math.pi), UI["paper"], 2.5,
                               shade=False)
            return
        # The tail leaves the body on its bottom outline, which it opens.
        top = c - 5.5
        ctx.new_path()
        ctx.move_to(mid - 9, top)
        ctx.curve_to(mid - 5, top + 6, mid - 2, height - 8, mid, height - 1.5)
        ctx.curve_to(mid + 1, height - 10, mid + 5, top + 6, mid + 10, top)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3)
        ctx.set_line_join(1)
        ctx.stroke_preserve()
        ctx.close_path()
        ctx.set_source_rgb(*UI["paper"])
        ctx.fill()
        ctx.rectangle(mid - 7.5, top - 2, 16, 3.5)
        ctx.fill()
    return draw


# ---- masks: grey levels in the order a sector fills ----

def sweep_levels(size, inset, rising):
    """Grey levels over a disc: 0 outside; inside, from 1 at twelve o'clock rising clockwise to
    255 (rising) or falling from 255 (not rising), so that a threshold sprite reveals or hides a
    sector that follows a clock hand."""
    levels = []
    c = (size - 1) / 2.0
    radius = size / 2.0 - inset
    for y in range(size):
        row = []
        for x in range(size):
            if math.hypot(x - c, y - c) > radius:
                row.append(0)
                continue
            turn = math.atan2(x - c, c - y) / (2 * math.pi)
            turn = turn + 1 if turn < 0 else turn
            level = 1 + int(round(turn * 254))
            row.append(level if rising else 256 - level)
        levels.append(row)
    return levels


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


# ---- the list ----

def square(draw_square):
    """Adapts a drawing of (ctx, size, frame) to (ctx, width, height, frame)."""
    return lambda ctx, width, height, frame: draw_square(ctx, width, frame)


def pictures():
    made = [
        Picture("hud", "HUD_BAR", SCREEN_WIDTH, BAR_HEIGHT + 12, top_bar),
        Picture("hud", "HUD_HEART", 48, 48, hud_heart),
        Picture("hud", "HUD_TAG", 264, 36, name_tag),
        Picture("hud", "SCORE_BAR_BACK", 300, 28, score_trough),
        Picture("hud", "SCORE_BAR_FILL", 288, 16, score_fill),
        Picture("hud", "MARK_TARGET", 24, 28, mark("target"), frames=2),
        Picture("hud", "MARK_EXPERT", 24, 28, mark("expert"), frames=2),
        Picture("hud", "CLOCK_FACE", CLOCK_SIZE, CLOCK_SIZE, clock_face),
        Picture("hud", "CLOCK_RIM", CLOCK_SIZE, CLOCK_SIZE, clock_rim),
        Picture("hud", "CLOCK_RED", CLOCK_SIZE + 16, CLOCK_SIZE + 16, clock_alert),
        Picture("hud", "CLOCK_HAND", CLOCK_SIZE, CLOCK_SIZE, clock_hand(OUTLINE)),
        Picture("hud", "CLOCK_HAND_SHADOW", CLOCK_SIZE, CLOCK_SIZE, clock_hand(UI["shade"], 0.3, cap=False)),
        Picture("hud", "BUTTON_MENU", 52, 52, menu_button, frames=4),
        Picture("hud", "EVENT_PANEL", EVENT_SIZE[0], EVENT_SIZE[1], event_panel),
        Picture("hud", "EVENT_BAR_BACK", 184, 16, event_trough),
        Picture("hud", "EVENT_BAR_FILL", 180, 12, event_fill),
        Picture("hud", "EVENT_CURTAIN", EVENT_SIZE[0], EVENT_SIZE[1], event_curtain),
        Picture("hud", "EVENT_ICON", 40, 40, event_icon),
        Picture("hud", "EVENT_ICON_RUSH", 40, 40, event_rush_icon),
        Picture("scenegame", "CLOCK_FRAME_ORANGE", CLOCK_FILL_SIZE, CLOCK_FILL_SIZE, clock_fill),
        Picture("scenegame", "CLOCK_MASK", CLOCK_FILL_SIZE, CLOCK_FILL_SIZE,
                lambda: sweep_levels(CLOCK_FILL_SIZE, 0, rising=False), mask=True),
        Picture("scenegame", "CLOCKBG", WORK_CLOCK_SIZE, WORK_CLOCK_SIZE, clock_face),
        Picture("scenegame", "CLOCKGREEN", WORK_CLOCK_SIZE, WORK_CLOCK_SIZE,
                lambda ctx, w, h, f: (ctx.arc(w / 2.0, w / 2.0, w / 2.0 - 6, 0, 2 * math.pi),
                                      ctx.set_source_rgb(*rgb("#5fbf6a")), ctx.fill())),
        Picture("scenegame", "CLOCKTIMER_MASK", WORK_CLOCK_SIZE, WORK_CLOCK_SIZE,
                lambda: sweep_levels(WORK_CLOCK_SIZE, 6, rising=True), mask=True),
        Picture("scenegame", "CLOCKPOINTER", WORK_CLOCK_SIZE, WORK_CLOCK_SIZE, clock_hand(OUTLINE, length=0.58)),
    ]
    for name in icons.SYMBOLS:
        made.append(Picture("icons", "ICON_" + name, ICON_SIZE, ICON_SIZE, square(icons.treatment_icon(name))))
    for name in icons.SYMBOLS:
        if name != "CHECKOUT":
            made.append(Picture("icons", "ICON_%s_FILL" % name, ICON_SIZE, ICON_SIZE,
                                square(icons.treatment_fill(name))))
    made += [
        Picture("icons", "ICON_DOUBLE_HEART", 40, 40, square(icons.double_heart)),
        Picture("icons", "ICON_NO_STOCK", ICON_SIZE, ICON_SIZE, square(icons.no_stock)),
        Picture("icons", "TREATMENT_COUNT", 22, 22, square(icons.treatment_count), frames=COUNT_FRAMES),
        Picture("icons", "UNLOCK_TREATMENT_COUNTER", UNLOCK_SIZE, UNLOCK_SIZE, square(icons.unlock_treatment_counter)),
        Picture("icons", "UNLOCK_DOUBLE_HEART", UNLOCK_SIZE, UNLOCK_SIZE, square(icons.unlock_double_heart)),
        Picture("icons", "HEALTH_HEARTS", HEART_SIZE, HEART_SIZE, square(icons.health_hearts), frames=4),
        Picture("icons", "HEALTH_HEARTS_BIG", BIG_HEART_SIZE, BIG_HEART_SIZE, square(icons.health_hearts_big),
                frames=2),
        Picture("icons", "HEALTH_HEART_BREAK", 32, 32,
                lambda ctx, w, h, f: icons.heart_break(ctx, w, f, BREAK_FRAMES), frames=BREAK_FRAMES),
        Picture("icons", "HEALTH_ADD_FLOATER", 32, 32, square(icons.floater_heart(icons.HEART_RED))),
        Picture("icons", "HEALTH_ADD_FLOATER_GOLD", 32, 32, square(icons.floater_heart(icons.GOLD))),
        Picture("icons", "HEALTH_DEC_FLOATER", 32, 32, square(icons.floater_heart(rgb("#b07a86"), broken=True))),
        Picture("icons", "HEALTH_BG_ADD", 112, 112, square(icons.burst(rgb("#ffe27a")))),
        Picture("icons", "HEALTH_BG_DEC", 112, 112, square(icons.burst(rgb("#9ab0d0")))),
        Picture("icons", "CHECK_MARK", 26, 26, square(icons.check_mark)),
    ] + [
        Picture("icons", "PRESENT_" + name, PRESENT_SIZE, PRESENT_SIZE, square(draw))
        for name, draw in icons.PRESENTS
    ] + [
        Picture("icons", "STOCK_PIPS", 56, 16, lambda ctx, w, h, f: icons.stock_pips(ctx, h, f, w),
                frames=STOCK_FRAMES),
        Picture("minigames", "BONUS_HEART_FLOATER", 32, 32, square(icons.floater_heart(icons.HEART_RED))),
        Picture("default", "SKIP_MOVIE_BUTTON", 72, 44, skip_button, frames=4),
        Picture("default", "SPARKLE_MEDIUM", 24, 24, lambda ctx, w, h, f: icons.sparkle(ctx, w, f, SPARKLE_FRAMES),
                frames=SPARKLE_FRAMES),
    ]
    for name in BALLOON_PIECES:
        _, _, width, height = piece_rect(name)
        made.append(Picture("default", "BALLOON_" + name, width, height, balloon_piece(name)))
    made.append(Picture("default", "BALLOON_TIP", BALLOON_TIP[0], BALLOON_TIP[1], balloon_tip(False)))
    made.append(Picture("default", "BALLOON_BUBBLE", BALLOON_BUBBLE[0], BALLOON_BUBBLE[1], balloon_tip(True)))
    return made


# Fonts of the display, by section: (id, font file). The score numbers and the story prompt take
# the white lettering with its dark rim, which reads over any floor.
FONTS = {
    "hud": (("HUD_NUMBER", "fonts/title.xml"), ("HUD_TEXT", "fonts/body.xml")),
    "default": (("FONT_SCORE_TEXT", "fonts/title.xml"), ("FONT_FLOATER_SCORE", "fonts/title.xml"),
                ("FONT_NAME", "fonts/title.xml"), ("FONT_BALLOON", "fonts/body.xml")),
}
SECTIONS = ("hud", "scenegame", "icons", "default", "minigames")


def render(picture):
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
        "<!-- The heads-up display and the ward's overhead pictures, made by tools/art/game/make_hud.py",
        "     (do not edit by hand). Frames stand one above the other. -->",
        "<root>",
        '  <Vector id="Sections">',
    ]
    for section in SECTIONS:
        lines.append('    <Section name="%s">' % section)
        for font_id, file in FONTS.get(section, ()):
            lines.append('      <Font id="%s" file="%s"/>' % (font_id, file))
        for picture in made:
            if picture.section != section:
                continue
            if picture.mask:
                lines.append('      <Mask id="%s" alphamask="%s"/>' % (picture.id, picture.file))
                continue
            frames = ' framecount="%d"' % picture.frames if picture.frames > 1 else ""
            lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (picture.id, picture.file, frames))
        lines.append("    </Section>")
    lines += ["  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA, contact=None):
    """Writes every picture and the section file below the data folder given."""
    os.makedirs(os.path.join(data, IMAGE_FOLDER), exist_ok=True)
    made = pictures()
    for picture in made:
        path = os.path.join(data, picture.file)
        if picture.mask:
            write_grey_png(path, picture.draw())
        else:
            render(picture).write_to_png(path)
    os.makedirs(os.path.dirname(os.path.join(data, SECTION_FILE)), exist_ok=True)
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_text(made))
    if contact:
        write_contact_sheet(contact, made, data)


def write_contact_sheet(path, made, data):
    """Every picture but the wide bar, frames side by side on a floor colour, for looking at."""
    import cairo
    rows = [p for p in made if p.width < 400]
    scale = 2
    row_h = [max(p.height, 14) + 6 for p in rows]
    width = 170 + max(p.width * p.frames + 4 * p.frames for p in rows)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * scale, (sum(row_h) + 90) * scale)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_source_rgb(0.86, 0.80, 0.70)
    ctx.paint()
    bar = cairo.ImageSurface.create_from_png(os.path.join(data, made[0].file))
    ctx.save()
    ctx.scale(0.5, 0.5)
    ctx.set_source_surface(bar, 0, 0)
    ctx.paint()
    ctx.restore()
    y = 50
    for picture, h in zip(rows, row_h):
        ctx.set_source_rgb(0.2, 0.15, 0.15)
        ctx.select_font_face("DejaVu Sans")
        ctx.set_font_size(8)
        ctx.move_to(4, y + h / 2)
        ctx.show_text(picture.id)
        image = cairo.ImageSurface.create_from_png(os.path.join(data, picture.file))
        for frame in range(picture.frames):
            x = 170 + frame * (picture.width + 4)
            ctx.save()
            ctx.rectangle(x, y, picture.width, picture.height)
            ctx.clip()
            ctx.set_source_surface(image, x, y - frame * picture.height)
            ctx.paint()
            ctx.restore()
        y += h
    surface.write_to_png(path)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contact", help="also write a contact sheet of every picture to this file")
    parser.add_argument("--data", default=DATA, help="the data folder to write into")
    arguments = parser.parse_args()
    main(arguments.data, arguments.contact)
