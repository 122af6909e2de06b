#!/usr/bin/env python3
"""Draws the ward's people and describes them for the game: the nurse (the hero), the doctor (the
resident) and four patients (a man, a woman, a boy and a girl), each patient in the ward's gown and
in its own clothes ("_NORMAL"). Every animation is one PNG strip in data/images/characters/ (frames
left to right, at most eight to a row) and one image of the resource section "characters" in
data/properties/characters.xml, named as the characters ask for them: the look, the animation, the
facing and the feeling joined by "_" ("PATIENT_MAN_WALK_RIGHT_SICK"). Left-facing pictures are the
right-facing ones mirrored by the game. A look draws only what differs: a face the game asks for
and finds no picture of falls back to the plainer picture of the same animation and facing.

    python3 tools/art/game/make_characters.py                  remakes every picture and the section file
    python3 tools/art/game/make_characters.py --contact F.png  also draws all of them on one sheet
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from face import Mood  # noqa: E402
from figure import Look, Pose, draw  # noqa: E402
from style import PALETTE, Pen, new_sheet, soft_shadow  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
IMAGE_FOLDER = "images/characters"
SECTION_FILE = os.path.join("properties", "characters.xml")
SECTION = "characters"
SHADOW = "CHARACTER_SHADOW"

# Frame sizes: the picture's top edge lies just above the head (the patients' hearts sit on it) and
# the feet stand FOOT_MARGIN pixels above its bottom edge, on the point the game places.
ADULT_FRAME = (80, 132)
CHILD_FRAME = (72, 108)
FOOT_MARGIN = 2
SHADOW_SIZE = (64, 20)
WALK_FRAMES = 8
DROOL_FRAMES = 12
ROW_LIMIT = 8

NURSE = Look(skin="skin_peach", hair="hair_auburn", hair_style="bun", top="scrubs", top_colour="scrubs_rose",
             bottom="trousers", shoes="shoe_white", extras=("cap", "lashes"))
DOCTOR = Look(skin="skin_brown", hair="hair_black", hair_style="short", top="coat", top_colour="coat_white",
              inner_colour="scrubs_teal", bottom="trousers", bottom_colour="scrubs_teal", shoes="shoe_dark",
              extras=("stethoscope", "glasses"))


def patient(child=False, **looks):
    """A patient in the ward's gown and slippers, and the same person in its own clothes."""
    person = dict(child=child, skin=looks.pop("skin"), hair=looks.pop("hair"), hair_style=looks.pop("hair_style"),
                  extras=looks.pop("extras", ()))
    gown = Look(top="gown", top_colour="gown", bottom="bare", shoes="slipper", **person)
    own = Look(**person, **looks)
    return gown, own


MAN = patient(skin="skin_light", hair="hair_brown", hair_style="short", top="sweater",
              top_colour="sweater_green", bottom="trousers", bottom_colour="trousers_brown", shoes="shoe_dark",
              extras=("moustache",))
WOMAN = patient(skin="skin_tan", hair="hair_black", hair_style="bob", top="cardigan",
                top_colour="cardigan_mustard", bottom="trousers", bottom_colour="trousers_plum", shoes="shoe_red",
                extras=("lashes",))
BOY = patient(child=True, skin="skin_peach", hair="hair_blond", hair_style="messy", top="tshirt",
              top_colour="tshirt_orange", bottom="shorts", bottom_colour="shorts_blue", shoes="shoe_blue")
GIRL = patient(child=True, skin="skin_deep", hair="hair_dark", hair_style="pigtails", top="dress",
               top_colour="dress_yellow", bottom="bare", shoes="shoe_red", extras=("lashes",))

# Base animation name → (look, whether it is a patient with the health pictures).
CAST = {
    "NURSE": (NURSE, False),
    "DOCTOR": (DOCTOR, False),
}
for kind, (gown, own) in (("MAN", MAN), ("WOMAN", WOMAN), ("BOY", BOY), ("GIRL", GIRL)):
    CAST["PATIENT_" + kind] = (gown, True)
    CAST["PATIENT_" + kind + "_NORMAL"] = (own, True)

DIRECTIONS = ("DOWN", "UP", "RIGHT")

# The faces of the patients' health, as the emotion the game appends to a down-facing idle picture.
HEALTH_MOODS = {
    "HEALTHY": dict(mood=Mood(eyes="happy", mouth="cheer", blush=0.75)),
    "FEELBETTER": dict(mood=Mood(eyes="open", mouth="small", tint=0.12, blush=0.3)),
    "ILL": dict(mood=Mood(eyes="tired", mouth="frown", brows="worried", tint=0.35, blush=0.0), arms="belly",
                slump=2.0),
    "SERIOUSILL": dict(mood=Mood(eyes="tired", mouth="wavy", brows="worried", tint=0.6, sweat=True, blush=0.0),
                       arms="belly", slump=4.0),
}
SICK_WALK = dict(mood=Mood(eyes="tired", mouth="frown", brows="worried", tint=0.3, blush=0.0), arms="belly",
                 slump=3.0, stride=0.65, bob=0.6)


def walk_phase(frame, frames=WALK_FRAMES):
    return 2 * math.pi * frame / frames


def drool_pose(frame):
    """A dazed patient: spinning eyes and a drop that runs from the mouth and starts again."""
    progress = frame / (DROOL_FRAMES - 1)
    mood = Mood(eyes="dizzy", mouth="open", tint=0.55, blush=0.0, drool=progress,
                spin=2 * math.pi * frame / DROOL_FRAMES)
    return Pose("down", mood=mood, slump=5.0)


def animations():
    """Every picture: (image id, look, frame count, frame width, frame height, pose of frame i)."""
    made = []
    for base, (look, is_patient) in CAST.items():
        width, height = CHILD_FRAME if look.child else ADULT_FRAME

        def add(name, frames, pose_of, look=look, width=width, height=height, base=base):
            made.append((base + "_" + name, look, frames, width, height, pose_of))

        for direction in DIRECTIONS:
            view = direction.lower()
            add("IDLE_" + direction, 1, lambda i, view=view: Pose(view))
            add("WALK_" + direction, WALK_FRAMES, lambda i, view=view: Pose(view, walk_phase(i)))
        if not is_patient:
            continue
        for direction in DIRECTIONS:
            view = direction.lower()
            add("WALK_" + direction + "_SICK", WALK_FRAMES,
                lambda i, view=view: Pose(view, walk_phase(i), **SICK_WALK))
        for emotion, pose in HEALTH_MOODS.items():
            add("IDLE_DOWN_" + emotion, 1, lambda i, pose=pose: Pose("down", **pose))
        add("IDLE_DOWN_DROOL", DROOL_FRAMES, drool_pose)
        add("IDLE_DOWN_SELECTED", 1,
            lambda i: Pose("down", arms="wave", mood=Mood(eyes="wide", mouth="cheer", brows="raised", blush=0.6)))
    return made


def columns_of(frames):
    return min(frames, ROW_LIMIT)


def sheet_size(frames, width, height):
    columns = columns_of(frames)
    rows = (frames + columns - 1) // columns
    return columns * width, rows * height


def file_name(image_id):
    return IMAGE_FOLDER + "/" + image_id.lower() + ".png"


def draw_frame(ctx, look, pose, x, y, width, height):
    ctx.save()
    ctx.rectangle(x, y, width, height)
    ctx.clip()
    ctx.translate(x + width / 2.0, y + height - FOOT_MARGIN)
    draw(Pen(ctx), look, pose)
    ctx.restore()


def render(look, frames, width, height, pose_of):
    sheet_w, sheet_h = sheet_size(frames, width, height)
    surface, ctx = new_sheet(sheet_w, sheet_h)
    columns = columns_of(frames)
    for i in range(frames):
        draw_frame(ctx, look, pose_of(i), (i % columns) * width, (i // columns) * height, width, height)
    surface.flush()
    return surface


def render_shadow():
    surface, ctx = new_sheet(*SHADOW_SIZE)
    soft_shadow(ctx, SHADOW_SIZE[0] / 2.0, SHADOW_SIZE[1] / 2.0, SHADOW_SIZE[0] / 2.0 - 1, SHADOW_SIZE[1] / 2.0 - 1)
    surface.flush()
    return surface


def section_text(made):
    lines = [
        '<?xml version="1.0" encoding="utf-8" ?>',
        "<!-- The ward's people, made by tools/art/game/make_characters.py (do not edit by hand): one",
        "     strip of frames per animation, left to right and at most eight to a row. Names join the",
        "     look, the animation, the facing and the feeling with \"_\"; left-facing pictures are the",
        "     right-facing ones mirrored. -->",
        "<root>",
        '  <Vector id="Sections">',
        '    <Section name="%s">' % SECTION,
        '      <Image id="%s" file="%s" padding="false"/>' % (SHADOW, IMAGE_FOLDER + "/shadow.png"),
    ]
    for image_id, _look, frames, _w, _h, _pose in made:
        counts = ""
        if frames > 1:
            counts = ' columncount="%d"' % columns_of(frames)
            if frames > columns_of(frames):
                counts += ' framecount="%d"' % frames
        lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (image_id, file_name(image_id), counts))
    lines += ["    </Section>", "  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA, contact=None):
    """Writes every picture and the section file below the data folder given."""
    os.makedirs(os.path.join(data, IMAGE_FOLDER), exist_ok=True)
    made = animations()
    surfaces = []
    for image_id, look, frames, width, height, pose_of in made:
        surface = render(look, frames, width, height, pose_of)
        surface.write_to_png(os.path.join(data, file_name(image_id)))
        surfaces.append((image_id, surface, frames, width, height))
    render_shadow().write_to_png(os.path.join(data, IMAGE_FOLDER, "shadow.png"))
    os.makedirs(os.path.dirname(os.path.join(data, SECTION_FILE)), exist_ok=True)
    with open(os.path.join(data, SECTION_FILE), "w", encoding="utf-8") as out:
        out.write(section_text(made))
    if contact:
        write_contact_sheet(contact, made)


def write_contact_sheet(path, made, scale=2):
    """Every animation's frames in a row over a floor colour, with its shadow, for looking at."""
    import cairo
    rows = []
    for image_id, look, frames, width, height, pose_of in made:
        rows.append((image_id, look, frames, width, height, pose_of))
    cell_w, cell_h = ADULT_FRAME
    label_w = 130
    sheet_w = label_w + cell_w * max(frames for _, _, frames, _, _, _ in rows)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, sheet_w * scale, cell_h * len(rows) * scale)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_source_rgb(0.93, 0.89, 0.80)
    ctx.paint()
    for row, (image_id, look, frames, width, height, pose_of) in enumerate(rows):
        y = row * cell_h
        if row % 2:
            ctx.set_source_rgb(0.89, 0.85, 0.76)
            ctx.rectangle(0, y, sheet_w, cell_h)
            ctx.fill()
        ctx.set_source_rgb(0.2, 0.15, 0.15)
        ctx.select_font_face("DejaVu Sans")
        ctx.set_font_size(8)
        ctx.move_to(4, y + cell_h / 2)
        ctx.show_text(image_id)
        for i in range(frames):
            x = label_w + i * cell_w + (cell_w - width) / 2
            top = y + cell_h - height
            soft_shadow(ctx, x + width / 2, top + height - FOOT_MARGIN, 28 * width / cell_w, 8)
            draw_frame(ctx, look, pose_of(i), x, top, width, height)
    surface.write_to_png(path)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contact", help="also write a contact sheet of every animation to this file")
    parser.add_argument("--data", default=DATA, help="the data folder to write into")
    arguments = parser.parse_args()
    main(arguments.data, arguments.contact)
