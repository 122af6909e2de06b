#!/usr/bin/env python3
"""Draws the ward's people and describes them for the game: the nurse (the hero), the doctor (the
resident) and six patients (a man, a woman, a boy, a girl, a grandpa and a grandma), each patient
in the ward's gown and in its own clothes ("_NORMAL"). Every animation is one PNG strip in
data/images/characters/ (frames left to right, at most eight to a row) and one image of the resource
section "characters" in data/properties/characters.xml, named as the characters ask for them: the
look, the animation, the facing and the feeling joined by "_" ("PATIENT_MAN_WALK_RIGHT_SICK").
Left-facing pictures are the right-facing ones mirrored by the game. A look draws only what
differs: a face the game asks for and finds no picture of falls back to the plainer picture of the
same animation and facing.

At the stations: the staff work with busy hands ("WORK_DOWN", "WORK_UP", "WORK_RIGHT"); patients sit
("SIT", seat 36 px above the feet, 27 px for children), lie on their back with the head to the left
("LAY", the origin in the middle of the mattress's top; facing left the game mirrors it) or stand
on a scale ("WEIGHING"), each with the health faces ("SIT_ILL", "LAY_DROOL", ...), which the game
finds whatever the patient faces. Portraits: "PORTRAIT_" + a patient's look for the patient card,
and the resident's "RESIDENT_" + its kind ("RESIDENT_doctor"; frames: 0 failed, 1 passed,
2 waiting, 3 expert) in the section "minigames" (the results card has its own, made by make_cards.py).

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
from postures import draw_lying, draw_seated, lying_span  # noqa: E402
from style import PALETTE, Pen, cairo, new_sheet, rgb, soft_shadow  # noqa: E402

# Colours only the ward's people wear; added beside the shared palette, not into it.
PALETTE.setdefault("hair_grey", rgb("#b9b2b4"))
PALETTE.setdefault("hair_silver", rgb("#dedada"))
PALETTE.setdefault("vest_brown", rgb("#9a6b45"))
PALETTE.setdefault("trousers_grey", rgb("#6f7480"))
PALETTE.setdefault("dress_lilac", rgb("#b79ad6"))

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
# Seated people are shorter; their frames end just above the head like the standing ones.
ADULT_SEATED_FRAME = (80, 122)
CHILD_SEATED_FRAME = (72, 102)
FOOT_MARGIN = 2
# A lying figure's back rests this far above its frame's bottom edge.
LAY_MARGIN = 3
SHADOW_SIZE = (64, 20)
WALK_FRAMES = 8
WORK_FRAMES = 8
DROOL_FRAMES = 12
ROW_LIMIT = 8
# The resident's portrait in the minigames, named after the ward resident's "characterKind"
# (script/ward/rooms.lua), and the patients' portraits.
RESIDENT_KIND = "doctor"
RESIDENT_FRAME = (160, 160)
RESIDENT_SCALE = 2.2
RESIDENT_SECTIONS = ("minigames",)
PORTRAIT_FRAME = (96, 96)
PORTRAIT_SCALE = 1.45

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
GRANDPA = patient(skin="skin_light", hair="hair_grey", hair_style="bald", top="sweater", top_colour="vest_brown",
                  bottom="trousers", bottom_colour="trousers_grey", shoes="shoe_dark",
                  extras=("moustache", "glasses", "wrinkles"))
GRANDMA = patient(skin="skin_brown", hair="hair_silver", hair_style="bun", top="dress", top_colour="dress_lilac",
                  bottom="bare", shoes="shoe_dark", extras=("glasses", "wrinkles", "lashes"))

# Base animation name → (look, whether it is a patient with the health pictures).
CAST = {
    "NURSE": (NURSE, False),
    "DOCTOR": (DOCTOR, False),
}
for kind, (gown, own) in (("MAN", MAN), ("WOMAN", WOMAN), ("BOY", BOY), ("GIRL", GIRL), ("GRANDPA", GRANDPA),
                          ("GRANDMA", GRANDMA)):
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


def drool_pose(frame, posture="stand"):
    """A dazed patient: spinning eyes and a drop that runs from the mouth and starts again."""
    progress = frame / (DROOL_FRAMES - 1)
    mood = Mood(eyes="dizzy", mouth="open", tint=0.55, blush=0.0, drool=progress,
                spin=2 * math.pi * frame / DROOL_FRAMES)
    return Pose("down", mood=mood, slump=5.0 if posture != "lay" else 0.0, posture=posture)


def work_pose(view):
    return lambda i: Pose(view, arms="work", busy=2 * math.pi * i / WORK_FRAMES)


# The postures at a station: animation name → (posture, arms when well).
STATION_POSTURES = {"SIT": ("sit", "side"), "LAY": ("lay", "side"), "WEIGHING": ("stand", "out")}

# The resident's faces on its portrait, by frame: failed, passed, waiting, expert.
RESIDENT_FACES = (
    dict(mood=Mood(eyes="open", mouth="frown", brows="worried", blush=0.0)),
    dict(mood=Mood(eyes="happy", mouth="smile", blush=0.55)),
    dict(mood=Mood()),
    dict(mood=Mood(eyes="happy", mouth="cheer", brows="raised", blush=0.75), arms="wave"),
)


def frame_size(look, posture):
    if posture == "lay":
        return lying_span(look)
    if posture == "sit":
        return CHILD_SEATED_FRAME if look.child else ADULT_SEATED_FRAME
    if posture == "bust":
        return PORTRAIT_FRAME
    return CHILD_FRAME if look.child else ADULT_FRAME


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
            for direction in DIRECTIONS:
                add("WORK_" + direction, WORK_FRAMES, work_pose(direction.lower()))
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
        for name, (posture, arms) in STATION_POSTURES.items():
            w, h = frame_size(look, posture)
            add(name, 1, lambda i, posture=posture, arms=arms: Pose("down", arms=arms, posture=posture),
                width=w, height=h)
            for emotion, pose in HEALTH_MOODS.items():
                held = dict(pose)
                if posture == "lay":
                    held["slump"] = 0.0
                if held.get("arms") is None:
                    held["arms"] = arms
                add(name + "_" + emotion, 1,
                    lambda i, posture=posture, held=held: Pose("down", posture=posture, **held), width=w, height=h)
            add(name + "_DROOL", DROOL_FRAMES, lambda i, posture=posture: drool_pose(i, posture), width=w, height=h)
    for base, (look, is_patient) in CAST.items():
        w, h = PORTRAIT_FRAME
        if is_patient:
            made.append(("PORTRAIT_" + base, look, 1, w, h, lambda i: Pose("down", posture="bust")))
    w, h = RESIDENT_FRAME
    made.append(("RESIDENT_" + RESIDENT_KIND, DOCTOR, len(RESIDENT_FACES), w, h,
                 lambda i: Pose("down", posture="bust", **RESIDENT_FACES[i])))
    return made


def sections_of(image_id):
    """The resource sections that list a picture: the resident's portrait is the minigames'."""
    if image_id.startswith("RESIDENT_"):
        return RESIDENT_SECTIONS
    return (SECTION,)


# The engine keeps one picture in one texture only up to this many pixels a side.
TEXTURE_LIMIT = 1024


def columns_of(frames, width=0):
    """Frames to a row: at most eight, and no more than fit in one texture's width."""
    return min(frames, ROW_LIMIT, TEXTURE_LIMIT // width if width else ROW_LIMIT)


def sheet_size(frames, width, height):
    columns = columns_of(frames, width)
    rows = (frames + columns - 1) // columns
    return columns * width, rows * height


def file_name(image_id):
    return IMAGE_FOLDER + "/" + image_id.lower() + ".png"


def draw_frame(ctx, look, pose, x, y, width, height):
    ctx.save()
    ctx.rectangle(x, y, width, height)
    ctx.clip()
    pen = Pen(ctx)
    if pose.posture == "lay":
        ctx.translate(x + width / 2.0, y + height - LAY_MARGIN)
        draw_lying(pen, look, pose)
    elif pose.posture == "sit":
        ctx.translate(x + width / 2.0, y + height - FOOT_MARGIN)
        draw_seated(pen, look, pose)
    elif pose.posture == "bust":
        # head and shoulders, enlarged; the top of the hair a little below the frame's top edge
        scale = RESIDENT_SCALE if width == RESIDENT_FRAME[0] else PORTRAIT_SCALE
        head_top = (121.0 if not look.child else 99.0) + (7.0 if look.hair_style == "bun" else 0.0)
        ctx.push_group()
        ctx.save()
        ctx.translate(x + width / 2.0, y + 8 + head_top * scale)
        ctx.scale(scale, scale)
        draw(pen, look, Pose("down", arms=pose.arms, mood=pose.mood))
        ctx.restore()
        # the chest fades out toward the bottom edge, so the bust sits on any card
        ctx.set_source(ctx.pop_group())
        fade = cairo.LinearGradient(0, y + height * 0.78, 0, y + height)
        fade.add_color_stop_rgba(0, 0, 0, 0, 1)
        fade.add_color_stop_rgba(1, 0, 0, 0, 0)
        ctx.mask(fade)
    else:
        ctx.translate(x + width / 2.0, y + height - FOOT_MARGIN)
        draw(pen, look, pose)
    ctx.restore()


def render(look, frames, width, height, pose_of):
    sheet_w, sheet_h = sheet_size(frames, width, height)
    surface, ctx = new_sheet(sheet_w, sheet_h)
    columns = columns_of(frames, width)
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
    ]
    names = [SECTION] + [name for name in RESIDENT_SECTIONS if name != SECTION]
    for section in names:
        lines.append('    <Section name="%s">' % section)
        if section == SECTION:
            lines.append('      <Image id="%s" file="%s" padding="false"/>' % (SHADOW, IMAGE_FOLDER + "/shadow.png"))
        for image_id, _look, frames, width, _h, _pose in made:
            if section not in sections_of(image_id):
                continue
            counts = ""
            if frames > 1:
                counts = ' columncount="%d"' % columns_of(frames, width)
                if frames > columns_of(frames, width):
                    counts += ' framecount="%d"' % frames
            lines.append('      <Image id="%s" file="%s"%s padding="false"/>' % (image_id, file_name(image_id), counts))
        lines.append("    </Section>")
    lines += ["  </Vector>", "</root>", ""]
    return "\n".join(lines)


def main(data=DATA, contact=None, only=None):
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
        write_contact_sheet(contact, contact_rows(made, only) if only else made)


SHEET_ROWS = 60


def write_contact_sheet(path, made, scale=2):
    """Every animation's frames in a row over a floor colour, with its shadow, for looking at; more
    rows than one picture holds go to further sheets named with -2, -3, ... before the extension."""
    for start in range(0, len(made), SHEET_ROWS):
        part = start // SHEET_ROWS + 1
        stem, extension = os.path.splitext(path)
        _write_one_sheet(path if part == 1 else "%s-%d%s" % (stem, part, extension), made[start:start + SHEET_ROWS],
                         scale)


def _write_one_sheet(path, made, scale):
    cell_w = max(width for _, _, _, width, _, _ in made)
    cell_h = max(height for _, _, _, _, height, _ in made)
    label_w = 170
    sheet_w = label_w + cell_w * max(columns_of(frames) for _, _, frames, _, _, _ in made)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, sheet_w * scale, cell_h * len(made) * scale)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_source_rgb(0.93, 0.89, 0.80)
    ctx.paint()
    for row, (image_id, look, frames, width, height, pose_of) in enumerate(made):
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
        for i in range(min(frames, ROW_LIMIT)):
            x = label_w + i * cell_w + (cell_w - width) / 2
            top = y + cell_h - height
            pose = pose_of(i)
            if pose.posture in ("stand", "sit"):
                soft_shadow(ctx, x + width / 2, top + height - FOOT_MARGIN, 28 * width / ADULT_FRAME[0], 8)
            ctx.set_source_rgba(0.3, 0.2, 0.2, 0.25)
            ctx.set_line_width(0.5)
            ctx.rectangle(x, top, width, height)
            ctx.stroke()
            draw_frame(ctx, look, pose, x, top, width, height)
    surface.write_to_png(path)


def contact_rows(made, pattern):
    """The animations whose id contains every word of pattern (space separated)."""
    words = pattern.split()
    return [entry for entry in made if all(word in entry[0] for word in words)]


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contact", help="also write a contact sheet of every animation to this file")
    parser.add_argument("--only", help="draw only the animations whose id holds these words on the contact sheet")
    parser.add_argument("--data", default=DATA, help="the data folder to write into")
    arguments = parser.parse_args()
    main(arguments.data, arguments.contact, arguments.only)
