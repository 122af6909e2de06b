#!/usr/bin/env python3
"""The characters' pictures in the data folder are the ones make_characters.py draws: the section
file names exactly the pictures the script makes, each file has the size of its frame strip, every
look stands and walks in every facing, every patient has its health faces standing, seated, lying
and on the scale, the staff work in every facing, the names the ward asks for find those pictures
through the game's fallback, the portraits are where the dialogs look, and (with pycairo) the
committed pixels are the drawn ones, no frame is cut at its edges and every animated frame moves."""
import itertools
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_characters  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_characters.DATA
MADE = make_characters.animations()
BY_ID = {entry[0]: entry for entry in MADE}


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def described_sections():
    """Section name → {image id: its description}; every section appears once in the file."""
    root = ElementTree.parse(os.path.join(DATA, make_characters.SECTION_FILE)).getroot()
    sections = {}
    for section in root.iter("Section"):
        assert section.get("name") not in sections, "section %s described twice" % section.get("name")
        sections[section.get("name")] = {image.get("id"): image for image in section.iter("Image")}
    return sections


def described_images():
    """Every described image by id, whichever section lists it."""
    images = {}
    for section in described_sections().values():
        images.update(section)
    return images


def resolve(name, base, exists):
    """The game's lookup of an image for an animation name whose parts are joined by "#": the exact
    name, the name with "_" for "#", else the most specific existing cut of some order of its parts."""
    if exists(name):
        return name
    fallback = name.replace("#", "_")
    if exists(fallback):
        return fallback
    parts = [part for part in name.split("#") if part]
    start = ""
    if parts and parts[0] == base:
        parts, start = parts[1:], base
    best, best_count = None, -1
    for order in sorted(set(itertools.permutations(sorted(parts)))):
        candidate = start + "".join("_" + part for part in order)
        while not exists(candidate) and "_" in candidate:
            candidate = candidate[:candidate.rindex("_")]
        if exists(candidate) and candidate != best and candidate.count("_") > best_count:
            best, best_count = candidate, candidate.count("_")
    return best or fallback


def image_for(base, animation, facing, emotion="", mirrored=True):
    """The picture a character of this base shows for the animation, facing and emotion, and whether
    the game draws it mirrored, as the characters compose and look up their names."""
    name = base if not animation or animation == base else base + "#" + animation
    name += "#" + facing
    if emotion and (animation != "IDLE" or facing == "DOWN"):
        name += "#" + emotion
    flipped = False
    if mirrored:
        for left, right in (("#LEFT", "#RIGHT"), ("_LEFT", "_RIGHT")):
            if left in name:
                name, flipped = name.replace(left, right, 1), True
                break
    section = described_sections()[make_characters.SECTION]
    return resolve(name, base, lambda candidate: candidate in section), flipped


def frame_counts(image):
    """Frames and columns as the engine counts them from the description's keys."""
    columns = frames = 1
    if image.get("columncount"):
        columns = frames = int(image.get("columncount"))
    if image.get("framecount"):
        frames = int(image.get("framecount"))
    return frames, columns


class CharacterDescriptionsTest(unittest.TestCase):
    def test_the_section_names_exactly_the_drawn_pictures_and_each_file_exists(self):
        described = described_images()
        self.assertEqual(set(described), set(BY_ID) | {make_characters.SHADOW})
        sections = described_sections()
        residents = {image_id for image_id in BY_ID if image_id.startswith("RESIDENT_")}
        self.assertEqual(set(sections[make_characters.SECTION]), set(BY_ID) - residents | {make_characters.SHADOW})
        # the minigames look in "minigames" (the results card's portrait is the cards')
        self.assertNotIn("shift", sections)
        for section in ("minigames",):
            self.assertEqual(set(sections[section]), residents, section)
        files = {image.get("file") for image in described.values()}
        on_disk = {make_characters.IMAGE_FOLDER + "/" + name
                   for name in os.listdir(os.path.join(DATA, make_characters.IMAGE_FOLDER))}
        self.assertEqual(files, on_disk, "a picture without description, or a description without picture")

    def test_every_strip_holds_its_frames_at_the_frame_size(self):
        described = described_images()
        for image_id, (_, _look, frames, width, height, _pose) in BY_ID.items():
            image = described[image_id]
            counted, columns = frame_counts(image)
            self.assertEqual(counted, frames, image_id)
            rows = (frames + columns - 1) // columns
            self.assertEqual(png_size(os.path.join(DATA, image.get("file"))), (columns * width, rows * height),
                             image_id)
            # the engine keeps one picture in one texture only up to 1024 pixels a side
            self.assertLessEqual(max(columns * width, rows * height), 1024, image_id)
        self.assertEqual(png_size(os.path.join(DATA, described[make_characters.SHADOW].get("file"))),
                         make_characters.SHADOW_SIZE)

    def test_every_look_stands_and_walks_facing_down_up_and_right_only(self):
        for base in make_characters.CAST:
            for direction in ("DOWN", "UP", "RIGHT"):
                self.assertEqual(BY_ID[base + "_IDLE_" + direction][2], 1, "a still idle lets idle fidgets start")
                self.assertEqual(BY_ID[base + "_WALK_" + direction][2], make_characters.WALK_FRAMES)
        self.assertFalse([name for name in BY_ID if "LEFT" in name], "left is the right picture mirrored")

    def test_every_patient_look_shows_its_health(self):
        patients = [base for base, (_, is_patient) in make_characters.CAST.items() if is_patient]
        self.assertEqual(len(patients), 12)
        for base in patients:
            for emotion in ("HEALTHY", "FEELBETTER", "ILL", "SERIOUSILL", "DROOL", "SELECTED"):
                self.assertIn(base + "_IDLE_DOWN_" + emotion, BY_ID)
            for direction in ("DOWN", "UP", "RIGHT"):
                self.assertIn(base + "_WALK_" + direction + "_SICK", BY_ID)
            for posture in ("SIT", "LAY", "WEIGHING"):
                self.assertEqual(BY_ID[base + "_" + posture][2], 1, "a still posture lets idle fidgets start")
                for emotion in ("HEALTHY", "FEELBETTER", "ILL", "SERIOUSILL"):
                    self.assertEqual(BY_ID[base + "_" + posture + "_" + emotion][2], 1)
                self.assertEqual(BY_ID[base + "_" + posture + "_DROOL"][2], make_characters.DROOL_FRAMES)
            self.assertIn("PORTRAIT_" + base, BY_ID, "the minigames' patient card")

    def test_the_staff_work_in_every_facing_and_the_resident_has_the_results_frames(self):
        for base, (_, is_patient) in make_characters.CAST.items():
            if is_patient:
                continue
            for direction in ("DOWN", "UP", "RIGHT"):
                self.assertEqual(BY_ID[base + "_WORK_" + direction][2], make_characters.WORK_FRAMES)
        # the card shows frame 2 while counting, then 0 failed, 1 passed or 3 expert
        self.assertEqual(BY_ID["RESIDENT_doctor"][2], 4)

    def test_the_names_the_ward_asks_for_find_the_drawn_pictures(self):
        cases = [
            # (base, animation, facing, emotion) → (image, drawn mirrored)
            (("NURSE", "WORK", "DOWN", ""), ("NURSE_WORK_DOWN", False)),
            (("NURSE", "WORK_UP", "DOWN", ""), ("NURSE_WORK_UP", False)),
            (("DOCTOR", "WORK_RIGHT", "UP", ""), ("DOCTOR_WORK_RIGHT", False)),
            (("DOCTOR", "WORK", "LEFT", ""), ("DOCTOR_WORK_RIGHT", True)),
            (("NURSE", "WORK_LEFT", "DOWN", ""), ("NURSE_WORK_RIGHT", True)),
            (("PATIENT_MAN", "SIT", "DOWN", "ILL"), ("PATIENT_MAN_SIT_ILL", False)),
            (("PATIENT_MAN", "SIT", "UP", "SERIOUSILL"), ("PATIENT_MAN_SIT_SERIOUSILL", False)),
            (("PATIENT_GIRL_NORMAL", "SIT", "RIGHT", ""), ("PATIENT_GIRL_NORMAL_SIT", False)),
            (("PATIENT_GRANDMA", "LAY", "DOWN", "DROOL"), ("PATIENT_GRANDMA_LAY_DROOL", False)),
            (("PATIENT_BOY", "LAY", "LEFT", "FEELBETTER"), ("PATIENT_BOY_LAY_FEELBETTER", True)),
            (("PATIENT_GRANDPA", "LAY_LEFT", "DOWN", "ILL"), ("PATIENT_GRANDPA_LAY", True)),
            (("PATIENT_WOMAN", "WEIGHING", "DOWN", "HEALTHY"), ("PATIENT_WOMAN_WEIGHING_HEALTHY", False)),
            (("PATIENT_WOMAN", "WALK", "UP", "HEALTHY"), ("PATIENT_WOMAN_WALK_UP", False)),
            (("PATIENT_MAN_NORMAL", "IDLE", "DOWN", "ILL"), ("PATIENT_MAN_NORMAL_IDLE_DOWN_ILL", False)),
        ]
        for asked, expected in cases:
            self.assertEqual(image_for(*asked), expected, asked)


@unittest.skipIf(cairo is None, "pycairo missing: install python3-cairo (scripts/setup)")
class CharacterPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        make_characters.main(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def pixels(self, data, image_id):
        surface = cairo.ImageSurface.create_from_png(os.path.join(data, make_characters.file_name(image_id)))
        return surface.get_width(), surface.get_height(), surface.get_stride(), bytes(surface.get_data())

    def test_committed_pictures_are_the_drawn_ones(self):
        # Other cairo builds may round an edge pixel differently; a changed drawing moves far more.
        for image_id in BY_ID:
            width, height, stride, committed = self.pixels(DATA, image_id)
            size, _, _, drawn = self.pixels(self.folder.name, image_id)
            self.assertEqual(size, width, image_id)
            differing = sum(1 for a, b in zip(committed, drawn) if abs(a - b) > 3)
            self.assertLess(differing, len(drawn) // 500 + 1,
                            image_id + " differs: run tools/art/game/make_characters.py")
        with open(os.path.join(DATA, make_characters.SECTION_FILE), encoding="utf-8") as committed, \
                open(os.path.join(self.folder.name, make_characters.SECTION_FILE), encoding="utf-8") as drawn:
            self.assertEqual(committed.read(), drawn.read())

    def test_no_frame_is_cut_at_its_edges_and_every_animated_frame_moves(self):
        for image_id, (_, _look, frames, width, height, _pose) in BY_ID.items():
            _, _, stride, data = self.pixels(DATA, image_id)
            columns = make_characters.columns_of(frames, width)
            cells = []
            for i in range(frames):
                x0, y0 = (i % columns) * width, (i // columns) * height

                def alpha(x, y):
                    return data[(y0 + y) * stride + (x0 + x) * 4 + 3]
                edge = [alpha(x, 0) for x in range(width)] + [alpha(0, y) for y in range(height)] + \
                       [alpha(width - 1, y) for y in range(height)]
                self.assertEqual(max(edge), 0, "%s frame %d touches its top or side edge" % (image_id, i))
                cell = b"".join(data[(y0 + y) * stride + x0 * 4:(y0 + y) * stride + (x0 + width) * 4]
                                for y in range(height))
                self.assertTrue(any(cell[3::4]), "%s frame %d is empty" % (image_id, i))
                cells.append(cell)
            for i in range(1, frames):
                self.assertNotEqual(cells[i - 1], cells[i], "%s frames %d and %d are alike" % (image_id, i - 1, i))


if __name__ == "__main__":
    unittest.main()
