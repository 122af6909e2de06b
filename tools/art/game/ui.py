"""The game's interface kit: panels, cards, buttons, balloons and badges in one look, so that every
dialog, the heads-up display and the shop belong together. Shapes are soft rounded forms with the
characters' dark-brown outline, a warm cream face and a mint-and-coral accent; buttons keep their
four state frames one above the other (normal, over, pressed, disabled), as the button widget reads
them.

    from ui import panel, button_frames, balloon, badge, save
"""
import math
import os

import style
from style import OUTLINE, darker, lighter, rgb, rounded_rect

UI = {
    "cream": rgb("#fff6e4"),
    "paper": rgb("#fffdf7"),
    "band": rgb("#4fb7a8"),  # panel headings: the ward's mint
    "band_dark": rgb("#2f8a7e"),
    "coral": rgb("#f27b6b"),  # the call to action
    "coral_deep": rgb("#d9594b"),  # small buttons whose caption is plain white lettering
    "sun": rgb("#f7c548"),  # rewards, stars, money
    "sky": rgb("#7fc4ea"),
    "plum": rgb("#8e5a8e"),
    "grey": rgb("#b9b2a8"),
    "ink": rgb("#4a2f2c"),  # text drawn into pictures: the outline colour
    "shade": rgb("#2e1c2a"),
}

BUTTON_STATES = ("normal", "over", "pressed", "disabled")


def _drop_shadow(ctx, x, y, width, height, radius, depth=4, alpha=0.25):
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, x + depth * 0.5, y + depth, width, height, radius)
    ctx.set_source_rgba(*UI["shade"], alpha)
    ctx.fill()
    ctx.restore()


def _body(ctx, x, y, width, height, radius, face, outline_width=3.0):
    """A rounded body: outline, a darker rim at the bottom right and a lit face."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, x, y, width, height, radius)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(outline_width)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(face, 0.18))
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, x + 1, y + 1, width - 4, height - 5, max(radius - 2, 1))
    ctx.set_source_rgb(*face)
    ctx.fill()
    ctx.restore()


def _gloss(ctx, x, y, width, height, radius, alpha=0.45):
    """The soft light across a shape's upper half."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, x + 4, y + 3, width - 10, height * 0.42, max(radius - 3, 1))
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()
    ctx.restore()


def panel(width, height, band_height=48, face="cream", band="band"):
    """A dialog's backing: a cream card with a coloured heading band and a drop shadow. The
    picture is the dialog's size; put the heading text on the band."""
    surface, ctx = style.new_sheet(width, height)
    inner_w, inner_h = width - 8, height - 8
    _drop_shadow(ctx, 2, 2, inner_w, inner_h, 22, depth=5)
    _body(ctx, 2, 2, inner_w, inner_h, 22, UI[face])
    if band_height > 0:
        ctx.save()
        ctx.new_path()
        rounded_rect(ctx, 2, 2, inner_w, inner_h, 22)
        ctx.clip()
        ctx.new_path()
        ctx.rectangle(0, 0, width, band_height)
        ctx.set_source_rgb(*UI[band])
        ctx.fill()
        ctx.new_path()
        ctx.rectangle(0, band_height - 3, width, 3)
        ctx.set_source_rgb(*darker(UI[band], 0.3))
        ctx.fill()
        ctx.new_path()
        ctx.rectangle(0, 4, width, band_height * 0.35)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill()
        ctx.restore()
        ctx.save()
        ctx.new_path()
        rounded_rect(ctx, 2, 2, inner_w, inner_h, 22)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3.0)
        ctx.stroke()
        ctx.restore()
    return surface


def button_frames(width, height, colour="coral", radius=None):
    """A button's four state frames stacked vertically, each width x height."""
    radius = height / 2 if radius is None else radius
    surface, ctx = style.new_sheet(width, height * 4)
    base = UI[colour]
    faces = (base, lighter(base, 0.18), darker(base, 0.15), UI["grey"])
    for row, face in enumerate(faces):
        top = row * height
        pressed = row == 2
        drop = 0 if pressed else 3
        _drop_shadow(ctx, 2, top + 1, width - 6, height - 6, radius, depth=drop + 1)
        _body(ctx, 2, top + 2 + (2 if pressed else 0), width - 6, height - 7, radius, face)
        if row != 3:
            _gloss(ctx, 2, top + 2 + (2 if pressed else 0), width - 6, height - 7, radius)
    return surface


def round_button_frames(size, glyph, colour="band"):
    """A round button with a white glyph ("close", "menu", "play", "pause", "back", "help") in its
    four state frames stacked vertically."""
    surface, ctx = style.new_sheet(size, size * 4)
    base = UI[colour]
    faces = (base, lighter(base, 0.18), darker(base, 0.15), UI["grey"])
    for row, face in enumerate(faces):
        top = row * size + (2 if row == 2 else 0)
        r = size / 2 - 4
        cx, cy = size / 2, top + size / 2 - 1
        ctx.save()
        ctx.new_path()
        ctx.arc(cx + 1, cy + 3, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*UI["shade"], 0.25)
        ctx.fill()
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*darker(face, 0.18))
        ctx.fill()
        ctx.new_path()
        ctx.arc(cx - 1, cy - 1, r - 2, 0, 2 * math.pi)
        ctx.set_source_rgb(*face)
        ctx.fill()
        ctx.restore()
        _draw_glyph(ctx, glyph, cx, cy, r * 0.55)
    return surface


def _draw_glyph(ctx, glyph, cx, cy, s):
    ctx.save()
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(max(2.5, s * 0.32))
    ctx.set_line_cap(1)  # round
    ctx.set_line_join(1)
    ctx.new_path()
    if glyph == "close":
        ctx.move_to(cx - s * 0.7, cy - s * 0.7)
        ctx.line_to(cx + s * 0.7, cy + s * 0.7)
        ctx.move_to(cx + s * 0.7, cy - s * 0.7)
        ctx.line_to(cx - s * 0.7, cy + s * 0.7)
        ctx.stroke()
    elif glyph == "menu":
        for dy in (-0.6, 0, 0.6):
            ctx.move_to(cx - s * 0.75, cy + dy * s)
            ctx.line_to(cx + s * 0.75, cy + dy * s)
        ctx.stroke()
    elif glyph == "play":
        ctx.move_to(cx - s * 0.45, cy - s * 0.75)
        ctx.line_to(cx + s * 0.75, cy)
        ctx.line_to(cx - s * 0.45, cy + s * 0.75)
        ctx.close_path()
        ctx.fill()
    elif glyph == "pause":
        ctx.move_to(cx - s * 0.35, cy - s * 0.7)
        ctx.line_to(cx - s * 0.35, cy + s * 0.7)
        ctx.move_to(cx + s * 0.35, cy - s * 0.7)
        ctx.line_to(cx + s * 0.35, cy + s * 0.7)
        ctx.stroke()
    elif glyph == "back":
        ctx.move_to(cx + s * 0.4, cy - s * 0.75)
        ctx.line_to(cx - s * 0.4, cy)
        ctx.line_to(cx + s * 0.4, cy + s * 0.75)
        ctx.stroke()
    elif glyph == "help":
        ctx.arc(cx, cy - s * 0.3, s * 0.42, math.pi, 2.3 * math.pi)
        ctx.line_to(cx, cy + s * 0.25)
        ctx.stroke()
        ctx.new_path()
        ctx.arc(cx, cy + s * 0.75, s * 0.16, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()


def balloon(width, height, tail="bottom", face="paper"):
    """A speech balloon: a rounded paper body with a tail at the bottom centre ("bottom"), at the
    top ("top") or none (None). The tail takes 18 pixels of the height."""
    surface, ctx = style.new_sheet(width, height)
    tail_h = 18 if tail else 0
    body_top = tail_h if tail == "top" else 2
    body_h = height - tail_h - 6
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 3, body_top, width - 8, body_h, 18)
    if tail == "bottom":
        mid = width / 2
        ctx.move_to(mid - 14, body_top + body_h - 2)
        ctx.line_to(mid - 4, height - 3)
        ctx.line_to(mid + 10, body_top + body_h - 2)
        ctx.close_path()
    elif tail == "top":
        mid = width / 2
        ctx.move_to(mid - 14, body_top + 2)
        ctx.line_to(mid - 4, 3)
        ctx.line_to(mid + 10, body_top + 2)
        ctx.close_path()
    ctx.set_fill_rule(0)  # winding: body and tail are one shape
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.set_line_join(1)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*UI[face])
    ctx.fill()
    ctx.restore()
    return surface


def badge(size, colour="sun"):
    """A round medal-like badge for numbers, stars and counters."""
    surface, ctx = style.new_sheet(size, size)
    r = size / 2 - 3
    ctx.new_path()
    ctx.arc(size / 2, size / 2, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(UI[colour], 0.15))
    ctx.fill()
    ctx.new_path()
    ctx.arc(size / 2 - 1, size / 2 - 1, r - 2.5, 0, 2 * math.pi)
    ctx.set_source_rgb(*UI[colour])
    ctx.fill()
    _gloss(ctx, size * 0.15, size * 0.1, size * 0.7, size * 0.6, size * 0.3, alpha=0.35)
    return surface


def star(ctx, cx, cy, outer, inner=None, colour="sun"):
    """A five-pointed outlined star drawn onto ctx."""
    inner = outer * 0.48 if inner is None else inner
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    style.Pen(ctx).part(lambda c: style.polygon(c, points, smooth=0.18), UI[colour])


def save(surface, data_folder, relative_path):
    """Writes the picture into the data folder and returns its path relative to the data folder."""
    path = os.path.join(data_folder, relative_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)
    return relative_path
