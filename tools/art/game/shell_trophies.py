"""The trophy room's pictures: the wall with its shelves, the thirty trophies in their won, ghost
and finer looks, and the bar a won trophy's popup slides in on. Used by make_shell.py."""
import math

import style
import ui
from shell_shapes import ROOM_LOOKS, cross_path, gradient_fill, heart_path, lark, sign
from style import OUTLINE, PALETTE, Pen, darker, rgb, rounded_rect, soft_shadow

SCREEN = (1024, 768)
TROPHY_COUNT = 30
# Trophies that come in a second, finer look (all shifts of a room at expert; many presents).
UPGRADED_TROPHIES = (2, 3, 4, 5, 6, 11)
TROPHY_SIZE = (80, 104)

def trophy_room():
    surface, ctx = style.new_sheet(*SCREEN)
    gradient_fill(ctx, 0, 0, 0, 768, [(0, rgb("#f7e6cf")), (1, rgb("#f1d9bc"))])
    ctx.paint()
    # wallpaper stripes
    ctx.save()
    ctx.set_source_rgba(1, 1, 1, 0.25)
    for x in range(0, 1024, 48):
        ctx.new_path()
        ctx.rectangle(x, 0, 20, 768)
        ctx.fill()
    ctx.restore()
    pen = Pen(ctx)
    pen.part(lambda c: rounded_rect(c, 262, 14, 500, 72, 30), ui.UI["plum"])
    wood = rgb("#c98a55")
    # the cabinet behind the shelves
    pen.part(lambda c: rounded_rect(c, 40, 100, 944, 588, 18), darker(wood, 0.25))
    pen.part(lambda c: rounded_rect(c, 58, 116, 908, 556, 10), rgb("#fbefdc"), shade=False)
    for y in SHELF_TOPS:
        soft_shadow(ctx, 512, y + 16, 440, 10, alpha=0.18)
        pen.part(lambda c, y=y: rounded_rect(c, 50, y, 924, 20, 5), wood)
    # the floor
    ctx.new_path()
    ctx.rectangle(0, 700, 1024, 68)
    ctx.set_source_rgb(*rgb("#b98558"))
    ctx.fill()
    return surface



SHELF_TOPS = (272, 462, 652)
TROPHY_SPACING = 88
TROPHY_FIRST_X = 116


METALS = (rgb("#f7c548"), rgb("#cfd6de"), rgb("#e2a46a"))
# Each trophy's emblem says what earns it: the rooms' trophies (2 to 6) wear their room's sign, the
# rooms' guests (21 to 25) a grandparent's spectacles; the others a sign of their own.
EMBLEMS = {
    1: "sun",          # First Day
    7: "plant",        # Interior Designer: the shop's furniture
    8: "footprints",   # Marathon Nurse
    9: "levelup",      # Skilled Hands: high levels in one shift
    10: "goldheart",   # Golden Touch: golden patients
    11: "gift",        # Gift Collector
    12: "clock",       # Regular: one shift played again and again
    13: "die",         # All-Rounder: every game played
    14: "gem",         # Treasure Hunter
    15: "guineapig",   # Guinea Pig Friend
    16: "bird",        # Early Bird
    17: "check",       # Perfect Care
    18: "crown",       # Game Master
    19: "plaster",     # Healer
    20: "star",        # Combo Star
    26: "house",       # Full House
    27: "film",        # Movie Buff
    28: "coin",        # Big Spender
    29: "shield",      # Hospital Hero
    30: "cup",         # Trophy Champion
}
GUEST_TROPHIES = range(21, 26)


def emblem_of(number):
    """The emblem trophy number wears."""
    if 2 <= number <= 6:
        return ROOM_LOOKS[number - 2][1]
    if number in GUEST_TROPHIES:
        return "glasses"
    return EMBLEMS[number]


def guest_frame(number):
    """The colour of a guest trophy's spectacles: its room's own, so that the five guests' trophies
    (alike in shape and metal where their numbers are three apart) each look their own."""
    return ui.UI[ROOM_LOOKS[number - GUEST_TROPHIES[0]][0]]


def emblem(pen, kind, cx, cy, size, tint=None):
    """A trophy's emblem, size across, its middle at (cx, cy); the rooms' signs are shell_shapes'.
    tint, when given, is the colour of the spectacles' frame."""
    ctx = pen.ctx
    s = size / 2
    ink = OUTLINE
    if kind == "sun":
        ctx.save()
        ctx.set_source_rgb(*darker(ui.UI["sun"], 0.25))
        ctx.set_line_width(1.6)
        ctx.set_line_cap(1)
        for i in range(8):
            a = i * math.pi / 4
            ctx.new_path()
            ctx.move_to(cx + s * 0.62 * math.cos(a), cy + s * 0.62 * math.sin(a))
            ctx.line_to(cx + s * 0.98 * math.cos(a), cy + s * 0.98 * math.sin(a))
            ctx.stroke()
        ctx.restore()
        pen.part(lambda c: style.ellipse(c, cx, cy, s * 0.45, s * 0.45), ui.UI["sun"])
    elif kind == "plant":
        pen.part(lambda c: style.polygon(c, [(cx - s * 0.45, cy + s * 0.2), (cx + s * 0.45, cy + s * 0.2),
                                             (cx + s * 0.32, cy + s * 0.95), (cx - s * 0.32, cy + s * 0.95)]),
                 rgb("#e0875a"))
        for angle in (-0.7, 0.0, 0.7):
            pen.part(lambda c, a=angle: style.ellipse(c, cx + math.sin(a) * s * 0.45, cy - s * 0.3 - math.cos(a) * s * 0.15,
                                                      s * 0.2, s * 0.5, a), rgb("#5fb36b"))
    elif kind == "footprints":
        # Two steps of a shoe's print: the sole and the heel, staggered.
        for dx, dy in ((-0.42, 0.22), (0.42, -0.22)):
            x, y = cx + dx * s, cy + dy * s
            pen.part(lambda c, x=x, y=y: style.ellipse(c, x, y - s * 0.22, s * 0.3, s * 0.45), rgb("#4f86b8"),
                     outline=False)
            pen.part(lambda c, x=x, y=y: style.ellipse(c, x, y + s * 0.48, s * 0.22, s * 0.2), rgb("#4f86b8"),
                     outline=False)
    elif kind == "levelup":
        for dy in (-0.35, 0.25):
            y = cy + dy * size
            pen.part(lambda c, y=y: style.polygon(c, [(cx - s * 0.8, y + s * 0.35), (cx, y - s * 0.35),
                                                      (cx + s * 0.8, y + s * 0.35), (cx + s * 0.8, y + s * 0.7),
                                                      (cx, y), (cx - s * 0.8, y + s * 0.7)]), rgb("#5fb36b"))
    elif kind == "goldheart":
        pen.part(lambda c: heart_path(c, cx, cy + size * 0.05, size), rgb("#ffcf3a"))
    elif kind == "gift":
        pen.part(lambda c: rounded_rect(c, cx - s * 0.8, cy - s * 0.25, s * 1.6, s * 1.15, 2), ui.UI["coral"])
        pen.part(lambda c: rounded_rect(c, cx - s * 0.9, cy - s * 0.55, s * 1.8, s * 0.4, 1.5), ui.UI["coral"])
        pen.part(lambda c: rounded_rect(c, cx - s * 0.14, cy - s * 0.55, s * 0.28, s * 1.45, 0.5), ui.UI["sun"],
                 outline=False)
        for dx in (-1, 1):
            pen.part(lambda c, dx=dx: style.ellipse(c, cx + dx * s * 0.32, cy - s * 0.75, s * 0.3, s * 0.18,
                                                    dx * 0.5), ui.UI["sun"])
    elif kind == "clock":
        pen.part(lambda c: style.ellipse(c, cx, cy, s * 0.85, s * 0.85), ui.UI["sky"])
        pen.part(lambda c: style.ellipse(c, cx, cy, s * 0.62, s * 0.62), ui.UI["paper"], outline=False)
        pen.line([(cx, cy - s * 0.45), (cx, cy), (cx + s * 0.35, cy + s * 0.15)], width=1.4)
    elif kind == "die":
        pen.part(lambda c: rounded_rect(c, cx - s * 0.75, cy - s * 0.75, s * 1.5, s * 1.5, 3), ui.UI["paper"])
        for dx, dy in ((-0.4, -0.4), (0, 0), (0.4, 0.4), (0.4, -0.4), (-0.4, 0.4)):
            pen.dot(cx + dx * s, cy + dy * s, s * 0.13, ink)
    elif kind == "gem":
        pen.part(lambda c: style.polygon(c, [(cx - s * 0.85, cy - s * 0.25), (cx - s * 0.45, cy - s * 0.7),
                                             (cx + s * 0.45, cy - s * 0.7), (cx + s * 0.85, cy - s * 0.25),
                                             (cx, cy + s * 0.85)]), rgb("#5cc6d6"))
        pen.line([(cx - s * 0.85, cy - s * 0.25), (cx + s * 0.85, cy - s * 0.25)], width=1.0)
    elif kind == "guineapig":
        brown = rgb("#c98a55")
        pen.part(lambda c: style.ellipse(c, cx, cy + s * 0.1, s * 0.85, s * 0.58), brown)
        pen.blob(cx - s * 0.25, cy + s * 0.15, s * 0.35, s * 0.3, rgb("#fbefdc"))
        pen.dot(cx + s * 0.15, cy - s * 0.55, s * 0.16, darker(brown, 0.2))
        pen.dot(cx + s * 0.45, cy - s * 0.05, s * 0.1, PALETTE["eye"])
        pen.dot(cx + s * 0.82, cy + s * 0.12, s * 0.08, PALETTE["cheek"])
    elif kind == "bird":
        lark(ctx, cx - s * 0.1, cy + s * 0.1, size / 100.0, True)
    elif kind == "check":
        ctx.save()
        ctx.set_line_cap(1)
        ctx.set_line_join(1)
        for width, colour in ((5.0, ink), (2.8, rgb("#5fb36b"))):
            ctx.new_path()
            ctx.move_to(cx - s * 0.7, cy)
            ctx.line_to(cx - s * 0.2, cy + s * 0.55)
            ctx.line_to(cx + s * 0.75, cy - s * 0.6)
            ctx.set_source_rgb(*colour)
            ctx.set_line_width(width)
            ctx.stroke()
        ctx.restore()
    elif kind == "crown":
        pen.part(lambda c: style.polygon(c, [(cx - s * 0.85, cy + s * 0.55), (cx - s * 0.85, cy - s * 0.45),
                                             (cx - s * 0.4, cy), (cx, cy - s * 0.7), (cx + s * 0.4, cy),
                                             (cx + s * 0.85, cy - s * 0.45), (cx + s * 0.85, cy + s * 0.55)]),
                 ui.UI["sun"])
        pen.dot(cx, cy + s * 0.2, s * 0.14, ui.UI["coral"])
    elif kind == "plaster":
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(-math.pi / 4)
        pen.part(lambda c: rounded_rect(c, -s * 0.95, -s * 0.35, s * 1.9, s * 0.7, s * 0.35), rgb("#f3c9a0"))
        pen.part(lambda c: rounded_rect(c, -s * 0.32, -s * 0.3, s * 0.64, s * 0.6, 1.5), rgb("#fbe3c8"),
                 outline=False)
        for dx, dy in ((-0.12, -0.1), (0.12, 0.1), (0.12, -0.1), (-0.12, 0.1)):
            pen.dot(dx * s, dy * s, s * 0.05, darker(rgb("#f3c9a0"), 0.3))
        ctx.restore()
    elif kind == "glasses":
        ctx.save()
        for width, colour in ((3.6, ink), (1.8, tint or ui.UI["plum"])):
            ctx.set_source_rgb(*colour)
            ctx.set_line_width(width)
            for dx in (-1, 1):
                ctx.new_path()
                ctx.arc(cx + dx * s * 0.48, cy + s * 0.05, s * 0.36, 0, 2 * math.pi)
                ctx.stroke()
            ctx.new_path()
            ctx.move_to(cx - s * 0.14, cy)
            ctx.curve_to(cx - s * 0.05, cy - s * 0.12, cx + s * 0.05, cy - s * 0.12, cx + s * 0.14, cy)
            ctx.stroke()
        ctx.restore()
    elif kind == "house":
        pen.part(lambda c: rounded_rect(c, cx - s * 0.6, cy - s * 0.1, s * 1.2, s * 0.95, 1.5), ui.UI["paper"])
        pen.part(lambda c: style.polygon(c, [(cx - s * 0.9, cy), (cx, cy - s * 0.85), (cx + s * 0.9, cy)]),
                 ui.UI["coral"])
        pen.part(lambda c: rounded_rect(c, cx - s * 0.18, cy + s * 0.3, s * 0.36, s * 0.55, 1), ui.UI["band"],
                 outline=False)
    elif kind == "film":
        pen.part(lambda c: rounded_rect(c, cx - s * 0.9, cy - s * 0.6, s * 1.8, s * 1.2, 2), rgb("#4d4a52"))
        for i in range(4):
            x = cx - s * 0.62 + i * s * 0.41
            for y in (cy - s * 0.42, cy + s * 0.42):
                pen.dot(x, y, s * 0.08, ui.UI["paper"])
        pen.part(lambda c: rounded_rect(c, cx - s * 0.55, cy - s * 0.25, s * 1.1, s * 0.5, 1), ui.UI["sky"],
                 outline=False)
    elif kind == "coin":
        pen.part(lambda c: style.ellipse(c, cx, cy, s * 0.8, s * 0.8), ui.UI["sun"])
        pen.part(lambda c: style.ellipse(c, cx, cy, s * 0.48, s * 0.48), darker(ui.UI["sun"], 0.08), outline=False)
        pen.part(lambda c: heart_path(c, cx, cy + s * 0.03, s * 0.6), ui.UI["coral"], outline=False)
    elif kind == "shield":
        def shield(c):
            c.new_sub_path()
            c.move_to(cx - s * 0.75, cy - s * 0.7)
            c.line_to(cx + s * 0.75, cy - s * 0.7)
            c.curve_to(cx + s * 0.75, cy + s * 0.2, cx + s * 0.3, cy + s * 0.7, cx, cy + s * 0.92)
            c.curve_to(cx - s * 0.3, cy + s * 0.7, cx - s * 0.75, cy + s * 0.2, cx - s * 0.75, cy - s * 0.7)
            c.close_path()
        pen.part(shield, ui.UI["sky"])
        pen.part(lambda c: cross_path(c, cx, cy, s * 0.9), ui.UI["paper"], outline=False)
    elif kind == "cup":
        pen.part(lambda c: rounded_rect(c, cx - s * 0.45, cy + s * 0.55, s * 0.9, s * 0.3, 1), ui.UI["sun"])
        def cup(c):
            c.new_sub_path()
            c.move_to(cx - s * 0.7, cy - s * 0.75)
            c.line_to(cx + s * 0.7, cy - s * 0.75)
            c.curve_to(cx + s * 0.7, cy + s * 0.1, cx + s * 0.3, cy + s * 0.45, cx, cy + s * 0.5)
            c.curve_to(cx - s * 0.3, cy + s * 0.45, cx - s * 0.7, cy + s * 0.1, cx - s * 0.7, cy - s * 0.75)
            c.close_path()
        pen.part(cup, ui.UI["sun"])
    else:
        sign(pen, kind, cx, cy, size)


def trophy(number, look, scale=1.0):
    """Trophy number in its look: "won", "ghost" or "fine" (the second, finer stage); scale makes
    the popup's small icon of it."""
    width, height = TROPHY_SIZE
    surface, ctx = style.new_sheet(int(round(width * scale)), int(round(height * scale)))
    ctx.scale(scale, scale)
    pen = Pen(ctx)
    shape = (number - 1) % 3
    metal = METALS[(number - 1) // 10]
    # A trophy with a second stage is silver at first and gold in its finer look.
    if number in UPGRADED_TROPHIES:
        metal = rgb("#ffd84a") if look == "fine" else METALS[1]
    kind = emblem_of(number)
    if look == "ghost":
        metal = rgb("#e9e4dc")
    cx = width / 2
    soft_shadow(ctx, cx, height - 5, 30, 5, alpha=0.3)
    # the plinth
    pen.part(lambda c: rounded_rect(c, cx - 24, height - 22, 48, 18, 4), rgb("#7a4a2e") if look != "ghost"
             else rgb("#d6cfc5"))
    if shape == 0:  # a cup with handles
        pen.part(lambda c: rounded_rect(c, cx - 6, height - 40, 12, 20, 3), metal)
        for dx in (-1, 1):
            ctx.save()
            ctx.new_path()
            ctx.arc(cx + dx * 27, 34, 11, 0, 2 * math.pi)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(8)
            ctx.stroke()
            ctx.new_path()
            ctx.arc(cx + dx * 27, 34, 11, 0, 2 * math.pi)
            ctx.set_source_rgb(*metal)
            ctx.set_line_width(3.5)
            ctx.stroke()
            ctx.restore()

        def cup(c):
            c.new_sub_path()
            c.move_to(cx - 28, 14)
            c.line_to(cx + 28, 14)
            c.curve_to(cx + 28, 50, cx + 16, 64, cx, 66)
            c.curve_to(cx - 16, 64, cx - 28, 50, cx - 28, 14)
            c.close_path()
        pen.part(cup, metal, highlight=lambda c: style.ellipse(c, cx - 14, 30, 5, 11))
        emblem_at = (cx, 36)
    elif shape == 1:  # a medal on a ribbon
        ribbon = ui.UI["coral"] if look != "ghost" else rgb("#eee8e0")
        pen.part(lambda c: style.polygon(c, [(cx - 24, 4), (cx - 8, 4), (cx + 6, 40), (cx - 8, 46)]), ribbon)
        pen.part(lambda c: style.polygon(c, [(cx + 24, 4), (cx + 8, 4), (cx - 6, 40), (cx + 8, 46)]),
                 darker(ribbon, 0.1))
        pen.part(lambda c: rounded_rect(c, cx - 4, height - 34, 8, 14, 2), metal)
        pen.part(lambda c: style.ellipse(c, cx, 52, 24, 24), metal,
                 highlight=lambda c: style.ellipse(c, cx - 10, 43, 5, 8))
        emblem_at = (cx, 52)
    else:  # a star on a stand
        pen.part(lambda c: rounded_rect(c, cx - 5, height - 42, 10, 22, 3), metal)
        points = []
        for i in range(10):
            r = 34 if i % 2 == 0 else 16
            a = -math.pi / 2 + i * math.pi / 5
            points.append((cx + r * math.cos(a), 38 + r * math.sin(a)))
        pen.part(lambda c: style.polygon(c, points, smooth=0.16), metal)
        emblem_at = (cx, 41)
    if look != "ghost":
        ex, ey = emblem_at
        tint = guest_frame(number) if number in GUEST_TROPHIES else None
        # A guest's disc takes a light shade of its room's colour, which tells the guests apart.
        pen.part(lambda c: style.ellipse(c, ex, ey, 13, 13), style.lighter(tint, 0.6) if tint else ui.UI["paper"])
        emblem(pen, kind, ex, ey, 17, tint)
    if look == "fine":
        for sx, sy in ((cx - 32, 12), (cx + 32, 20), (cx + 26, 60)):
            ctx.save()
            ctx.set_source_rgb(1, 1, 1)
            ctx.set_line_width(2)
            ctx.new_path()
            ctx.move_to(sx - 5, sy)
            ctx.line_to(sx + 5, sy)
            ctx.move_to(sx, sy - 5)
            ctx.line_to(sx, sy + 5)
            ctx.stroke()
            ctx.restore()
    return surface


def popup_bar():
    """The bar a won trophy slides in on: a paper card with a sunny strip along its left end, where
    the popup puts the trophy's icon, and room for a line of text along its middle."""
    width, height = 540, 90
    surface = ui.panel(width, height, band_height=0, face="paper")
    ctx = cairo_context(surface)
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 8, height - 8, 22)
    ctx.clip()
    ctx.new_path()
    ctx.rectangle(0, 0, 54, height)
    ctx.set_source_rgb(*ui.UI["sun"])
    ctx.fill()
    ctx.new_path()
    ctx.rectangle(52, 0, 3, height)
    ctx.set_source_rgb(*darker(ui.UI["sun"], 0.3))
    ctx.fill()
    ctx.reset_clip()
    ctx.new_path()
    rounded_rect(ctx, 2, 2, width - 8, height - 8, 22)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    return surface


def cairo_context(surface):
    import cairo
    return cairo.Context(surface)

