"""The ward's furniture drawings for make_ward.py: the treatment stations, the desks, the waiting
chair, decorations and small marks, each drawn on its own sheet with its feet on the bottom edge,
in the characters' style (style.py)."""
import math

from style import PALETTE, capsule, darker, ellipse, lighter, polygon, rgb, rounded_rect, soft_shadow

WOOD = rgb("#c98e5a")
WOOD_LIGHT = rgb("#e2b07c")
METAL = rgb("#c7cfd6")
STEEL = rgb("#8a97a6")
CREAM = rgb("#fff6e4")
WHITE = rgb("#fbfaf6")
MINT = rgb("#7fd1c0")
MINT_DARK = rgb("#3f9f90")
CORAL = rgb("#f27b6b")
SUN = rgb("#f7c548")
SKY = rgb("#9fd7f2")
PLUM = rgb("#8e5a8e")
LEAF = rgb("#6fb85a")
GLASS = rgb("#cfeefa")
SCREEN_BLUE = rgb("#3a5f8c")
INK = rgb("#4a2f2c")


# ---- small building blocks -------------------------------------------------------------------

def block(pen, x, y, width, top, front, colour, radius=4):
    """Furniture seen from the front and a little above: its top face (depth 'top')
    above a front face of height 'front'; (x, y) is the top face's back left corner."""
    pen.part(lambda c: rounded_rect(c, x, y + top - 2, width, front + 2, radius), darker(colour, 0.12))
    pen.part(lambda c: rounded_rect(c, x, y, width, top, radius), lighter(colour, 0.25))


def leg(pen, x, y0, y1, colour=STEEL, radius=3.0):
    pen.part(lambda c: capsule(c, (x, y0), (x, y1), radius), colour)


def wheel(pen, x, y, radius=5.0):
    pen.part(lambda c: ellipse(c, x, y, radius, radius), rgb("#5a5560"))


def ground_shadow(ctx, cx, y, rx, ry=9, alpha=0.3):
    soft_shadow(ctx, cx, y, rx, ry, alpha)


def stool(pen, ctx, cx, floor_y, seat_y, colour=CORAL):
    """A round stool whose seat top lies at seat_y."""
    ground_shadow(ctx, cx, floor_y - 3, 22, 6)
    leg(pen, cx - 12, seat_y + 6, floor_y - 3)
    leg(pen, cx + 12, seat_y + 6, floor_y - 3)
    leg(pen, cx, seat_y + 8, floor_y - 1)
    pen.part(lambda c: capsule(c, (cx - 14, floor_y - 14), (cx + 14, floor_y - 14), 2), STEEL)
    pen.part(lambda c: ellipse(c, cx, seat_y + 5, 22, 8), darker(colour, 0.15))
    pen.part(lambda c: ellipse(c, cx, seat_y, 22, 8), colour)


def chair(pen, ctx, cx, floor_y, seat_y, colour=MINT, back=True):
    """A chair seen from the front: back rest behind the seat."""
    ground_shadow(ctx, cx, floor_y - 3, 28, 7)
    if back:
        pen.part(lambda c: rounded_rect(c, cx - 22, seat_y - 40, 44, 44, 10), darker(colour, 0.08))
    leg(pen, cx - 19, seat_y + 4, floor_y - 2, STEEL)
    leg(pen, cx + 19, seat_y + 4, floor_y - 2, STEEL)
    pen.part(lambda c: rounded_rect(c, cx - 25, seat_y - 6, 50, 14, 6), colour)


def mattress(pen, x, y, width, colour=WHITE, pillow=True, sheet=MINT):
    """A padded top with a pillow at the left end and a paper sheet."""
    pen.part(lambda c: rounded_rect(c, x, y, width, 26, 10), colour)
    pen.part(lambda c: rounded_rect(c, x + width * 0.28, y + 3, width * 0.68, 14, 6), lighter(sheet, 0.55), shade=False)
    if pillow:
        pen.part(lambda c: rounded_rect(c, x + 6, y - 6, 42, 22, 10), lighter(SKY, 0.4))


def bed(pen, ctx, x, floor_y, width, top_y, frame_colour=MINT, pillow=True):
    """A treatment bed: a frame on four legs, the mattress on top at top_y."""
    ground_shadow(ctx, x + width / 2, floor_y - 4, width / 2 + 6, 10)
    for lx in (x + 12, x + width - 12):
        leg(pen, lx, top_y + 20, floor_y - 4, STEEL, 3.5)
        wheel(pen, lx, floor_y - 5, 4.5)
    block(pen, x - 2, top_y + 14, width + 4, 8, 16, frame_colour, 5)
    mattress(pen, x, top_y, width, pillow=pillow)


def bottle(pen, x, y, height, colour):
    pen.part(lambda c: rounded_rect(c, x, y, 12, height, 4), colour)
    pen.part(lambda c: rounded_rect(c, x + 2, y - 5, 8, 7, 2), WHITE)


def heart(ctx, cx, cy, size, colour):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(size / 20.0, size / 20.0)
    ctx.new_path()
    ctx.move_to(0, 7)
    ctx.curve_to(-12, -1, -9, -12, 0, -5)
    ctx.curve_to(9, -12, 12, -1, 0, 7)
    ctx.close_path()
    ctx.restore()
    return colour


def heart_part(pen, cx, cy, size, colour=PALETTE["heart"]):
    pen.part(lambda c: heart(c, cx, cy, size, colour), colour)


def cross(pen, cx, cy, size, colour=CORAL):
    s = size / 2.0
    t = size / 6.0
    pen.part(lambda c: polygon(c, [(cx - t, cy - s), (cx + t, cy - s), (cx + t, cy - t), (cx + s, cy - t),
                                   (cx + s, cy + t), (cx + t, cy + t), (cx + t, cy + s), (cx - t, cy + s),
                                   (cx - t, cy + t), (cx - s, cy + t), (cx - s, cy - t), (cx - t, cy - t)]),
             colour)


def monitor(pen, x, y, width, height, colour=WHITE, wave=CORAL):
    pen.part(lambda c: rounded_rect(c, x, y, width, height, 6), colour)
    pen.part(lambda c: rounded_rect(c, x + 5, y + 5, width - 10, height - 14, 3), SCREEN_BLUE, shade=False)
    points = []
    for i in range(13):
        px = x + 8 + (width - 16) * i / 12.0
        py = y + 5 + (height - 14) / 2.0 + (-(height - 14) * 0.3 if i in (6,) else (height - 14) * 0.2 if i == 7 else 0)
        points.append((px, py))
    pen.line(points, wave, 2.0)


# ---- furniture ------------------------------------------------------------------------------

def draw_bandage(pen, ctx, w, h):
    # The stool at the left, where the patient sits; the table with bandages at the right.
    table_x = 70
    ground_shadow(ctx, table_x + 48, h - 5, 56, 9)
    for lx in (table_x + 8, table_x + 88):
        leg(pen, lx, h - 66, h - 5, WOOD)
    block(pen, table_x, h - 82, 96, 18, 12, WOOD_LIGHT)
    pen.part(lambda c: rounded_rect(c, table_x + 8, h - 98, 30, 22, 9), WHITE)  # bandage roll
    pen.part(lambda c: ellipse(c, table_x + 23, h - 87, 6, 6), lighter(SKY, 0.6))
    pen.part(lambda c: rounded_rect(c, table_x + 48, h - 90, 38, 14, 4), CORAL)  # first-aid box
    cross(pen, table_x + 67, h - 83, 10, WHITE)
    stool(pen, ctx, 38, h - 2, h - 50)


def draw_medicine(pen, ctx, w, h):
    # A tall glass cabinet of bottles at the right; the chair in front at the left.
    cab_x = 78
    ground_shadow(ctx, cab_x + 44, h - 5, 52, 9)
    pen.part(lambda c: rounded_rect(c, cab_x, 10, 90, h - 14, 8), WHITE)
    pen.part(lambda c: rounded_rect(c, cab_x + 8, 20, 74, 100, 5), GLASS)
    for shelf_y in (58, 100):
        pen.part(lambda c, sy=shelf_y: rounded_rect(c, cab_x + 8, sy, 74, 5, 2), darker(WHITE, 0.2), shade=False)
    for i, colour in enumerate((CORAL, SUN, MINT, PLUM)):
        bottle(pen, cab_x + 13 + i * 17, 36, 20, colour)
    for i, colour in enumerate((SKY, CORAL, LEAF)):
        bottle(pen, cab_x + 16 + i * 22, 78, 20, colour)
    pen.part(lambda c: rounded_rect(c, cab_x + 8, 128, 74, h - 150, 5), darker(WHITE, 0.08))
    pen.part(lambda c: rounded_rect(c, cab_x + 41, 140, 8, 14, 3), STEEL)
    cross(pen, cab_x + 45, 112, 0.1, CORAL)
    chair(pen, ctx, 40, h - 2, h - 48, MINT)


def draw_checkup(pen, ctx, w, h):
    bed(pen, ctx, 14, h - 2, w - 60, h - 62)
    # A small lamp at the foot end.
    leg(pen, w - 20, 30, h - 6, STEEL, 2.5)
    ground_shadow(ctx, w - 20, h - 5, 14, 5)
    pen.part(lambda c: ellipse(c, w - 20, h - 6, 12, 4), STEEL)
    pen.part(lambda c: polygon(c, [(w - 34, 40), (w - 6, 40), (w - 12, 22), (w - 28, 22)], 0.2), SUN)


def draw_weigh(pen, ctx, w, h):
    cx = w / 2
    ground_shadow(ctx, cx, h - 6, w / 2 - 4, 10)
    pen.part(lambda c: rounded_rect(c, 10, h - 30, w - 20, 26, 8), METAL)
    pen.part(lambda c: rounded_rect(c, 16, h - 30, w - 32, 10, 5), lighter(METAL, 0.4), shade=False)
    pen.part(lambda c: rounded_rect(c, w - 34, 34, 12, h - 60, 5), STEEL)
    pen.part(lambda c: ellipse(c, w - 28, 30, 22, 22), WHITE)
    pen.line([(w - 28, 30), (w - 18, 22)], CORAL, 2.5)
    pen.dot(w - 28, 30, 2.5, INK)


def draw_xray(pen, ctx, w, h):
    bed(pen, ctx, 12, h - 2, w - 70, h - 60, frame_colour=rgb("#8aa9cf"))
    # The column and the arm that reaches over the table.
    pen.part(lambda c: rounded_rect(c, w - 46, 14, 26, h - 18, 6), rgb("#dfe6ee"))
    pen.part(lambda c: rounded_rect(c, 60, 18, w - 96, 16, 6), rgb("#dfe6ee"))
    pen.part(lambda c: rounded_rect(c, 80, 30, 50, 30, 8), rgb("#b8c6d6"))
    pen.part(lambda c: rounded_rect(c, 92, 56, 26, 8, 3), SUN)
    ground_shadow(ctx, w - 33, h - 5, 22, 6)


def draw_plaster(pen, ctx, w, h):
    bed(pen, ctx, 12, h - 2, w - 70, h - 58, frame_colour=rgb("#e2b07c"))
    # A bucket of plaster and the rolls on a little cart.
    cart_x = w - 54
    ground_shadow(ctx, cart_x + 22, h - 5, 26, 6)
    leg(pen, cart_x + 6, h - 52, h - 6, STEEL)
    leg(pen, cart_x + 38, h - 52, h - 6, STEEL)
    block(pen, cart_x, h - 66, 44, 10, 8, METAL)
    pen.part(lambda c: polygon(c, [(cart_x + 6, h - 96), (cart_x + 30, h - 96), (cart_x + 27, h - 66),
                                   (cart_x + 9, h - 66)], 0.15), SKY)
    pen.part(lambda c: ellipse(c, cart_x + 18, h - 96, 12, 4), WHITE)
    pen.part(lambda c: rounded_rect(c, cart_x + 30, h - 80, 12, 14, 5), WHITE)


def draw_bloodpressure(pen, ctx, w, h):
    # An armchair with the cuff machine on a stand beside it.
    chair(pen, ctx, 50, h - 2, h - 52, PLUM)
    pen.part(lambda c: rounded_rect(c, 16, h - 66, 14, 30, 6), darker(PLUM, 0.05))
    pen.part(lambda c: rounded_rect(c, 70, h - 66, 14, 30, 6), darker(PLUM, 0.05))
    stand_x = w - 36
    ground_shadow(ctx, stand_x, h - 5, 18, 5)
    leg(pen, stand_x, 70, h - 6, STEEL, 3)
    pen.part(lambda c: ellipse(c, stand_x, h - 6, 16, 4), STEEL)
    monitor(pen, stand_x - 28, 24, 56, 50)
    pen.curve((stand_x - 20, 74), (stand_x - 40, 110), (86, h - 56), SKY, 3)


def draw_ultrasound(pen, ctx, w, h):
    bed(pen, ctx, 12, h - 2, w - 84, h - 60, frame_colour=rgb("#e8787a"))
    cart_x = w - 66
    ground_shadow(ctx, cart_x + 30, h - 5, 32, 7)
    for lx in (cart_x + 8, cart_x + 52):
        leg(pen, lx, h - 60, h - 8, STEEL)
        wheel(pen, lx, h - 7)
    block(pen, cart_x, h - 76, 60, 12, 16, WHITE)
    leg(pen, cart_x + 30, 70, h - 74, STEEL, 3)
    monitor(pen, cart_x + 2, 20, 56, 50, WHITE, SKY)
    pen.part(lambda c: rounded_rect(c, cart_x + 6, h - 86, 18, 10, 4), SUN)


def draw_laser(pen, ctx, w, h):
    # A reclining treatment chair and the laser arm on its tower.
    chair(pen, ctx, 52, h - 2, h - 50, rgb("#7fc4ea"))
    tower_x = w - 40
    ground_shadow(ctx, tower_x, h - 5, 26, 6)
    pen.part(lambda c: rounded_rect(c, tower_x - 20, h - 90, 40, 86, 8), WHITE)
    pen.part(lambda c: rounded_rect(c, tower_x - 14, h - 82, 28, 14, 4), SCREEN_BLUE, shade=False)
    pen.part(lambda c: capsule(c, (tower_x - 4, h - 92), (tower_x - 40, 34), 5), STEEL)
    pen.part(lambda c: capsule(c, (tower_x - 40, 34), (tower_x - 76, 46), 5), STEEL)
    pen.part(lambda c: ellipse(c, tower_x - 80, 50, 9, 9), PALETTE["heart"])
    pen.dot(tower_x - 80, 50, 3, WHITE)


def draw_reception(pen, ctx, w, h):
    ground_shadow(ctx, w / 2, h - 5, w / 2 - 4, 10)
    block(pen, 6, h - 96, w - 12, 22, 72, MINT)
    pen.part(lambda c: rounded_rect(c, 16, h - 64, w - 32, 8, 3), lighter(MINT, 0.5), shade=False)
    cross(pen, w / 2, h - 38, 22, WHITE)
    pen.part(lambda c: rounded_rect(c, 22, h - 108, 40, 14, 3), WHITE)  # papers
    pen.part(lambda c: ellipse(c, w - 40, h - 92, 12, 4), SUN)  # the bell
    pen.part(lambda c: polygon(c, [(w - 50, h - 93), (w - 30, h - 93), (w - 34, h - 106), (w - 46, h - 106)], 0.4),
             SUN)


def draw_checkout(pen, ctx, w, h):
    ground_shadow(ctx, w / 2, h - 5, w / 2 - 4, 10)
    block(pen, 6, h - 92, w - 12, 22, 68, CORAL)
    pen.part(lambda c: rounded_rect(c, 16, h - 60, w - 32, 8, 3), lighter(CORAL, 0.5), shade=False)
    heart_part(pen, w / 2, h - 36, 26, WHITE)
    # The till and a jar of hearts.
    pen.part(lambda c: rounded_rect(c, 20, h - 118, 52, 30, 6), SUN)
    pen.part(lambda c: rounded_rect(c, 28, h - 114, 36, 10, 3), SCREEN_BLUE, shade=False)
    pen.part(lambda c: rounded_rect(c, w - 58, h - 122, 34, 36, 10), GLASS)
    for i, (hx, hy) in enumerate(((w - 48, h - 100), (w - 36, h - 106), (w - 42, h - 94))):
        heart_part(pen, hx, hy, 10)


def draw_waiting_chair(pen, ctx, w, h):
    chair(pen, ctx, w / 2, h - 2, h - 40, SUN)


def draw_plant(pen, ctx, w, h):
    cx = w / 2
    ground_shadow(ctx, cx, h - 5, 22, 6)
    for angle, length in ((-0.9, 46), (-0.45, 58), (0.0, 64), (0.45, 56), (0.9, 44)):
        tip = (cx + math.sin(angle) * length, h - 40 - math.cos(angle) * length)
        pen.part(lambda c, t=tip: ellipse(c, (cx + t[0]) / 2, (h - 40 + t[1]) / 2, 10, length / 2, angle), LEAF)
    pen.part(lambda c: polygon(c, [(cx - 20, h - 44), (cx + 20, h - 44), (cx + 15, h - 4), (cx - 15, h - 4)], 0.15),
             CORAL)


def draw_cart(pen, ctx, w, h):
    ground_shadow(ctx, w / 2, h - 5, w / 2 - 4, 7)
    for lx in (10, w - 10):
        leg(pen, lx, 30, h - 8, STEEL)
        wheel(pen, lx, h - 7)
    block(pen, 2, 24, w - 4, 10, 10, WHITE)
    block(pen, 2, h - 40, w - 4, 10, 8, WHITE)
    bottle(pen, 14, 10, 16, SUN)
    bottle(pen, 32, 12, 14, MINT)
    pen.part(lambda c: rounded_rect(c, 12, h - 52, 40, 12, 4), SKY)


def draw_check(pen, ctx, w, h):
    # The mark beside the number of the nurse's queued work at a station.
    pen.part(lambda c: ellipse(c, w / 2, h / 2, w / 2 - 2, h / 2 - 2), LEAF)
    pen.line([(w * 0.28, h * 0.52), (w * 0.45, h * 0.68), (w * 0.74, h * 0.32)], WHITE, 3.2)


def draw_golden_heart(pen, ctx, w, h):
    # The unlock notice's picture of the golden heart: a heart with a shine and sparkles.
    heart_part(pen, w / 2, h / 2 + 4, w * 0.8, SUN)
    pen.blob(w * 0.36, h * 0.4, 7, 4, WHITE, 0.7)
    # The sparkles keep inside the round frame the notice shows the picture in.
    for sx, sy, r in ((w * 0.22, h * 0.26, 4.5), (w * 0.8, h * 0.3, 3.5), (w * 0.76, h * 0.78, 3)):
        pen.part(lambda c, x=sx, y=sy, s=r: polygon(c, [(x, y - 2 * s), (x + s * 0.5, y - s * 0.5), (x + 2 * s, y),
                                                        (x + s * 0.5, y + s * 0.5), (x, y + 2 * s),
                                                        (x - s * 0.5, y + s * 0.5), (x - 2 * s, y),
                                                        (x - s * 0.5, y - s * 0.5)]), SUN, shade=False)


# Picture id → (file name, size, drawing). The stations are named after their treatment.
