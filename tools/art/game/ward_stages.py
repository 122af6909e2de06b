"""The bought looks of the treatment stations for make_ward.py. Stage 1 is the plain station of
ward_furniture.py; stage 2 stands on a soft rug, its steel painted, its cushions brighter and a
heart sticker on it; stage 3 stands on a deep rug with a golden border, its steel gilded, and carries a golden star
plaque with a little sparkle. Every stage keeps the plain station's size and layout, so a patient
and the nurse find the same places whatever the player bought."""
import math

from style import PALETTE, ellipse, lighter, polygon, rgb
from ward_furniture import CORAL, METAL, heart, MINT, MINT_DARK, PLUM, STEEL, SUN, WHITE, WOOD, WOOD_LIGHT

STAGES = 3
GOLD = rgb("#e6b23c")
GOLD_LIGHT = rgb("#f6d77a")
WALNUT = rgb("#a8693e")

# What each stage repaints: the plain station's colour → the bought stage's.
RECOLOUR = {
    2: {STEEL: MINT_DARK, METAL: lighter(MINT, 0.45), CORAL: rgb("#f59aa8"), WOOD: rgb("#d4935a"),
        WOOD_LIGHT: rgb("#f0c28c")},
    3: {STEEL: GOLD, METAL: GOLD_LIGHT, CORAL: PALETTE["heart"], WOOD: WALNUT, WOOD_LIGHT: rgb("#d9a066"),
        MINT: rgb("#4fb9aa"), PLUM: rgb("#7a4a8c")},
}

# The rug under each stage: its colour and its border's.
RUGS = {2: (rgb("#a9dcef"), WHITE), 3: (rgb("#c36a8c"), GOLD)}

# Where the mark of a bought stage (sticker or plaque) sits on each station (picture pixels, from the top left; the picture's
# height is h).
PLAQUES = {
    "bandage": lambda w, h: (118, h - 59),
    "medicine": lambda w, h: (100, h - 26),
    "checkup": lambda w, h: (w / 2 - 20, h - 30),
    "weigh": lambda w, h: (w / 2 - 14, h - 17),
    "xray": lambda w, h: (w - 33, h - 70),
    "plaster": lambda w, h: (w / 2 - 30, h - 28),
    "bloodpressure": lambda w, h: (50, h - 76),
    "ultrasound": lambda w, h: (w / 2 - 40, h - 30),
    "laser": lambda w, h: (w - 40, h - 40),
}


def _same(a, b):
    return all(abs(x - y) < 1e-6 for x, y in zip(a, b))


class StagePen:
    """A Pen that paints the plain station's colours in a bought stage's."""

    def __init__(self, pen, stage):
        self._pen = pen
        self._map = RECOLOUR.get(stage, {})
        self.ctx = pen.ctx

    def _colour(self, colour):
        for plain, bought in self._map.items():
            if _same(colour, plain):
                return bought
        return colour

    def part(self, build, colour, *args, **kwargs):
        self._pen.part(build, self._colour(colour), *args, **kwargs)

    def line(self, points, colour=None, *args, **kwargs):
        if colour is None:
            self._pen.line(points, *args, **kwargs)
        else:
            self._pen.line(points, self._colour(colour), *args, **kwargs)

    def curve(self, start, control, end, colour=None, *args, **kwargs):
        if colour is None:
            self._pen.curve(start, control, end, *args, **kwargs)
        else:
            self._pen.curve(start, control, end, self._colour(colour), *args, **kwargs)

    def dot(self, x, y, radius, colour, alpha=1.0):
        self._pen.dot(x, y, radius, self._colour(colour), alpha)

    def blob(self, x, y, rx, ry, colour, alpha=1.0):
        self._pen.blob(x, y, rx, ry, self._colour(colour), alpha)


def rug(pen, w, h, stage):
    """A flat oval rug on the floor under the whole station, its border a second ring."""
    face, border = RUGS[stage]
    pen.part(lambda c: ellipse(c, w / 2, h - 10, w / 2 - 5, 9), border, shade=False)
    pen.part(lambda c: ellipse(c, w / 2, h - 10, w / 2 - 13, 6), face, shade=False)
    if stage >= 3:
        for i in range(-3, 4):
            pen.dot(w / 2 + i * (w / 2 - 24) / 3.5, h - 10, 1.6, GOLD_LIGHT)


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def sticker(pen, cx, cy):
    """A round white sticker with a heart: the comfy stage's mark."""
    pen.part(lambda c: ellipse(c, cx, cy, 9, 9), WHITE)
    pen.part(lambda c: heart(c, cx, cy + 1, 12, PALETTE["heart"]), PALETTE["heart"], shade=False, outline=False)


def plaque(pen, cx, cy):
    """A round golden plaque with a white star: the best stage's mark."""
    pen.part(lambda c: ellipse(c, cx, cy, 10, 10), GOLD)
    pen.part(lambda c: polygon(c, star_points(cx, cy, 7, 3)), WHITE, shade=False, outline=False)


def sparkle(pen, x, y, size):
    s = size
    pen.part(lambda c: polygon(c, [(x, y - 2 * s), (x + s * 0.5, y - s * 0.5), (x + 2 * s, y), (x + s * 0.5, y + s * 0.5),
                                   (x, y + 2 * s), (x - s * 0.5, y + s * 0.5), (x - 2 * s, y),
                                   (x - s * 0.5, y - s * 0.5)]), GOLD_LIGHT, shade=False)


def draw_station_stage(draw, treatment, stage, pen, ctx, w, h):
    """Draws the station 'treatment' (plain drawing 'draw') as it looks at the stage given."""
    if stage <= 1:
        draw(pen, ctx, w, h)
        return
    rug(pen, w, h, stage)
    draw(StagePen(pen, stage), ctx, w, h)
    if stage == 2:
        x, y = PLAQUES[treatment](w, h)
        sticker(pen, x, y)
    if stage >= 3:
        x, y = PLAQUES[treatment](w, h)
        plaque(pen, x, y)
        sparkle(pen, x + 14, y - 12, 2.5)


def stage_id(treatment, stage):
    """The picture id of a station's stage: the plain one keeps its name, "_2", "_3" follow."""
    base = "STATION_" + treatment.upper()
    return base if stage <= 1 else "%s_%d" % (base, stage)


def stage_file(treatment, stage):
    return "station_%s.png" % treatment if stage <= 1 else "station_%s_%d.png" % (treatment, stage)

