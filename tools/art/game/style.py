"""The look every game picture shares: one warm palette, soft dark-brown outlines, two-tone cel
shading lit from the upper left, and soft ground shadows. The drawing scripts beside this file
build their shapes as path functions and hand them to a Pen, so that outline and shading stay the
same everywhere.
"""
import math

try:
    import cairo
except ImportError:  # the name and size tables work without it; drawing does not
    cairo = None


def rgb(text):
    """'#rrggbb' as a tuple of three floats in 0 … 1."""
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def darker(colour, amount=0.22):
    # Shade toward a warm plum rather than black, so shadows stay friendly.
    return mix(colour, (0.30, 0.16, 0.24), amount)


def lighter(colour, amount=0.35):
    return mix(colour, (1.0, 0.98, 0.92), amount)


OUTLINE = rgb("#4a2f2c")
# Half the outline's stroke: the fill covers the inner half.
OUTLINE_WIDTH = 1.5
# Where the lit face of a shape is moved to uncover its shaded rim (light from the upper left).
LIGHT_SHIFT = (-2.2, -2.0)

PALETTE = {
    # skin tones
    "skin_light": rgb("#fbd3b5"),
    "skin_peach": rgb("#f1b98f"),
    "skin_tan": rgb("#d8935f"),
    "skin_brown": rgb("#a8683f"),
    "skin_deep": rgb("#7a4a2e"),
    # hair
    "hair_auburn": rgb("#b4502e"),
    "hair_brown": rgb("#6e4028"),
    "hair_black": rgb("#34283a"),
    "hair_blond": rgb("#f2c25a"),
    "hair_dark": rgb("#4a2e24"),
    # staff clothes
    "scrubs_rose": rgb("#f07c98"),
    "scrubs_teal": rgb("#3fb2a6"),
    "coat_white": rgb("#f7f4ee"),
    "stethoscope": rgb("#5a6a8c"),
    # the ward's gown and slippers
    "gown": rgb("#9fd0ec"),
    "gown_dot": rgb("#e9f6fc"),
    "slipper": rgb("#c9d7e3"),
    # everyday clothes
    "sweater_green": rgb("#7cb65a"),
    "trousers_brown": rgb("#8a6a52"),
    "cardigan_mustard": rgb("#e8b23c"),
    "trousers_plum": rgb("#8e5a8e"),
    "tshirt_orange": rgb("#f39a3a"),
    "shorts_blue": rgb("#4f86c8"),
    "dress_yellow": rgb("#f6d24e"),
    "dress_trim": rgb("#ef7f6a"),
    "shoe_dark": rgb("#5a4036"),
    "shoe_white": rgb("#f2efe8"),
    "shoe_red": rgb("#d9504a"),
    "shoe_blue": rgb("#3d5e9e"),
    # faces
    "eye": rgb("#3a2630"),
    "mouth": rgb("#8a3a3a"),
    "tongue": rgb("#e8787a"),
    "cheek": rgb("#f48a8a"),
    "sick_green": rgb("#9cc26a"),
    "sweat": rgb("#9ad8f4"),
    "drool": rgb("#bfe8f6"),
    "heart": rgb("#e8485e"),
    "white": (1.0, 1.0, 1.0),
    "shadow": rgb("#2e1c2a"),
}


class Pen:
    """Draws outlined, cel-shaded shapes on a cairo context."""

    def __init__(self, ctx):
        self.ctx = ctx

    def part(self, build, colour, shade=True, outline=True, shift=LIGHT_SHIFT, highlight=None):
        """Fills the shape that build(ctx) adds to the path: outline behind, the shaded colour, then
        the lit colour moved toward the light so that a darker rim stays on the far side.
        highlight is an optional build function of a small lit spot drawn inside the shape."""
        ctx = self.ctx
        ctx.save()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        ctx.new_path()
        build(ctx)
        if outline:
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(2 * OUTLINE_WIDTH)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.stroke_preserve()
        if shade:
            ctx.set_source_rgb(*darker(colour))
            ctx.fill_preserve()
            ctx.clip()
            ctx.new_path()
            ctx.translate(*shift)
            build(ctx)
            ctx.set_source_rgb(*colour)
            ctx.fill()
            ctx.translate(-shift[0], -shift[1])
            if highlight:
                ctx.new_path()
                highlight(ctx)
                ctx.set_source_rgba(*lighter(colour, 0.55), 0.8)
                ctx.fill()
        else:
            ctx.set_source_rgb(*colour)
            ctx.fill()
        ctx.restore()

    def line(self, points, colour=OUTLINE, width=1.6, alpha=1.0):
        """An open stroke through the points, round at the ends (eyebrows, mouths, seams)."""
        ctx = self.ctx
        ctx.save()
        ctx.new_path()
        ctx.move_to(*points[0])
        for point in points[1:]:
            ctx.line_to(*point)
        ctx.set_source_rgba(*colour, alpha)
        ctx.set_line_width(width)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
        ctx.restore()

    def curve(self, start, control, end, colour=OUTLINE, width=1.6, alpha=1.0):
        """A quadratic curve from start to end bent toward control."""
        ctx = self.ctx
        ctx.save()
        ctx.new_path()
        ctx.move_to(*start)
        c1 = (start[0] + 2 / 3 * (control[0] - start[0]), start[1] + 2 / 3 * (control[1] - start[1]))
        c2 = (end[0] + 2 / 3 * (control[0] - end[0]), end[1] + 2 / 3 * (control[1] - end[1]))
        ctx.curve_to(*c1, *c2, *end)
        ctx.set_source_rgba(*colour, alpha)
        ctx.set_line_width(width)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        ctx.restore()

    def dot(self, x, y, radius, colour, alpha=1.0):
        ctx = self.ctx
        ctx.save()
        ctx.new_path()
        ctx.arc(x, y, radius, 0, 2 * math.pi)
        ctx.set_source_rgba(*colour, alpha)
        ctx.fill()
        ctx.restore()

    def blob(self, x, y, rx, ry, colour, alpha=1.0):
        """A plain filled ellipse without outline (blush, highlights)."""
        ctx = self.ctx
        ctx.save()
        ctx.new_path()
        ellipse(ctx, x, y, rx, ry)
        ctx.set_source_rgba(*colour, alpha)
        ctx.fill()
        ctx.restore()


def ellipse(ctx, x, y, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def capsule(ctx, a, b, ra, rb=None):
    """A limb from point a (radius ra) to point b (radius rb): two round ends joined by tangents."""
    rb = ra if rb is None else rb
    angle = math.atan2(b[1] - a[1], b[0] - a[0])
    ctx.new_sub_path()
    ctx.arc(b[0], b[1], rb, angle - math.pi / 2, angle + math.pi / 2)
    ctx.arc(a[0], a[1], ra, angle + math.pi / 2, angle + 3 * math.pi / 2)
    ctx.close_path()


def rounded_rect(ctx, x, y, width, height, radius):
    radius = min(radius, width / 2, height / 2)
    ctx.new_sub_path()
    ctx.arc(x + width - radius, y + radius, radius, -math.pi / 2, 0)
    ctx.arc(x + width - radius, y + height - radius, radius, 0, math.pi / 2)
    ctx.arc(x + radius, y + height - radius, radius, math.pi / 2, math.pi)
    ctx.arc(x + radius, y + radius, radius, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def polygon(ctx, points, smooth=0.0):
    """A closed shape through the points; smooth > 0 rounds its corners by that share of each side."""
    ctx.new_sub_path()
    if smooth <= 0:
        ctx.move_to(*points[0])
        for point in points[1:]:
            ctx.line_to(*point)
        ctx.close_path()
        return
    count = len(points)
    mids = [((points[i][0] + points[(i + 1) % count][0]) / 2, (points[i][1] + points[(i + 1) % count][1]) / 2)
            for i in range(count)]
    ctx.move_to(*mids[-1])
    for i in range(count):
        corner, before, after = points[i], mids[i - 1], mids[i]
        a = (corner[0] + (before[0] - corner[0]) * smooth, corner[1] + (before[1] - corner[1]) * smooth)
        b = (corner[0] + (after[0] - corner[0]) * smooth, corner[1] + (after[1] - corner[1]) * smooth)
        ctx.line_to(*a)
        ctx.curve_to(corner[0], corner[1], corner[0], corner[1], *b)
        ctx.line_to(*after)
    ctx.close_path()


def soft_shadow(ctx, x, y, rx, ry, alpha=0.35):
    """A ground shadow: an ellipse that fades out toward its rim."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    gradient = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    shadow = PALETTE["shadow"]
    gradient.add_color_stop_rgba(0.0, *shadow, alpha)
    gradient.add_color_stop_rgba(0.6, *shadow, alpha * 0.8)
    gradient.add_color_stop_rgba(1.0, *shadow, 0.0)
    ctx.new_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(gradient)
    ctx.fill()
    ctx.restore()


def new_sheet(width, height):
    if cairo is None:
        raise SystemExit("drawing needs pycairo: install Debian's python3-cairo (scripts/setup does)")
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GOOD)
    return surface, ctx
