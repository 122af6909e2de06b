#!/usr/bin/env python3
"""Draws the ward's rooms and furniture and describes them for the game: each room's backdrop
(1024 x 768: the back wall with its windows and door, a floor in soft perspective, nothing the
player clicks), the treatment stations of all nine treatments in their three bought stages
(ward_stages.py), the reception and check-out desks, the waiting chairs and a few decorations,
and the hidden things the player may find: the guinea pig and the ten treasures (ward_hidden.py;
strips of frames left to right). Backdrops go to the resource section "ward", furniture to
"objects" (where the ward's objects look their pictures up), both in data/properties/sections_ward.xml.
Every picture has its feet on its bottom edge: the game anchors furniture by its bottom centre.
A room is a theme (wall, trim and floor colours) and the list of its stations; see ROOMS. The
furniture's drawings are in ward_furniture.py.

    /usr/bin/python3 tools/art/game/make_ward.py                  remakes every picture and the section file
    /usr/bin/python3 tools/art/game/make_ward.py --contact F.png  also draws all furniture on one sheet
    /usr/bin/python3 tools/art/game/make_ward.py --hidden F.png   also draws the hidden things, enlarged
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from style import PALETTE, Pen, cairo, darker, ellipse, lighter, new_sheet, polygon, rgb, rounded_rect  # noqa: E402
from ward_furniture import (CORAL, INK, LEAF, SKY, WHITE, WOOD_LIGHT, cross, draw_bandage,  # noqa: E402
                            draw_bloodpressure, draw_cart, draw_check, draw_checkout, draw_checkup,
                            draw_golden_heart, draw_laser, draw_medicine, draw_plant, draw_plaster,
                            draw_reception, draw_ultrasound, draw_waiting_chair, draw_weigh, draw_xray,
                            heart_part)
from ward_hidden import guinea_pig_pictures  # noqa: E402
from ward_stages import STAGES, draw_station_stage, stage_file, stage_id  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/ward"
SECTION_FILE = os.path.join("properties", "sections_ward.xml")
BACKDROP_SECTION = "ward"
FURNITURE_SECTION = "objects"
SCREEN = (1024, 768)
# Where the back wall meets the floor on the backdrops; the rooms' layouts keep their furniture below.
WALL_BOTTOM = 250


# Each room's look: wall, wall trim (the lower band), floor tiles (two tones), window frames.
THEMES = {
    1: dict(wall=rgb("#f4ead2"), trim=rgb("#8fd3c4"), floor=(rgb("#e9d3b0"), rgb("#dcc19a")), frame=rgb("#ffffff")),
    2: dict(wall=rgb("#fde3e6"), trim=rgb("#f7c548"), floor=(rgb("#cfe6f3"), rgb("#b9d8ea")), frame=rgb("#ffffff")),
    3: dict(wall=rgb("#e6ecf3"), trim=rgb("#8aa9cf"), floor=(rgb("#e4e0da"), rgb("#d3cdc4")), frame=rgb("#ffffff")),
    4: dict(wall=rgb("#fbe1dc"), trim=rgb("#e8787a"), floor=(rgb("#efd9c8"), rgb("#e2c6b0")), frame=rgb("#ffffff")),
    5: dict(wall=rgb("#e8f3de"), trim=rgb("#9cc26a"), floor=(rgb("#eee3cf"), rgb("#e0d2b6")), frame=rgb("#ffffff")),
}

# The treatments each room offers (the station pictures it places), as the rooms are fixed for the game.
ROOMS = {
    1: ("bandage", "medicine", "checkup"),
    2: ("bandage", "checkup", "weigh", "medicine"),
    3: ("xray", "plaster", "bandage"),
    4: ("bloodpressure", "ultrasound", "medicine"),
    5: ("laser", "medicine", "bandage"),
}


def backdrop_id(room):
    return "ROOM%d_BACKDROP" % room


FURNITURE = {
    "STATION_BANDAGE": ("station_bandage.png", (180, 130), draw_bandage),
    "STATION_MEDICINE": ("station_medicine.png", (180, 196), draw_medicine),
    "STATION_CHECKUP": ("station_checkup.png", (240, 120), draw_checkup),
    "STATION_WEIGH": ("station_weigh.png", (110, 150), draw_weigh),
    "STATION_XRAY": ("station_xray.png", (250, 170), draw_xray),
    "STATION_PLASTER": ("station_plaster.png", (250, 124), draw_plaster),
    "STATION_BLOODPRESSURE": ("station_bloodpressure.png", (170, 170), draw_bloodpressure),
    "STATION_ULTRASOUND": ("station_ultrasound.png", (260, 150), draw_ultrasound),
    "STATION_LASER": ("station_laser.png", (190, 170), draw_laser),
    "DESK_RECEPTION": ("desk_reception.png", (210, 124), draw_reception),
    "DESK_CHECKOUT": ("desk_checkout.png", (190, 128), draw_checkout),
    "WAITING_CHAIR": ("waiting_chair.png", (64, 86), draw_waiting_chair),
    "DECOR_PLANT": ("decor_plant.png", (96, 120), draw_plant),
    "DECOR_CART": ("decor_cart.png", (70, 84), draw_cart),
    "WORK_CHECK": ("work_check.png", (26, 26), draw_check),
    "UNLOCK_GOLDEN_HEART": ("unlock_golden_heart.png", (96, 96), draw_golden_heart),
}

TREATMENTS = ("bandage", "medicine", "checkup", "weigh", "xray", "plaster", "bloodpressure", "ultrasound", "laser")


def station_id(treatment):
    return "STATION_" + treatment.upper()


def _add_station_stages():
    """The bought stages 2 and 3 of every station, the plain station's size (ward_stages.py)."""
    for treatment in TREATMENTS:
        _file, size, draw = FURNITURE[station_id(treatment)]
        for stage in range(2, STAGES + 1):
            FURNITURE[stage_id(treatment, stage)] = (
                stage_file(treatment, stage), size,
                lambda pen, ctx, w, h, d=draw, t=treatment, s=stage: draw_station_stage(d, t, s, pen, ctx, w, h))


_add_station_stages()


# Picture id → (file name, frame size, frame count, drawing(pen, ctx, w, h, frame)): the hidden things.
HIDDEN = guinea_pig_pictures()


def render_hidden(image_id):
    """The picture's frames side by side, each drawn on its own frame of the strip."""
    _file, (width, height), frames, draw = HIDDEN[image_id]
    surface, ctx = new_sheet(width * frames, height)
    for frame in range(frames):
        ctx.save()
        ctx.translate(frame * width, 0)
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        draw(Pen(ctx), ctx, width, height, frame)
        ctx.restore()
    surface.flush()
    return surface


def render_furniture(image_id):
    _file, (width, height), draw = FURNITURE[image_id]
    surface, ctx = new_sheet(width, height)
    draw(Pen(ctx), ctx, width, height)
    surface.flush()
    return surface


# ---- backdrops -------------------------------------------------------------------------------

def floor(ctx, theme):
    width, height = SCREEN
    light, dark = theme["floor"]
    ctx.rectangle(0, WALL_BOTTOM, width, height - WALL_BOTTOM)
    ctx.set_source_rgb(*light)
    ctx.fill()
    # Tiles: rows grow toward the viewer, columns fan out from a point far above the room.
    vanish = (width / 2.0, -900.0)
    rows = [WALL_BOTTOM]
    step = 30.0
    while rows[-1] < height:
        rows.append(rows[-1] + step)
        step *= 1.12
    columns = range(-24, 25)
    for r in range(len(rows) - 1):
        y0, y1 = rows[r], rows[r + 1]
        for col in columns:
            if (r + col) % 2:
                continue
            xs = []
            for y in (y0, y1):
                t = (y - vanish[1]) / (WALL_BOTTOM - vanish[1])
                xs.append([vanish[0] + (col * 64 - vanish[0]) * t, vanish[0] + ((col + 1) * 64 - vanish[0]) * t])
            ctx.new_path()
            ctx.move_to(xs[0][0], y0)
            ctx.line_to(xs[0][1], y0)
            ctx.line_to(xs[1][1], y1)
            ctx.line_to(xs[1][0], y1)
            ctx.close_path()
            ctx.set_source_rgb(*dark)
            ctx.fill()
    # Light falling in through the windows, and a soft darkening toward the front.
    for wx in (330, 620, 880):
        ctx.new_path()
        ctx.move_to(wx - 50, WALL_BOTTOM)
        ctx.line_to(wx + 50, WALL_BOTTOM)
        ctx.line_to(wx + 150, WALL_BOTTOM + 260)
        ctx.line_to(wx - 10, WALL_BOTTOM + 260)
        ctx.close_path()
        fade = cairo.LinearGradient(0, WALL_BOTTOM, 0, WALL_BOTTOM + 260)
        fade.add_color_stop_rgba(0, 1, 1, 0.9, 0.22)
        fade.add_color_stop_rgba(1, 1, 1, 0.9, 0.0)
        ctx.set_source(fade)
        ctx.fill()


def window(pen, ctx, x, y, width, height, theme):
    pen.part(lambda c: rounded_rect(c, x - 6, y - 6, width + 12, height + 12, 8), theme["frame"])
    ctx.save()
    ctx.new_path()
    rounded_rect(ctx, x, y, width, height, 4)
    ctx.clip()
    sky = cairo.LinearGradient(0, y, 0, y + height)
    sky.add_color_stop_rgb(0, *rgb("#8fd0f2"))
    sky.add_color_stop_rgb(1, *rgb("#d9f1fb"))
    ctx.set_source(sky)
    ctx.paint()
    # A cloud and a far green hill.
    for cx, cy, r in ((x + width * 0.3, y + height * 0.3, 12), (x + width * 0.42, y + height * 0.26, 15),
                      (x + width * 0.55, y + height * 0.32, 11)):
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()
    ctx.new_path()
    ellipse(ctx, x + width * 0.6, y + height + 20, width * 0.7, 44)
    ctx.set_source_rgb(*rgb("#9ccf7a"))
    ctx.fill()
    ctx.restore()
    pen.part(lambda c: rounded_rect(c, x + width / 2 - 3, y, 6, height, 2), theme["frame"])
    pen.part(lambda c: rounded_rect(c, x, y + height / 2 - 3, width, 6, 2), theme["frame"])
    pen.part(lambda c: rounded_rect(c, x - 10, y + height + 4, width + 20, 10, 4), theme["frame"])


def door(pen, ctx, x, width, theme):
    top = WALL_BOTTOM - 196
    pen.part(lambda c: rounded_rect(c, x - 8, top - 8, width + 16, 204, 6), darker(theme["trim"], 0.2))
    # An open doorway onto a bright corridor.
    pen.part(lambda c: rounded_rect(c, x, top, width, 196, 3), rgb("#fff7de"), shade=False)
    ctx.new_path()
    ctx.rectangle(x, WALL_BOTTOM - 40, width, 40)
    ctx.set_source_rgba(*rgb("#e9d9b6"), 1.0)
    ctx.fill()
    # The door leaf, swung open against the wall.
    pen.part(lambda c: polygon(c, [(x + width, top), (x + width + 26, top + 10), (x + width + 26, WALL_BOTTOM - 6),
                                   (x + width, WALL_BOTTOM)]), WOOD_LIGHT)
    # A sign above the door.
    pen.part(lambda c: rounded_rect(c, x + width / 2 - 22, top - 40, 44, 26, 6), WHITE)
    cross(pen, x + width / 2, top - 27, 16, CORAL)


def wall(pen, ctx, theme, room):
    width = SCREEN[0]
    ctx.rectangle(0, 0, width, WALL_BOTTOM)
    ctx.set_source_rgb(*theme["wall"])
    ctx.fill()
    # A gentle stripe pattern on the upper wall.
    for x in range(0, width, 48):
        ctx.rectangle(x, 0, 22, WALL_BOTTOM - 70)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill()
    # The wainscot and the skirting board.
    ctx.rectangle(0, WALL_BOTTOM - 70, width, 70)
    ctx.set_source_rgb(*theme["trim"])
    ctx.fill()
    ctx.rectangle(0, WALL_BOTTOM - 72, width, 6)
    ctx.set_source_rgb(*lighter(theme["trim"], 0.4))
    ctx.fill()
    ctx.rectangle(0, WALL_BOTTOM - 10, width, 10)
    ctx.set_source_rgb(*darker(theme["trim"], 0.3))
    ctx.fill()
    door(pen, ctx, 52, 96, theme)
    for wx in (280, 570, 830):
        window(pen, ctx, wx, 70, 110, 96, theme)
    # Two framed pictures and a clock between the windows.
    pen.part(lambda c: rounded_rect(c, 440, 96, 62, 48, 4), WOOD_LIGHT)
    pen.part(lambda c: rounded_rect(c, 447, 103, 48, 34, 2), lighter(SKY, 0.3), shade=False)
    heart_part(pen, 471, 121, 18)
    pen.part(lambda c: ellipse(c, 725, 96, 24, 24), WHITE)
    pen.line([(725, 96), (725, 80)], INK, 2.5)
    pen.line([(725, 96), (737, 100)], INK, 2.5)
    pen.part(lambda c: rounded_rect(c, 972, 92, 40, 54, 4), WOOD_LIGHT)
    pen.part(lambda c: rounded_rect(c, 978, 98, 28, 42, 2), lighter(LEAF, 0.3), shade=False)
    # The room's number on a little plaque beside the door.
    pen.part(lambda c: rounded_rect(c, 170, 120, 38, 30, 6), WHITE)
    for i in range(room):
        pen.dot(178 + i * 6, 135, 2.2, theme["trim"] if i % 2 else darker(theme["trim"], 0.3))


def render_backdrop(room):
    theme = THEMES[room]
    surface, ctx = new_sheet(*SCREEN)
    pen = Pen(ctx)
    floor(ctx, theme)
    wall(pen, ctx, theme, room)
    # The seam where the wall meets the floor.
    ctx.rectangle(0, WALL_BOTTOM, SCREEN[0], 4)
    ctx.set_source_rgba(*PALETTE["shadow"], 0.18)
    ctx.fill()
    surface.flush()
    return surface


# ---- the section file ------------------------------------------------------------------------

def pictures():
    """Every picture: (id, file relative to the data folder, section, width, height)."""
    made = []
    for room in sorted(THEMES):
        made.append((backdrop_id(room), IMAGE_FOLDER + "/room%d_backdrop.png" % room, BACKDROP_SECTION) + SCREEN)
    for image_id, (file_name, size, _draw) in FURNITURE.items():
        made.append((image_id, IMAGE_FOLDER + "/" + file_name, FURNITURE_SECTION) + size)
    for image_id, (file_name, (width, height), frames, _draw) in HIDDEN.items():
        made.append((image_id, IMAGE_FOLDER + "/" + file_name, FURNITURE_SECTION, width * frames, height))
    return made


def section_text(made):
    lines = [
        '<?xml version="1.0" encoding="utf-8" ?>',
        "<!-- The ward's rooms and furniture, made by tools/art/game/make_ward.py (do not edit by hand).",
        '     "ward": the rooms\' backdrops; "objects": the furniture the ward\'s objects play, each',
        "     standing on its bottom edge. -->",
        "<root>",
        '  <Vector id="Sections">',
    ]
    for section in (BACKDROP_SECTION, FURNITURE_SECTION):
        lines.append('    <Section name="%s">' % section)
        # Furniture is drawn a fraction of a pixel off its place (the outline of a station in use
        # is eight copies 2.5 pixels around it): its textures keep a copy of each edge around the
        # picture, else the filter reads the opposite edge (the shadow on the bottom row shows as
        # a line over the top). A backdrop fills the screen where it stands.
        padding = "true" if section == FURNITURE_SECTION else "false"
        for image_id, file_name, picture_section, _w, _h in made:
            if picture_section != section:
                continue
            frames = HIDDEN[image_id][2] if image_id in HIDDEN else 1
            columns = ' columncount="%d"' % frames if frames > 1 else ""
            lines.append('      <Image id="%s" file="%s"%s padding="%s"/>' % (image_id, file_name, columns, padding))
        lines.append("    </Section>")
    lines += ["  </Vector>", "</root>", ""]
    return "\n".join(lines)


def write_hidden_sheet(path):
    """The hidden things' strips under each other on the first room's floor, twice their size."""
    strips = [render_hidden(image_id) for image_id in HIDDEN]
    width = max(strip.get_width() for strip in strips) * 2 + 20
    height = sum(strip.get_height() * 2 + 8 for strip in strips) + 8
    surface, ctx = new_sheet(width, height)
    ctx.set_source_rgb(*THEMES[1]["floor"][0])
    ctx.paint()
    y = 8
    for strip in strips:
        ctx.save()
        ctx.translate(10, y)
        ctx.scale(2, 2)
        ctx.set_source_surface(strip, 0, 0)
        ctx.paint()
        ctx.restore()
        y += strip.get_height() * 2 + 8
    surface.write_to_png(path)


def write_contact_sheet(path):
    ids = list(FURNITURE)
    columns = 5
    cell = (270, 220)
    rows = (len(ids) + columns - 1) // columns
    surface, ctx = new_sheet(columns * cell[0], rows * cell[1])
    ctx.set_source_rgb(*THEMES[1]["floor"][0])
    ctx.paint()
    for i, image_id in enumerate(ids):
        picture = render_furniture(image_id)
        x = (i % columns) * cell[0] + (cell[0] - picture.get_width()) / 2
        y = (i // columns) * cell[1] + cell[1] - 10 - picture.get_height()
        ctx.set_source_surface(picture, x, y)
        ctx.paint()
    surface.write_to_png(path)


def main(data=DATA, contact=None, hidden=None):
    """Writes every picture and the section file below the data folder given."""
    os.makedirs(os.path.join(data, IMAGE_FOLDER), exist_ok=True)
    for room in sorted(THEMES):
        render_backdrop(room).write_to_png(os.path.join(data, IMAGE_FOLDER, "room%d_backdrop.png" % room))
    for image_id, (file_name, _size, _draw) in FURNITURE.items():
        render_furniture(image_id).write_to_png(os.path.join(data, IMAGE_FOLDER, file_name))
    for image_id, (file_name, _size, _frames, _draw) in HIDDEN.items():
        render_hidden(image_id).write_to_png(os.path.join(data, IMAGE_FOLDER, file_name))
    os.makedirs(os.path.dirname(os.path.join(data, SECTION_FILE)), exist_ok=True)
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_text(pictures()))
    if contact:
        write_contact_sheet(contact)
    if hidden:
        write_hidden_sheet(hidden)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contact", help="also write a contact sheet of the furniture to this file")
    parser.add_argument("--data", default=DATA, help="the data folder to write into")
    parser.add_argument("--hidden", help="also write the hidden things' frames, enlarged, to this file")
    arguments = parser.parse_args()
    main(arguments.data, arguments.contact, arguments.hidden)
