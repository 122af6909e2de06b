#!/usr/bin/env python3
"""The cards' pictures in the data folder are the ones make_cards.py draws: the section file names
exactly the drawn pictures at their sizes and frame counts, every picture and text that
script/shell/cards.lua asks for exists (the texts in English and Chinese), the hint balloon's arrow
corners reach their picture corner while its plain corners leave it empty, and (with pycairo) the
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
import make_cards  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_cards.DATA
MADE = make_cards.pictures()
SCRIPT = os.path.join(DATA, "script", "shell", "cards.lua")


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def described():
    """{(section, id): Image element} of the committed section file."""
    root = ElementTree.parse(os.path.join(DATA, make_cards.SECTION_FILE)).getroot()
    found = {}
    for section in root.iter("Section"):
        for image in section.iter("Image"):
            found[(section.get("name"), image.get("id"))] = image
    return found


def frame_counts(image):
    columns = frames = 1
    if image.get("columncount"):
        columns = frames = int(image.get("columncount"))
    if image.get("framecount"):
        frames = int(image.get("framecount"))
    return frames, columns


def texts(path):
    root = ElementTree.parse(path).getroot()
    return {node.get("id"): node.text or "" for node in root.iter("String")}


def script_text():
    with open(SCRIPT, encoding="utf-8") as f:
        return f.read()


class CardDescriptionsTest(unittest.TestCase):
    def test_the_sections_name_exactly_the_drawn_pictures_at_their_sizes(self):
        images = described()
        expected = {(entry[0], entry[1]) for entry in MADE}
        self.assertEqual(set(images), expected)
        for section, image_id, path, frames, columns, width, height, _draw in MADE:
            image = images[(section, image_id)]
            self.assertEqual(image.get("file"), path)
            self.assertEqual(frame_counts(image), (frames, columns), image_id)
            self.assertEqual(png_size(os.path.join(DATA, path)), (width, height), image_id)
            self.assertLessEqual(max(width, height), 1024, image_id)
        on_disk = {make_cards.IMAGE_FOLDER + "/" + name for name in os.listdir(os.path.join(DATA, make_cards.IMAGE_FOLDER))}
        self.assertEqual(on_disk, {entry[2] for entry in MADE}, "a picture without description, or the reverse")

    def test_every_picture_the_script_names_exists(self):
        images = described()
        script = script_text()
        named = set(re.findall(r'"([A-Za-z0-9_]+):(cards|shift)"', script))
        # pictures put together from a room number
        for room in make_cards.ROOMS:
            named |= {("CARD_MAP_%d" % room, "cards"), ("CARD_MAP_SMALL_%d" % room, "cards")}
        named |= {(name, "cards") for name in re.findall(r'"(CARD_HINT_[A-Z]+)"', script)}
        named |= {(icon, "cards") for icon in re.findall(r'"(CARD_ICON_[A-Z]+)"', script)}
        named |= {(image, "cards") for image in re.findall(r'button\("[A-Z_]+", "([A-Z_]+)"', script)}
        self.assertTrue(named)
        for image_id, section in named:
            self.assertIn((section, image_id), images, image_id + ":" + section)
        # what the dialogs ask for by fixed names
        for image_id in ("WIN", "FAIL", "RESIDENT_doctor"):
            self.assertIn(("shift", image_id), images)
        for corner in ("TOP_LEFT", "TOP_RIGHT", "BOT_LEFT", "BOT_RIGHT"):
            self.assertIn(("cards", "BORDER_HINT_%s_ARROW" % corner), images)
        for arrow in ("HINT_ARROW_VER", "HINT_ARROW_HOR"):
            self.assertIn(("default", arrow), images)

    def test_every_text_the_script_names_is_there_in_english_and_chinese(self):
        script = script_text()
        ids = set(re.findall(r'(?:textID|tooltip) = "([A-Z0-9_]+)"', script))
        ids |= set(re.findall(r'(?:text|caption)\("([A-Z0-9_]+)"', script))
        for tip, words in re.findall(r'button\("[A-Z_]+", "[A-Z_]+", \d+, "([A-Z_]+)", "([A-Z_]+)"\)', script):
            ids |= {tip, words}
        self.assertIn("CARD_TIP_MAP", ids)
        ids |= {"SEL_ROOM_FORMAT", "SEL_ROOM_SHIFT", "SEL_ROOM_FOUND", "SEL_ROOM_NOT_FOUND", "SEL_ROOM_SPECIAL_FMT",
                "TEXT_SHIFTEND_NEXTSHIFT", "TEXT_SHIFTEND_RETRYSHIFT", "HINT_HEAD", "HINT_LEVEL_UP"}
        ids |= {"SEL_ROOM%d_NAME" % room for room in make_cards.ROOMS}
        ids |= {"SEL_ROOM_GRADE%d" % grade for grade in range(1, 8)}
        english = texts(os.path.join(DATA, "engine", "commontext.xml"))
        chinese = texts(os.path.join(DATA, "..", "data-patch", "engine", "commontext.xml"))
        for text_id in sorted(ids):
            self.assertTrue(english.get(text_id), text_id)
            self.assertTrue(chinese.get(text_id), text_id)
        # the formats take the same values in both languages
        for text_id in ("SEL_ROOM_FORMAT", "SEL_ROOM_SPECIAL_FMT", "CARD_SHIFTBEGIN_HEAD", "CARD_SHIFTBEGIN_GOAL"):
            self.assertEqual(re.findall(r"%[ds]", english[text_id]), re.findall(r"%[ds]", chinese[text_id]), text_id)


@unittest.skipIf(cairo is None, "pycairo missing: install python3-cairo (scripts/setup)")
class CardPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        make_cards.main(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    @staticmethod
    def pixels(data, path):
        surface = cairo.ImageSurface.create_from_png(os.path.join(data, path))
        return surface.get_width(), surface.get_stride(), bytes(surface.get_data())

    def test_committed_pictures_are_the_drawn_ones(self):
        # Other cairo builds may round an edge pixel differently; a changed drawing moves far more.
        for entry in MADE:
            width, _, committed = self.pixels(DATA, entry[2])
            drawn_width, _, drawn = self.pixels(self.folder.name, entry[2])
            self.assertEqual(drawn_width, width, entry[1])
            differing = sum(1 for a, b in zip(committed, drawn) if abs(a - b) > 3)
            self.assertLess(differing, len(drawn) // 500 + 1, entry[1] + " differs: run tools/art/game/make_cards.py")
        with open(os.path.join(DATA, make_cards.SECTION_FILE), encoding="utf-8") as committed, \
                open(os.path.join(self.folder.name, make_cards.SECTION_FILE), encoding="utf-8") as drawn:
            self.assertEqual(committed.read(), drawn.read())

    def test_arrow_corners_reach_their_corner_and_plain_corners_leave_it_empty(self):
        size = make_cards.CORNER
        corners = {"TOP_LEFT": (1, 1), "TOP_RIGHT": (size - 2, 1), "BOT_LEFT": (1, size - 2),
                   "BOT_RIGHT": (size - 2, size - 2)}
        plain = {"TOP_LEFT": "tl", "TOP_RIGHT": "tr", "BOT_LEFT": "bl", "BOT_RIGHT": "br"}
        for corner, (x, y) in corners.items():
            _, stride, data = self.pixels(DATA, "images/cards/hint_arrow_%s.png" % corner.lower())
            self.assertGreater(data[y * stride + x * 4 + 3], 128, corner + ": the arrow's tip is on the corner")
            _, stride, data = self.pixels(DATA, "images/cards/hint_%s.png" % plain[corner])
            self.assertEqual(data[y * stride + x * 4 + 3], 0, corner + ": a plain corner is round and empty there")


if __name__ == "__main__":
    unittest.main()
