"""The ward's hidden things for make_ward.py: the guinea pig that peeks out somewhere in every shift
(a peeking picture and a strip of its happy hop once found) and the ten treasures, one hidden in each
of ten shifts (a resting picture and a strip of its sparkling pick-up, whose last frame is empty:
the player has taken it). Every frame stands on its bottom edge, in the furniture's style."""
import math

from style import PALETTE, darker, ellipse, lighter, polygon, rgb, rounded_rect, soft_shadow
from ward_furniture import CORAL, INK, LEAF, METAL, SKY, SUN, WHITE, heart_part

FUR = rgb("#e0a25e")
FUR_LIGHT = rgb("#fbeedb")
FUR_DARK = rgb("#8a5a3a")
NOSE = rgb("#f29a9a")
GOLD = rgb("#f5c242")
SILVER = rgb("#d6dee6")
TEDDY = rgb("#c4824e")

GUINEAPIG_FRAME = (72, 64)
HAPPY_FRAMES = 4
TREASURE_FRAME = (48, 56)
FOUND_FRAMES = 4


def sparkle(pen, x, y, size, colour=SUN, alpha=1.0):
    """A four-pointed twinkle."""
    s = size
    points = [(x, y - 2 * s), (x + s * 0.45, y - s * 0.45), (x + 2 * s, y), (x + s * 0.45, y + s * 0.45),
              (x, y + 2 * s), (x - s * 0.45, y + s * 0.45), (x - 2 * s, y), (x - s * 0.45, y - s * 0.45)]
    if alpha >= 1.0:
        pen.part(lambda c: polygon(c, points), colour, shade=False)
        return
    ctx = pen.ctx
    ctx.push_group()
    pen.part(lambda c: polygon(c, points), colour, shade=False)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(alpha)


# ---- the guinea pig --------------------------------------------------------------------------

def guinea_pig(pen, ctx, cx, bottom, squash=1.0, lift=0.0, mood="curious", paw_up=False):
    """A round guinea pig sitting on the floor point (cx, bottom), facing right and looking at the
    viewer; squash < 1 crouches, lift raises it off its shadow (a hop)."""
    body_ry = 13.0 * squash
    body_rx = 22.0 / math.sqrt(squash)
    by = bottom - lift - body_ry - 2
    # feet
    for fx in (cx - 12, cx + 8):
        pen.part(lambda c, x=fx: ellipse(c, x, by + body_ry - 1, 4.5, 3), NOSE)
    # body: ginger with a cream saddle and a dark patch on the rump
    pen.part(lambda c: ellipse(c, cx - 2, by, body_rx, body_ry), FUR,
             highlight=lambda c: ellipse(c, cx - 8, by - body_ry * 0.45, body_rx * 0.45, body_ry * 0.3))
    pen.part(lambda c: ellipse(c, cx - 4, by + 2, body_rx * 0.55, body_ry * 0.7), FUR_LIGHT, outline=False)
    pen.part(lambda c: ellipse(c, cx - body_rx + 8, by - 2, 7, body_ry * 0.7), FUR_DARK, outline=False)
    # head, ahead of the body
    hx, hy = cx + 14, by - 5 * squash
    pen.part(lambda c: ellipse(c, hx + 8, hy - 9, 3.2, 2.6, 0.5), darker(FUR, 0.15))  # the far ear
    pen.part(lambda c: ellipse(c, hx, hy, 12, 10.5), FUR,
             highlight=lambda c: ellipse(c, hx - 4, hy - 5, 5, 3))
    pen.part(lambda c: ellipse(c, hx + 4, hy + 3, 6.5, 5), FUR_LIGHT, outline=False)  # the muzzle
    pen.part(lambda c: ellipse(c, hx - 7, hy - 8, 4, 3, -0.6), darker(FUR, 0.15))  # the near ear, drooping
    pen.blob(hx - 7, hy - 8, 2, 1.3, NOSE)
    if paw_up:
        pen.part(lambda c: ellipse(c, hx + 6, hy + 11, 3.5, 3), NOSE)
    # face
    if mood == "happy":
        pen.curve((hx - 3, hy - 2), (hx, hy - 5), (hx + 3, hy - 2), INK, 1.8)
        pen.curve((hx + 6, hy - 2), (hx + 8.5, hy - 5), (hx + 11, hy - 2), INK, 1.8)
        pen.curve((hx + 2, hy + 4), (hx + 5, hy + 8), (hx + 8, hy + 4), PALETTE["mouth"], 1.6)
        pen.blob(hx - 3, hy + 3, 2.6, 1.6, PALETTE["cheek"], 0.8)
    else:
        for ex in (hx, hx + 8.5):
            pen.dot(ex, hy - 2, 2.4, PALETTE["eye"])
            pen.dot(ex - 0.8, hy - 2.9, 0.9, WHITE)
        pen.line([(hx + 3, hy + 5), (hx + 5, hy + 6.2), (hx + 7, hy + 5)], PALETTE["mouth"], 1.2)
    pen.dot(hx + 5, hy + 2.5, 1.7, darker(NOSE, 0.3))
    for dy in (-1.5, 1.5):
        pen.line([(hx + 9, hy + 3 + dy), (hx + 16, hy + 2 + dy * 2)], INK, 0.8, 0.7)
        pen.line([(hx, hy + 3 + dy), (hx - 6, hy + 2 + dy * 2)], INK, 0.8, 0.7)


def draw_guineapig(pen, ctx, w, h):
    # Peeking: crouched, head up, one paw raised, big eyes on the room.
    soft_shadow(ctx, w / 2, h - 4, 22, 4, 0.3)
    guinea_pig(pen, ctx, w / 2 - 4, h - 3, squash=0.95, paw_up=True)


def draw_guineapig_happy(pen, ctx, w, h, frame):
    """The hop of a found guinea pig: crouch, up with sparkles, at the top with a heart, landed."""
    cx = w / 2 - 4
    lift = (0, 10, 16, 0)[frame]
    shadow = (22, 16, 13, 22)[frame]
    soft_shadow(ctx, w / 2, h - 4, shadow, 4, 0.3)
    squash = (0.8, 1.1, 1.05, 1.0)[frame]
    guinea_pig(pen, ctx, cx, h - 3, squash=squash, lift=lift, mood="happy" if frame else "curious")
    if frame in (1, 2):
        for sx, sy, s in ((8, 14, 3.0), (w - 9, 20, 2.6), (12, 36, 2.0), (w - 12, 6 + frame * 2, 2.2)):
            sparkle(pen, sx, sy, s)
    if frame == 2:
        heart_part(pen, w / 2 + 14, 9, 11)


# ---- the treasures ---------------------------------------------------------------------------

def stethoscope(pen, ctx, cx, cy):
    tubes = (((cx - 12, cy - 10), (cx - 14, cy + 8), (cx, cy + 8)), ((cx + 12, cy - 10), (cx + 14, cy + 8), (cx, cy + 8)),
             ((cx, cy + 8), (cx + 2, cy + 14), (cx + 10, cy + 12)))
    for tube in tubes:
        pen.curve(*tube, INK, 5.4)
    for tube in tubes:
        pen.curve(*tube, GOLD, 3.0)
    for ex in (cx - 12, cx + 12):
        pen.part(lambda c, x=ex: ellipse(c, x, cy - 11, 2.6, 2.6), darker(GOLD, 0.3))
    pen.part(lambda c: ellipse(c, cx + 12, cy + 12, 6, 6), GOLD,
             highlight=lambda c: ellipse(c, cx + 10, cy + 10, 2, 1.5))
    pen.dot(cx + 12, cy + 12, 2.5, darker(GOLD, 0.35))


def teddy(pen, ctx, cx, cy):
    for ex in (cx - 8, cx + 8):
        pen.part(lambda c, x=ex: ellipse(c, x, cy - 13, 4.5, 4.5), TEDDY)
    pen.part(lambda c: ellipse(c, cx, cy + 7, 10, 10), TEDDY)
    for ax in (cx - 10, cx + 10):
        pen.part(lambda c, x=ax: ellipse(c, x, cy + 6, 3.5, 5), TEDDY)
    pen.part(lambda c: ellipse(c, cx, cy - 5, 9, 8), TEDDY, highlight=lambda c: ellipse(c, cx - 3, cy - 8, 3, 2))
    pen.part(lambda c: ellipse(c, cx, cy - 2, 4, 3), FUR_LIGHT, outline=False)
    pen.dot(cx, cy - 3, 1.5, INK)
    for ex in (cx - 3.5, cx + 3.5):
        pen.dot(ex, cy - 7, 1.3, INK)
    pen.part(lambda c: polygon(c, [(cx - 6, cy + 1), (cx, cy + 4), (cx + 6, cy + 1), (cx, cy + 6)]), CORAL)


def lucky_pin(pen, ctx, cx, cy):
    pen.line([(cx - 14, cy + 10), (cx + 10, cy - 6)], METAL, 2.2)
    pen.part(lambda c: ellipse(c, cx + 11, cy - 7, 4, 4), CORAL)
    pen.part(lambda c: ellipse(c, cx - 2, cy + 2, 9, 9), GOLD)
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        pen.part(lambda c, a=a: ellipse(c, cx - 2 + math.cos(a) * 4, cy + 2 + math.sin(a) * 4, 3.2, 3.2), LEAF,
                 shade=False)


def thermometer(pen, ctx, cx, cy):
    pen.part(lambda c: rounded_rect(c, cx - 3.5, cy - 16, 7, 26, 3.5), SILVER,
             highlight=lambda c: rounded_rect(c, cx - 2.5, cy - 14, 2, 18, 1))
    pen.part(lambda c: ellipse(c, cx, cy + 12, 5.5, 5.5), CORAL)
    pen.line([(cx, cy + 8), (cx, cy - 4)], CORAL, 2.2)
    for ty in (-12, -8, -4, 0, 4):
        pen.line([(cx + 1.5, cy + ty), (cx + 3, cy + ty)], INK, 0.8)


def rubber_duck(pen, ctx, cx, cy):
    pen.part(lambda c: polygon(c, [(cx - 14, cy), (cx + 10, cy - 2), (cx + 13, cy + 8), (cx - 2, cy + 13),
                                   (cx - 14, cy + 8)], 0.45), SUN)
    pen.part(lambda c: polygon(c, [(cx - 15, cy - 2), (cx - 9, cy + 2), (cx - 14, cy + 4)], 0.2), SUN)
    pen.part(lambda c: ellipse(c, cx + 4, cy - 7, 7.5, 7), SUN, highlight=lambda c: ellipse(c, cx + 1, cy - 10, 2.5, 2))
    pen.part(lambda c: ellipse(c, cx + 13, cy - 5, 4.5, 2.5), rgb("#f28b3a"))
    pen.dot(cx + 6, cy - 9, 1.5, INK)


def locket(pen, ctx, cx, cy):
    pen.curve((cx - 10, cy - 14), (cx, cy - 22), (cx + 10, cy - 14), GOLD, 1.6)
    pen.line([(cx - 10, cy - 14), (cx - 3, cy - 4)], GOLD, 1.6)
    pen.line([(cx + 10, cy - 14), (cx + 3, cy - 4)], GOLD, 1.6)
    heart_part(pen, cx, cy + 4, 22, GOLD)
    pen.part(lambda c: ellipse(c, cx, cy + 3, 3, 3), CORAL)


def pocket_watch(pen, ctx, cx, cy):
    pen.part(lambda c: ellipse(c, cx, cy - 12, 3.5, 3), GOLD)
    pen.part(lambda c: ellipse(c, cx, cy + 2, 12, 12), GOLD)
    pen.part(lambda c: ellipse(c, cx, cy + 2, 9, 9), WHITE, shade=False)
    pen.line([(cx, cy + 2), (cx, cy - 4)], INK, 1.4)
    pen.line([(cx, cy + 2), (cx + 4.5, cy + 4)], INK, 1.4)
    pen.line([(cx - 12, cy + 14), (cx - 18, cy + 12)], GOLD, 1.4)


def paper_crane(pen, ctx, cx, cy):
    pink = rgb("#f6a6c0")
    pen.part(lambda c: polygon(c, [(cx - 16, cy - 8), (cx, cy + 2), (cx - 2, cy + 10)]), darker(pink, 0.1), shade=False)
    pen.part(lambda c: polygon(c, [(cx - 6, cy + 10), (cx + 4, cy - 14), (cx + 8, cy + 10)]), pink, shade=False)
    pen.part(lambda c: polygon(c, [(cx + 6, cy + 6), (cx + 16, cy - 6), (cx + 19, cy - 4), (cx + 10, cy + 10)]),
             lighter(pink, 0.3), shade=False)
    pen.part(lambda c: polygon(c, [(cx - 12, cy + 12), (cx + 12, cy + 12), (cx, cy + 5)]), darker(pink, 0.2),
             shade=False)


def clover(pen, ctx, cx, cy):
    pen.part(lambda c: polygon(c, [(cx - 9, cy + 6), (cx + 9, cy + 6), (cx + 7, cy + 16), (cx - 7, cy + 16)], 0.2),
             CORAL)
    pen.line([(cx, cy + 6), (cx + 1, cy - 2)], darker(LEAF, 0.3), 2)
    for i in range(4):
        a = i * math.pi / 2 + math.pi / 4
        heart_part(pen, cx + math.cos(a) * 6.5, cy - 6 + math.sin(a) * 6.5, 10, LEAF)


def star_badge(pen, ctx, cx, cy):
    pen.part(lambda c: polygon(c, [(cx - 8, cy + 4), (cx - 11, cy + 18), (cx - 5, cy + 14), (cx - 2, cy + 19),
                                   (cx, cy + 4)]), SKY, shade=False)
    pen.part(lambda c: polygon(c, [(cx + 8, cy + 4), (cx + 11, cy + 18), (cx + 5, cy + 14), (cx + 2, cy + 19),
                                   (cx, cy + 4)]), CORAL, shade=False)
    points = []
    for i in range(10):
        r = 13 if i % 2 == 0 else 6
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + math.cos(a) * r, cy - 2 + math.sin(a) * r))
    pen.part(lambda c: polygon(c, points), GOLD, highlight=lambda c: ellipse(c, cx - 3, cy - 5, 3, 2))


# Treasure number → (file stem, drawing at its centre); the level's "brindleObjects" places them.
TREASURES = {
    1: ("golden_stethoscope", stethoscope),
    2: ("teddy", teddy),
    3: ("lucky_pin", lucky_pin),
    4: ("silver_thermometer", thermometer),
    5: ("rubber_duck", rubber_duck),
    6: ("heart_locket", locket),
    7: ("pocket_watch", pocket_watch),
    8: ("paper_crane", paper_crane),
    9: ("four_leaf_clover", clover),
    10: ("star_badge", star_badge),
}


def draw_treasure(number):
    """A treasure resting on the floor with a small glint that catches the eye."""
    def draw(pen, ctx, w, h):
        soft_shadow(ctx, w / 2, h - 5, 15, 4, 0.3)
        TREASURES[number][1](pen, ctx, w / 2, h - 22)
        sparkle(pen, w - 9, 12, 2.2, WHITE)
        sparkle(pen, w - 9, 12, 1.2, SUN)
    return draw


def draw_treasure_found(number):
    """Picked up: it rises in sparkles and fades; the last frame is empty (the player has it)."""
    def draw(pen, ctx, w, h, frame):
        if frame == FOUND_FRAMES - 1:
            return
        lift = (4, 10, 14)[frame]
        alpha = (1.0, 1.0, 0.45)[frame]
        ctx.push_group()
        TREASURES[number][1](pen, ctx, w / 2, h - 22 - lift)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
        spread = (14, 16, 18)[frame]
        for i in range(5):
            a = -math.pi / 2 + i * 2 * math.pi / 5 + frame * 0.4
            sparkle(pen, w / 2 + math.cos(a) * spread * 0.9, h - 24 - lift + math.sin(a) * spread * 0.8, 2.2 - frame * 0.3)
    return draw


def guinea_pig_pictures():
    """id → (file name, frame size, frame count, drawing(pen, ctx, w, h, frame))."""
    made = {
        "GUINEAPIG": ("guineapig.png", GUINEAPIG_FRAME, 1, lambda pen, ctx, w, h, _f: draw_guineapig(pen, ctx, w, h)),
        "GUINEAPIG_HAPPY": ("guineapig_happy.png", GUINEAPIG_FRAME, HAPPY_FRAMES, draw_guineapig_happy),
    }
    for number, (stem, _draw) in TREASURES.items():
        rest = draw_treasure(number)
        made["TREASURE_%d" % number] = ("treasure_%s.png" % stem, TREASURE_FRAME, 1,
                                        lambda pen, ctx, w, h, _f, d=rest: d(pen, ctx, w, h))
        made["TREASURE_%d_FOUND" % number] = ("treasure_%s_found.png" % stem, TREASURE_FRAME, FOUND_FRAMES,
                                              draw_treasure_found(number))
    return made

