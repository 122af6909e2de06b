"""The ultrasound game's pictures, drawn for make_minigames.py: the machine (its casing with the
beat display's and the readouts' frames, the keys, the power lamp's socket and the probe in its
holder), its screen, the inside of the belly the probe sweeps over (a womb of dark fluid in grainy
tissue, fading to black at the edges), the baby, the glass over the screen, the round window (frames:
searching, heartbeat found), the arrow that points to the baby, the switched-off screen, the flash
of the screen switching on, the beat display (live heartbeat, no heartbeat), the power lamp (frames:
off, on) and the help page's picture.

script/minigames/ultrasound.lua places them: the screen at SCREEN_AT in the casing, the beat display
at BEAT_AT, the readouts' box at READOUT_AT and the lamp at LAMP_AT; the womb picture is centred on
the baby's world, the window, the arrow and the flash on the screen's middle.
"""
import math
import random

import style
from style import OUTLINE, darker, ellipse, lighter, rgb, rounded_rect
from ui import UI

MONITOR_SIZE = (640, 540)
SCREEN_SIZE = (440, 400)
# The belly picture stays within the renderer's largest texture side (1024).
WORLD_SIZE = (1000, 800)
BABY_SIZE = (120, 100)
VIEW_SIZE = 150
VIEW_FRAMES = 2
ARROW_SIZE = (44, 230)
BEAT_SIZE = (140, 100)
LAMP_SIZE = 40
LAMP_FRAMES = 2
# Where the parts sit in the casing (x, y of their top-left corner).
SCREEN_AT = (20, 20)
BEAT_AT = (484, 36)
READOUT_AT = (484, 146)
READOUT_SIZE = (140, 84)
LAMP_AT = (534, 454)
# The probe's middle (x): it hangs in its holder left of the lamp, below the readouts.
PROBE_X = 510
# The window's ring (radius) and the arrow's reach from the window's middle.
RING_RADIUS = 64

CASING = rgb("#dfe7ec")
CASING_TRIM = rgb("#4fb7a8")
PROBE_GREY = rgb("#8e9bb0")
SCREEN_BLACK = rgb("#0c1116")
ECHO = rgb("#e9dcc0")  # the sonogram's warm grey
GLOW_GREEN = rgb("#7cf0b0")
LCD = rgb("#12241f")
HEART_RED = rgb("#f0566a")
ARROW_AMBER = rgb("#f7c548")


def _outlined(ctx, face, width=3.0, rim=0.18):
    """Fills the current path with the face, a darker rim and the outline."""
    path = ctx.copy_path()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(width)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*darker(face, rim))
    ctx.fill()
    ctx.save()
    ctx.translate(*style.LIGHT_SHIFT)
    ctx.new_path()
    ctx.append_path(path)
    ctx.set_source_rgb(*face)
    ctx.fill()
    ctx.restore()


def _lcd(ctx, x, y, width, height):
    """A dark display set into the casing."""
    ctx.new_path()
    rounded_rect(ctx, x - 4, y - 4, width + 8, height + 8, 12)
    ctx.set_source_rgb(*darker(CASING, 0.35))
    ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, x, y, width, height, 9)
    ctx.set_source_rgb(*LCD)
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()


def _heart(ctx, cx, cy, size):
    """A heart shape's path, size across."""
    s = size / 2.0
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.3, cy + s * 0.05, cx - s * 0.9, cy - s * 1.05, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.9, cy - s * 1.05, cx + s * 1.3, cy + s * 0.05, cx, cy + s * 0.9)
    ctx.close_path()


# ---- the machine ----

def monitor(ctx, width, height, frame):
    """The casing: a rounded cart top in the ward's colours with the screen's bezel, the beat
    display's and the readouts' frames, the keys, the lamp's socket and the probe."""
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 10, height - 10, 28)
    _outlined(ctx, CASING)
    # a mint stripe along the bottom
    ctx.new_path()
    rounded_rect(ctx, 14, height - 34, width - 30, 16, 8)
    ctx.set_source_rgb(*CASING_TRIM)
    ctx.fill()
    # the screen's bezel
    sx, sy = SCREEN_AT
    ctx.new_path()
    rounded_rect(ctx, sx - 10, sy - 10, SCREEN_SIZE[0] + 20, SCREEN_SIZE[1] + 20, 18)
    ctx.set_source_rgb(*darker(CASING, 0.5))
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.new_path()
    rounded_rect(ctx, sx, sy, SCREEN_SIZE[0], SCREEN_SIZE[1], 10)
    ctx.set_source_rgb(*SCREEN_BLACK)
    ctx.fill()
    # the displays' frames
    _lcd(ctx, BEAT_AT[0], BEAT_AT[1], BEAT_SIZE[0], BEAT_SIZE[1])
    rx, ry = READOUT_AT
    _lcd(ctx, rx, ry, READOUT_SIZE[0], READOUT_SIZE[1])
    ctx.select_font_face("DejaVu Sans Mono", 0, 1)
    ctx.set_font_size(18)
    ctx.set_source_rgb(*darker(GLOW_GREEN, 0.25))
    for index, letter in enumerate("XY"):
        ctx.move_to(rx + 10, ry + 27 + 36 * index)
        ctx.show_text(letter)
    # the keys under the screen: a row of round knobs and the trackball
    for index, colour in enumerate((UI["sky"], UI["sun"], UI["coral"], CASING_TRIM)):
        ctx.new_path()
        ctx.arc(52 + index * 56, sy + SCREEN_SIZE[1] + 54, 16, 0, 2 * math.pi)
        _outlined(ctx, colour, 2.5)
        ctx.new_path()
        ctx.arc(48 + index * 56, sy + SCREEN_SIZE[1] + 49, 5, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.55)
        ctx.fill()
    ctx.new_path()
    ellipse(ctx, 330, sy + SCREEN_SIZE[1] + 56, 62, 26)
    _outlined(ctx, darker(CASING, 0.12), 2.5)
    ctx.new_path()
    ctx.arc(330, sy + SCREEN_SIZE[1] + 52, 18, 0, 2 * math.pi)
    _outlined(ctx, UI["plum"], 2.5)
    ctx.new_path()
    ctx.arc(324, sy + SCREEN_SIZE[1] + 46, 6, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()
    # the probe in its holder, its cable looping down past the lamp. It hangs low, left of the
    # lamp: the resident's balloons open over the casing's upper right, and a pale probe standing
    # up under one read as the balloon's tail.
    ctx.save()
    ctx.set_source_rgb(*darker(CASING, 0.55))
    ctx.set_line_width(6)
    ctx.new_path()
    ctx.move_to(PROBE_X, 392)
    ctx.curve_to(PROBE_X + 4, 440, PROBE_X + 60, 436, PROBE_X + 64, 404)
    ctx.curve_to(PROBE_X + 68, 372, PROBE_X + 96, 372, PROBE_X + 104, 392)
    ctx.stroke()
    ctx.restore()
    ctx.new_path()
    ctx.move_to(PROBE_X - 12, 308)
    ctx.curve_to(PROBE_X - 12, 350, PROBE_X - 6, 380, PROBE_X, 394)
    ctx.curve_to(PROBE_X + 6, 380, PROBE_X + 12, 350, PROBE_X + 12, 308)
    ctx.close_path()
    _outlined(ctx, PROBE_GREY, 2.5)
    ctx.new_path()
    rounded_rect(ctx, PROBE_X - 16, 296, 32, 16, 6)
    _outlined(ctx, CASING_TRIM, 2.5)
    ctx.new_path()
    rounded_rect(ctx, PROBE_X - 28, 326, 56, 26, 8)
    _outlined(ctx, darker(CASING, 0.2), 2.5)
    # the lamp's socket
    lx, ly = LAMP_AT
    ctx.new_path()
    ctx.arc(lx + LAMP_SIZE / 2.0, ly + LAMP_SIZE / 2.0, LAMP_SIZE / 2.0 + 6, 0, 2 * math.pi)
    _outlined(ctx, darker(CASING, 0.25), 2.5)


def screen(ctx, width, height, frame):
    """The screen: near black, with a faint grid and the scale's ticks along its left and top."""
    ctx.new_path()
    rounded_rect(ctx, 0, 0, width, height, 10)
    ctx.set_source_rgb(*SCREEN_BLACK)
    ctx.fill()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*GLOW_GREEN, 0.07)
    for x in range(40, width, 40):
        ctx.move_to(x + 0.5, 6)
        ctx.line_to(x + 0.5, height - 6)
    for y in range(40, height, 40):
        ctx.move_to(6, y + 0.5)
        ctx.line_to(width - 6, y + 0.5)
    ctx.stroke()
    ctx.set_source_rgba(*GLOW_GREEN, 0.35)
    for y in range(20, height, 20):
        ctx.move_to(6, y + 0.5)
        ctx.line_to(12 if y % 100 else 18, y + 0.5)
    for x in range(20, width, 20):
        ctx.move_to(x + 0.5, 6)
        ctx.line_to(x + 0.5, 12 if x % 100 else 18)
    ctx.stroke()


def _speckle(ctx, rng, cx, cy, rx, ry, count, alpha, size):
    """Grain of the echo: random light flecks in the ellipse, denser towards its middle."""
    for _ in range(count):
        a = rng.random() * 2 * math.pi
        r = math.sqrt(rng.random())
        x = cx + rx * r * math.cos(a)
        y = cy + ry * r * math.sin(a)
        ctx.new_path()
        ellipse(ctx, x, y, size * (0.5 + rng.random()), size * (0.3 + 0.5 * rng.random()), rng.random() * math.pi)
        ctx.set_source_rgba(*ECHO, alpha * (0.4 + 0.6 * rng.random()))
        ctx.fill()


def world(ctx, width, height, frame):
    """The inside of the belly as the probe sees it: grainy tissue fading to black at the edges,
    the bright wall of the womb and its dark fluid in the middle."""
    rng = random.Random(140)
    cx, cy = width / 2.0, height / 2.0
    ctx.set_source_rgb(*SCREEN_BLACK)
    ctx.paint()
    # the tissue: a soft haze with grain, brighter towards the womb
    gradient = style.cairo.RadialGradient(cx, cy, 120, cx, cy, width * 0.55)
    gradient.add_color_stop_rgba(0.0, *ECHO, 0.5)
    gradient.add_color_stop_rgba(0.6, *ECHO, 0.3)
    gradient.add_color_stop_rgba(1.0, *ECHO, 0.0)
    ctx.set_source(gradient)
    ctx.paint()
    _speckle(ctx, rng, cx, cy, width * 0.5, height * 0.5, 14000, 0.3, 3.2)
    # soft bands of muscle round the womb
    for index in range(5):
        ctx.new_path()
        ellipse(ctx, cx + rng.uniform(-20, 20), cy + rng.uniform(-14, 14), 352 + 24 * index, 262 + 18 * index)
        ctx.set_source_rgba(*ECHO, 0.16 - 0.025 * index)
        ctx.set_line_width(10 + 4 * index)
        ctx.stroke()
    # the womb's bright wall
    ctx.new_path()
    ellipse(ctx, cx, cy, 344, 254)
    ctx.set_source_rgba(*ECHO, 0.55)
    ctx.set_line_width(16)
    ctx.stroke()
    # the fluid: dark, with a few floating flecks
    ctx.new_path()
    ellipse(ctx, cx, cy, 336, 246)
    fluid = style.cairo.RadialGradient(cx, cy, 40, cx, cy, 336)
    fluid.add_color_stop_rgb(0.0, *rgb("#1a1e20"))
    fluid.add_color_stop_rgb(0.8, *rgb("#2a2925"))
    fluid.add_color_stop_rgb(1.0, *rgb("#4a463c"))
    ctx.set_source(fluid)
    ctx.fill()
    _speckle(ctx, rng, cx, cy, 316, 228, 1600, 0.22, 2.2)
    # the placenta: a bright crescent up on the womb's wall
    ctx.save()
    ctx.new_path()
    ellipse(ctx, cx + 110, cy - 216, 156, 42, -0.18)
    ctx.clip()
    ctx.set_source_rgba(*ECHO, 0.35)
    ctx.paint()
    _speckle(ctx, rng, cx + 110, cy - 216, 156, 42, 900, 0.45, 2.6)
    ctx.restore()
    # fade to black at the picture's edges, so no seam shows where it ends
    edge = style.cairo.LinearGradient(0, 0, width, 0)
    for stop, alpha in ((0.0, 1.0), (0.08, 0.0), (0.92, 0.0), (1.0, 1.0)):
        edge.add_color_stop_rgba(stop, *SCREEN_BLACK, alpha)
    ctx.set_source(edge)
    ctx.paint()
    edge = style.cairo.LinearGradient(0, 0, 0, height)
    for stop, alpha in ((0.0, 1.0), (0.1, 0.0), (0.9, 0.0), (1.0, 1.0)):
        edge.add_color_stop_rgba(stop, *SCREEN_BLACK, alpha)
    ctx.set_source(edge)
    ctx.paint()


def baby(ctx, width, height, frame):
    """The baby curled on its side, glowing in the echo's grey; its heart at the picture's middle."""
    cx, cy = width / 2.0, height / 2.0
    halo = style.cairo.RadialGradient(cx, cy, 10, cx, cy, width / 2.0)
    halo.add_color_stop_rgba(0.0, *ECHO, 0.25)
    halo.add_color_stop_rgba(1.0, *ECHO, 0.0)
    ctx.set_source(halo)
    ctx.paint()

    def shape(draw, alpha):
        ctx.new_path()
        draw()
        ctx.set_source_rgba(*ECHO, alpha)
        ctx.fill_preserve()
        ctx.set_source_rgba(*lighter(ECHO, 0.4), min(1.0, alpha + 0.2))
        ctx.set_line_width(2)
        ctx.stroke()

    # the curled back and bottom
    shape(lambda: ellipse(ctx, cx + 8, cy + 8, 34, 26, 0.35), 0.75)
    # the legs tucked up
    shape(lambda: ellipse(ctx, cx + 28, cy + 24, 20, 10, -0.5), 0.8)
    shape(lambda: ellipse(ctx, cx + 8, cy + 30, 16, 8, 0.15), 0.8)
    # the big head
    shape(lambda: ellipse(ctx, cx - 28, cy - 14, 28, 25), 0.85)
    # a little arm up by the face
    shape(lambda: ellipse(ctx, cx - 12, cy + 6, 14, 6, -0.9), 0.85)
    # the face: a nose bump and a closed eye
    ctx.new_path()
    ctx.arc(cx - 54, cy - 8, 5, 0, 2 * math.pi)
    ctx.set_source_rgba(*ECHO, 0.85)
    ctx.fill()
    ctx.new_path()
    ctx.arc(cx - 38, cy - 18, 5, 0.2, math.pi - 0.2)
    ctx.set_source_rgba(*SCREEN_BLACK, 0.7)
    ctx.set_line_width(2)
    ctx.stroke()
    # the heart, beating at the middle
    _heart(ctx, cx + 2, cy + 2, 14)
    ctx.set_source_rgba(*rgb("#ffffff"), 0.9)
    ctx.fill()


def glass(ctx, width, height, frame):
    """The screen's glass: darker corners and a faint reflection across the top left."""
    vignette = style.cairo.RadialGradient(width / 2.0, height / 2.0, height * 0.42, width / 2.0, height / 2.0,
                                          width * 0.72)
    vignette.add_color_stop_rgba(0.0, 0, 0, 0, 0.0)
    vignette.add_color_stop_rgba(1.0, 0, 0, 0, 0.55)
    ctx.new_path()
    rounded_rect(ctx, 0, 0, width, height, 10)
    ctx.set_source(vignette)
    ctx.fill()
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(width * 0.42, 0)
    ctx.line_to(0, height * 0.36)
    ctx.close_path()
    shine = style.cairo.LinearGradient(0, 0, width * 0.2, height * 0.2)
    shine.add_color_stop_rgba(0.0, 1, 1, 1, 0.12)
    shine.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    ctx.set_source(shine)
    ctx.fill()


def view(ctx, width, height, frame):
    """The round window the probe looks through: a pale ring with ticks while searching, a green
    glowing ring with a heart mark once the heartbeat is found."""
    cx, cy = width / 2.0, height / 2.0
    found = frame == 1
    colour = GLOW_GREEN if found else rgb("#dfe9ee")
    if found:
        glow = style.cairo.RadialGradient(cx, cy, RING_RADIUS - 12, cx, cy, RING_RADIUS + 10)
        glow.add_color_stop_rgba(0.0, *GLOW_GREEN, 0.0)
        glow.add_color_stop_rgba(0.55, *GLOW_GREEN, 0.45)
        glow.add_color_stop_rgba(1.0, *GLOW_GREEN, 0.0)
        ctx.set_source(glow)
        ctx.paint()
    ctx.new_path()
    ctx.arc(cx, cy, RING_RADIUS, 0, 2 * math.pi)
    ctx.set_source_rgba(*colour, 0.95 if found else 0.75)
    ctx.set_line_width(4 if found else 2.5)
    ctx.stroke()
    ctx.set_line_width(3)
    for k in range(4):
        a = k * math.pi / 2
        ctx.move_to(cx + (RING_RADIUS - 10) * math.cos(a), cy + (RING_RADIUS - 10) * math.sin(a))
        ctx.line_to(cx + (RING_RADIUS + 6) * math.cos(a), cy + (RING_RADIUS + 6) * math.sin(a))
    ctx.stroke()
    # the cross hair's small centre
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(*colour, 0.6)
    for dx, dy in ((1, 0), (0, 1)):
        ctx.move_to(cx - 8 * dx, cy - 8 * dy)
        ctx.line_to(cx + 8 * dx, cy + 8 * dy)
    ctx.stroke()
    if found:
        _heart(ctx, cx + RING_RADIUS * 0.72, cy - RING_RADIUS * 0.72, 18)
        ctx.set_source_rgb(*HEART_RED)
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(1.5)
        ctx.stroke()


def arrow(ctx, width, height, frame):
    """The pointer to the baby: an amber arrowhead at the top of a tall clear picture, so that,
    turned about the picture's middle, it points out from just beyond the window's ring."""
    cx = width / 2.0
    ctx.new_path()
    ctx.move_to(cx, 3)
    ctx.line_to(cx + 19, 28)
    ctx.line_to(cx + 7, 27)
    ctx.line_to(cx + 7, 40)
    ctx.line_to(cx - 7, 40)
    ctx.line_to(cx - 7, 27)
    ctx.line_to(cx - 19, 28)
    ctx.close_path()
    ctx.set_line_join(1)
    _outlined(ctx, ARROW_AMBER, 2.5, rim=0.2)


def switched_off(ctx, width, height, frame):
    """The screen switched off: dark grey glass with a soft reflection."""
    ctx.new_path()
    rounded_rect(ctx, 0, 0, width, height, 10)
    face = style.cairo.LinearGradient(0, 0, width, height)
    face.add_color_stop_rgb(0.0, *rgb("#3a464c"))
    face.add_color_stop_rgb(1.0, *rgb("#1c2428"))
    ctx.set_source(face)
    ctx.fill()
    ctx.new_path()
    ctx.move_to(width * 0.12, 0)
    ctx.line_to(width * 0.5, 0)
    ctx.line_to(width * 0.18, height)
    ctx.line_to(0, height)
    ctx.line_to(0, height * 0.4)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.06)
    ctx.fill()


def flash(ctx, width, height, frame):
    """The screen switching on: a bright band across the middle in a pale glow."""
    cx, cy = width / 2.0, height / 2.0
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(width / 2.0, height / 2.0)
    glow = style.cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    glow.add_color_stop_rgba(0.0, 1, 1, 1, 0.95)
    glow.add_color_stop_rgba(0.5, *lighter(GLOW_GREEN, 0.6), 0.55)
    glow.add_color_stop_rgba(1.0, *GLOW_GREEN, 0.0)
    ctx.set_source(glow)
    ctx.paint()
    ctx.restore()
    band = style.cairo.LinearGradient(0, cy - 18, 0, cy + 18)
    band.add_color_stop_rgba(0.0, 1, 1, 1, 0.0)
    band.add_color_stop_rgba(0.5, 1, 1, 1, 1.0)
    band.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    ctx.rectangle(0, cy - 18, width, 36)
    ctx.set_source(band)
    ctx.fill()


def _trace(ctx, width, height, live):
    """The beat display's line: heartbeats as sharp peaks, or flat with a little noise."""
    base = height * 0.62
    ctx.new_path()
    ctx.move_to(8, base)
    x = 8.0
    rng = random.Random(7)
    while x < width - 8:
        if live and int(x) % 44 in range(20, 24):
            ctx.line_to(x + 3, base - 4)
            ctx.line_to(x + 6, base + 6)
            ctx.line_to(x + 10, base - 40)
            ctx.line_to(x + 14, base + 12)
            ctx.line_to(x + 18, base)
            x += 20
        else:
            x += 4
            ctx.line_to(x, base + (rng.uniform(-1.5, 1.5) if not live else 0))
    ctx.set_line_join(1)
    if live:
        ctx.set_source_rgba(*GLOW_GREEN, 0.35)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*(GLOW_GREEN if live else rgb("#6f8a80")), 1.0)
    ctx.set_line_width(2.2)
    ctx.stroke()


def beat(live):
    """The beat display: a live heartbeat with a red heart, or a flat line with a grey one."""
    def draw(ctx, width, height, frame):
        ctx.new_path()
        rounded_rect(ctx, 0, 0, width, height, 9)
        ctx.set_source_rgb(*LCD)
        ctx.fill()
        ctx.set_line_width(1)
        ctx.set_source_rgba(*GLOW_GREEN, 0.08)
        for y in range(12, height, 12):
            ctx.move_to(4, y + 0.5)
            ctx.line_to(width - 4, y + 0.5)
        ctx.stroke()
        _trace(ctx, width, height, live)
        _heart(ctx, width - 22, 20, 20)
        if live:
            ctx.set_source_rgb(*HEART_RED)
            ctx.fill_preserve()
            ctx.set_source_rgb(*lighter(HEART_RED, 0.5))
        else:
            ctx.set_source_rgba(*rgb("#6f8a80"), 0.0)
            ctx.fill_preserve()
            ctx.set_source_rgb(*rgb("#6f8a80"))
        ctx.set_line_width(1.5)
        ctx.stroke()
    return draw


def lamp(ctx, width, height, frame):
    """The power lamp: dark when off, a green glow when on."""
    cx, cy = width / 2.0, height / 2.0
    on = frame == 1
    if on:
        glow = style.cairo.RadialGradient(cx, cy, 6, cx, cy, width / 2.0)
        glow.add_color_stop_rgba(0.0, *GLOW_GREEN, 0.8)
        glow.add_color_stop_rgba(1.0, *GLOW_GREEN, 0.0)
        ctx.set_source(glow)
        ctx.paint()
    ctx.new_path()
    ctx.arc(cx, cy, 12, 0, 2 * math.pi)
    _outlined(ctx, lighter(GLOW_GREEN, 0.3) if on else rgb("#3d5a4e"), 2.0)
    ctx.new_path()
    ctx.arc(cx - 4, cy - 4, 4, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.7 if on else 0.25)
    ctx.fill()


def help_picture(ctx, width, height, frame):
    """The help page: the screen with the baby in the window and its heartbeat on the display, the
    arrow pointing off the screen, and the mouse sweeping the probe."""
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
    ctx.set_source_rgb(*UI["paper"])
    ctx.fill_preserve()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # the screen with a piece of the womb and the baby in the window
    sx, sy, sw, sh = 34, 28, 290, 248
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, sx - 8, sy - 8, sw + 16, sh + 16, 16)
    _outlined(ctx, CASING, 2.5)
    ctx.new_path()
    rounded_rect(ctx, sx, sy, sw, sh, 10)
    ctx.clip()
    ctx.translate(sx + sw / 2.0 - WORLD_SIZE[0] / 2.0 * 0.6, sy + sh / 2.0 - WORLD_SIZE[1] / 2.0 * 0.6)
    ctx.scale(0.6, 0.6)
    world(ctx, WORLD_SIZE[0], WORLD_SIZE[1], 0)
    ctx.restore()
    ctx.save()
    ctx.translate(sx + sw / 2.0 - BABY_SIZE[0] / 2.0, sy + sh / 2.0 - BABY_SIZE[1] / 2.0)
    baby(ctx, BABY_SIZE[0], BABY_SIZE[1], 0)
    ctx.restore()
    ctx.save()
    ctx.translate(sx + sw / 2.0 - VIEW_SIZE / 2.0, sy + sh / 2.0 - VIEW_SIZE / 2.0)
    view(ctx, VIEW_SIZE, VIEW_SIZE, 1)
    ctx.restore()
    # the live heartbeat
    ctx.save()
    ctx.translate(356, 28)
    beat(True)(ctx, BEAT_SIZE[0] + 20, BEAT_SIZE[1] - 10, 0)
    ctx.restore()
    # a smaller screen with the arrow pointing off to the right
    ctx.save()
    ctx.translate(356, 146)
    ctx.new_path()
    rounded_rect(ctx, 0, 0, 160, 124, 10)
    ctx.set_source_rgb(*SCREEN_BLACK)
    ctx.fill()
    ctx.translate(80, 62)
    ctx.scale(0.5, 0.5)
    ctx.translate(-VIEW_SIZE / 2.0, -VIEW_SIZE / 2.0)
    view(ctx, VIEW_SIZE, VIEW_SIZE, 0)
    ctx.restore()
    ctx.save()
    ctx.translate(436, 208)
    ctx.rotate(math.pi / 2)
    ctx.scale(0.6, 0.6)
    ctx.translate(-ARROW_SIZE[0] / 2.0, -ARROW_SIZE[1] / 2.0)
    arrow(ctx, ARROW_SIZE[0], ARROW_SIZE[1], 0)
    ctx.restore()
    # the mouse, with arrows round it: moving it sweeps the probe
    mx, my = 566, 210
    ctx.new_path()
    rounded_rect(ctx, mx - 22, my - 34, 44, 62, 20)
    _outlined(ctx, UI["paper"], 2.5)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2)
    ctx.move_to(mx, my - 34)
    ctx.line_to(mx, my - 12)
    ctx.stroke()
    for angle in (0, math.pi / 2, math.pi, 3 * math.pi / 2):
        ctx.save()
        ctx.translate(mx, my - 4)
        ctx.rotate(angle)
        ctx.new_path()
        ctx.move_to(46, 0)
        ctx.line_to(36, -8)
        ctx.line_to(36, 8)
        ctx.close_path()
        ctx.set_source_rgb(*UI["coral"])
        ctx.fill()
        ctx.restore()
