#!/usr/bin/env python3
"""The shop's pictures in the data folder are the ones make_shop.py draws: the section file names
exactly the drawn pictures, each file has the size of its frames stacked vertically, every picture
the shop's script, blueprint and dialogs name exists, and (with pycairo) the committed pixels are
the drawn ones."""
import os
import re
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_shop  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_shop.DATA
SCRIPT = os.path.join(DATA, "script", "shell", "shop.lua")
BLUEPRINT = os.path.join(DATA, "properties", "definitions_shop.xml")


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def described():
    root = ElementTree.parse(os.path.join(DATA, make_shop.SECTION_FILE)).getroot()
    sections = [s for s in root.iter("Section") if s.get("name") == make_shop.SECTION]
    assert len(sections) == 1, "one section named " + make_shop.SECTION
    return sections[0]


def described_images():
    return {image.get("id"): image for image in described().iter("Image")}


class ShopDescriptionsTest(unittest.TestCase):
    def test_the_section_names_exactly_the_pictures_on_disk(self):
        files = {image.get("file") for image in described_images().values()}
        on_disk = {make_shop.IMAGE_FOLDER + "/" + name
                   for name in os.listdir(os.path.join(DATA, make_shop.IMAGE_FOLDER))}
        self.assertEqual(files, on_disk, "a picture without description, or a description without picture")

    def test_every_picture_holds_its_frames_stacked_vertically(self):
        sizes = {}
        if cairo is not None:
            sizes = {image_id: (surface.get_width(), surface.get_height() // frames)
                     for image_id, surface, frames in make_shop.pictures()}
        for image_id, image in described_images().items():
            frames = int(image.get("framecount", "1"))
            width, height = png_size(os.path.join(DATA, image.get("file")))
            self.assertEqual(height % frames, 0, image_id)
            if sizes:
                self.assertEqual((width, height // frames), sizes[image_id], image_id)
            self.assertLessEqual(max(width, height), 1024, image_id)
        images = described_images()
        self.assertEqual(images["SHOP_ARROW"].get("framecount"), "2", "affordable and too dear")
        for button in ("SHOP_BUTTON_DONE", "SHOP_BUTTON_MENU", "SHOP_BUTTON_TROPHIES", "SHOP_BUTTON_BUY",
                       "SHOP_BUTTON_CANCEL"):
            self.assertEqual(images[button].get("framecount"), "4", button)

    def test_every_furniture_stage_has_one_size(self):
        images = described_images()
        for prefix, size in make_shop.ITEMS.items():
            for stage in range(1, make_shop.STAGES + 1):
                image = images[prefix + "_%d" % stage]
                self.assertEqual(png_size(os.path.join(DATA, image.get("file"))), size, image.get("id"))

    def test_the_shop_finds_every_picture_and_font_it_names(self):
        images = set(described_images())
        fonts = {font.get("id") for font in described().iter("Font")}
        for font in described().iter("Font"):
            self.assertTrue(os.path.exists(os.path.join(DATA, font.get("file"))), font.get("file"))
        # the names the shop reads itself
        self.assertLessEqual({"SHOP_ARROW", "SHOP_ARROW_HL", "SHOP_RECOMMENDED", "FULLY_DECORATED"}, images)
        blueprint = ElementTree.parse(BLUEPRINT).getroot()
        for node in blueprint.iter():
            if node.get("section") == make_shop.SECTION:
                if node.get("image"):
                    self.assertIn(node.get("image"), images, node.get("name"))
                if node.get("font"):
                    self.assertIn(node.get("font"), fonts, node.get("name"))
        with open(SCRIPT, encoding="utf-8") as f:
            script = f.read()
        for name in re.findall(r'image = "([A-Z_0-9]+)"', script):
            self.assertIn(name, images)
        furniture = re.findall(r'picture = "([A-Z_0-9]+)", size = \{ (\d+), (\d+) \}', script)
        self.assertEqual({prefix for prefix, _w, _h in furniture}, set(make_shop.ITEMS))
        for prefix, width, height in furniture:
            # the script places the arrow by the picture's width
            self.assertEqual((int(width), int(height)), make_shop.ITEMS[prefix], prefix)
            for stage in range(1, make_shop.STAGES + 1):
                self.assertIn("%s_%d" % (prefix, stage), images)

    def test_every_station_the_shop_sells_has_a_card_picture_of_each_bought_stage(self):
        images = {image_id: image.get("file") for image_id, image in described_images().items()}
        with open(SCRIPT, encoding="utf-8") as f:
            script = f.read()
        rooms = re.search(r"ROOM_STATIONS = \{(.*?)\n\}", script, re.S)
        self.assertIsNotNone(rooms, "the shop names no stations")
        treatments = set(re.findall(r'"([a-z]+)"', rooms.group(1)))
        self.assertEqual(treatments, set(make_shop.make_ward.TREATMENTS))
        for treatment in treatments:
            for stage in range(2, make_shop.ward_stages.STAGES + 1):
                image_id = make_shop.station_card_id(treatment, stage)
                self.assertIn(image_id, images)
                width, height = png_size(os.path.join(DATA, images[image_id]))
                self.assertLessEqual(width, make_shop.STATION_CARD_SIZE[0], image_id)
                self.assertLessEqual(height, make_shop.STATION_CARD_SIZE[1], image_id)

    @unittest.skipIf(cairo is None, "drawing needs pycairo")
    def test_the_committed_pixels_are_the_drawn_ones(self):
        with tempfile.TemporaryDirectory() as folder:
            for image_id, surface, _frames in make_shop.pictures():
                path = os.path.join(folder, image_id + ".png")
                surface.write_to_png(path)
                drawn = cairo.ImageSurface.create_from_png(path)
                committed = cairo.ImageSurface.create_from_png(os.path.join(DATA, make_shop.file_of(image_id)))
                self.assertEqual(bytes(drawn.get_data()), bytes(committed.get_data()),
                                 image_id + ": remake the pictures with make_shop.py")


if __name__ == "__main__":
    unittest.main()
