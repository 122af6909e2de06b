#!/usr/bin/env python3
"""The ward's pictures in the data folder are the ones make_ward.py draws: the section file names
exactly the pictures the script makes, in the sections the ward's objects read them from, each
file has its picture's size, every treatment has its station, every picture the ward's scripts
name is described, the hidden things have their strips of frames (and the section file their
frame counts), one treasure picture for each treasure the scripts hide, and (with pycairo) the
committed pixels are the drawn ones."""
import os
import re
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_ward  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_ward.DATA
MADE = make_ward.pictures()
BY_ID = {entry[0]: entry for entry in MADE}
SCRIPTS = [os.path.join(DATA, "script", "ward", name) for name in ("rules.lua", "rooms.lua", "patients.lua",
                                                                    "shifts.lua", "hidden.lua")]
# Quoted ids in the scripts that name the ward's own pictures (the icons are the heads-up display's).
PICTURE_NAME = re.compile(r'"((?:STATION|DESK|DECOR|WAITING|ROOM\d|WORK)_[A-Z0-9_]+|UNLOCK_GOLDEN_HEART|GUINEAPIG)"')


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def described_images():
    """id → (section, file) of every image the section file describes."""
    root = ElementTree.parse(os.path.join(DATA, make_ward.SECTION_FILE)).getroot()
    found = {}
    for section in root.iter("Section"):
        for image in section.iter("Image"):
            found[image.get("id")] = (section.get("name"), image.get("file"))
    return found


def described_columns():
    """id → the frame count the section file gives (1 without "columncount")."""
    root = ElementTree.parse(os.path.join(DATA, make_ward.SECTION_FILE)).getroot()
    return {image.get("id"): int(image.get("columncount", "1")) for image in root.iter("Image")}


def hidden_treasures():
    """How many treasures script/ward/hidden.lua hides (its entries of "ward.treasures")."""
    with open(os.path.join(DATA, "script", "ward", "hidden.lua"), encoding="utf-8") as f:
        return len(re.findall(r"\{ room = \d, shift = \d, place = \"\w+\" \}", f.read()))


class WardDescriptionsTest(unittest.TestCase):
    def test_the_section_file_names_exactly_the_drawn_pictures_in_their_sections(self):
        described = described_images()
        self.assertEqual(set(described), set(BY_ID))
        for image_id, (section, file_name) in described.items():
            self.assertEqual(section, BY_ID[image_id][2], image_id)
            self.assertEqual(file_name, BY_ID[image_id][1], image_id)
        on_disk = {make_ward.IMAGE_FOLDER + "/" + name for name in os.listdir(os.path.join(DATA, make_ward.IMAGE_FOLDER))}
        self.assertEqual({entry[1] for entry in MADE}, on_disk, "a picture without description, or the reverse")

    def test_furniture_textures_copy_their_edges_around_the_picture(self):
        # A station's outline is drawn a fraction of a pixel off: without the copied edges the
        # filter reads the picture's opposite edge, a stray line over the station.
        root = ElementTree.parse(os.path.join(DATA, make_ward.SECTION_FILE)).getroot()
        for section in root.iter("Section"):
            wanted = "true" if section.get("name") == make_ward.FURNITURE_SECTION else "false"
            for image in section.iter("Image"):
                self.assertEqual(image.get("padding"), wanted, image.get("id"))

    def test_every_file_has_its_pictures_size(self):
        for image_id, file_name, _section, width, height in MADE:
            self.assertEqual(png_size(os.path.join(DATA, file_name)), (width, height), image_id)

    def test_every_room_has_its_backdrop_and_every_treatment_its_station(self):
        for room, treatments in make_ward.ROOMS.items():
            self.assertIn(make_ward.backdrop_id(room), BY_ID)
            self.assertEqual(BY_ID[make_ward.backdrop_id(room)][3:], make_ward.SCREEN)
            for treatment in treatments:
                self.assertIn(treatment, make_ward.TREATMENTS)
        for treatment in make_ward.TREATMENTS:
            self.assertIn(make_ward.station_id(treatment), BY_ID, treatment)

    def test_every_station_has_each_bought_stage_at_the_plain_stations_size(self):
        # The ward places every stage at the plain station's spots: a stage of another size would
        # put the patient and the nurse beside the furniture.
        for treatment in make_ward.TREATMENTS:
            plain = BY_ID[make_ward.station_id(treatment)]
            for stage in range(2, make_ward.STAGES + 1):
                image_id = make_ward.stage_id(treatment, stage)
                self.assertIn(image_id, BY_ID)
                self.assertEqual(BY_ID[image_id][2:], plain[2:], image_id)

    def test_every_picture_the_wards_scripts_name_is_described(self):
        named = set()
        for path in SCRIPTS:
            with open(path, encoding="utf-8") as f:
                named |= set(PICTURE_NAME.findall(f.read()))
        self.assertTrue(named, "the scripts name no picture")
        self.assertEqual(named - set(BY_ID), set())


class HiddenThingsTest(unittest.TestCase):
    def test_the_guinea_pig_peeks_and_hops_in_frames_of_one_size(self):
        columns = described_columns()
        self.assertEqual(columns["GUINEAPIG"], 1)
        self.assertEqual(columns["GUINEAPIG_HAPPY"], make_ward.HIDDEN["GUINEAPIG_HAPPY"][2])
        self.assertGreaterEqual(columns["GUINEAPIG_HAPPY"], 3)
        frame = make_ward.HIDDEN["GUINEAPIG"][1]
        self.assertEqual(BY_ID["GUINEAPIG"][3:], frame)
        self.assertEqual(BY_ID["GUINEAPIG_HAPPY"][3:], (frame[0] * columns["GUINEAPIG_HAPPY"], frame[1]))

    def test_every_treasure_the_scripts_hide_has_its_pictures(self):
        count = hidden_treasures()
        self.assertEqual(count, 10)
        columns = described_columns()
        for number in range(1, count + 1):
            rest, found = "TREASURE_%d" % number, "TREASURE_%d_FOUND" % number
            self.assertEqual(columns[rest], 1, rest)
            self.assertGreater(columns[found], 1, found)
            width, height = BY_ID[rest][3:]
            self.assertEqual(BY_ID[found][3:], (width * columns[found], height), found)
        self.assertNotIn("TREASURE_%d" % (count + 1), BY_ID)


@unittest.skipIf(cairo is None, "pycairo is not installed")
class WardPixelsTest(unittest.TestCase):
    def test_the_committed_pictures_are_the_drawn_ones(self):
        with tempfile.TemporaryDirectory() as scratch:
            make_ward.main(scratch)
            for image_id, file_name, _section, _w, _h in MADE:
                drawn = cairo.ImageSurface.create_from_png(os.path.join(scratch, file_name))
                committed = cairo.ImageSurface.create_from_png(os.path.join(DATA, file_name))
                self.assertEqual(bytes(drawn.get_data()), bytes(committed.get_data()), image_id)

    def test_furniture_is_not_cut_at_its_edges_and_stands_on_its_bottom_edge(self):
        for image_id in make_ward.FURNITURE:
            surface = make_ward.render_furniture(image_id)
            width, height = surface.get_width(), surface.get_height()
            stride = surface.get_stride()
            data = bytes(surface.get_data())

            def alpha(x, y):
                return data[y * stride + x * 4 + 3]
            for x in range(width):
                self.assertLess(alpha(x, 0), 200, "%s is cut at its top" % image_id)
            for y in range(height):
                self.assertLess(alpha(0, y), 200, "%s is cut at its left" % image_id)
                self.assertLess(alpha(width - 1, y), 200, "%s is cut at its right" % image_id)
            if not image_id.startswith(("STATION_", "DESK_", "DECOR_", "WAITING_")):
                continue  # marks and pictures, not things that stand on the floor
            lowest = max(y for y in range(height) for x in range(0, width, 2) if alpha(x, y) > 100)
            self.assertGreaterEqual(lowest, height - 8, "%s floats above its bottom edge" % image_id)


    def test_hidden_frames_are_not_cut_and_a_found_treasure_ends_empty(self):
        for image_id, (_file, (width, height), frames, _draw) in make_ward.HIDDEN.items():
            surface = make_ward.render_hidden(image_id)
            stride = surface.get_stride()
            data = bytes(surface.get_data())

            def alpha(x, y):
                return data[y * stride + x * 4 + 3]
            for frame in range(frames):
                left = frame * width
                for y in range(height):
                    self.assertLess(alpha(left, y), 200, "%s frame %d is cut at its left" % (image_id, frame))
                    self.assertLess(alpha(left + width - 1, y), 200, "%s frame %d is cut at its right" % (image_id, frame))
                for x in range(left, left + width):
                    self.assertLess(alpha(x, 0), 200, "%s frame %d is cut at its top" % (image_id, frame))
            if image_id.endswith("_FOUND"):
                last = max(alpha(x, y) for x in range((frames - 1) * width, frames * width) for y in range(height))
                self.assertEqual(last, 0, "%s: the taken treasure still shows" % image_id)


if __name__ == "__main__":
    unittest.main()
