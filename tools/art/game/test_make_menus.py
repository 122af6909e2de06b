#!/usr/bin/env python3
"""The menus' pictures in the data folder are the ones make_menus.py draws: the section file names
exactly the drawn pictures and the credits' two fonts, every file has its frames' size, the menus'
script names only pictures of the section, and (with pycairo) the committed pixels are the drawn
ones."""
import os
import re
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_menus  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_menus.DATA
SCRIPT = os.path.join(DATA, "script", "shell", "menus.lua")


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def described():
    root = ElementTree.parse(os.path.join(DATA, make_menus.SECTION_FILE)).getroot()
    sections = [s for s in root.iter("Section") if s.get("name") == make_menus.SECTION]
    assert len(sections) == 1, "one section named " + make_menus.SECTION
    images = {image.get("id"): image for image in sections[0].iter("Image")}
    fonts = {font.get("id"): font.get("file") for font in sections[0].iter("Font")}
    return images, fonts


class MenuDescriptionsTest(unittest.TestCase):
    def test_the_section_names_exactly_the_drawn_pictures_and_each_file_exists(self):
        images, fonts = described()
        self.assertEqual(set(images), set(make_menus.sizes()))
        files = {image.get("file") for image in images.values()}
        on_disk = {make_menus.IMAGE_FOLDER + "/" + name
                   for name in os.listdir(os.path.join(DATA, make_menus.IMAGE_FOLDER))}
        self.assertEqual(files, on_disk, "a picture without description, or a description without picture")
        self.assertEqual(fonts, make_menus.FONTS)
        for font_file in fonts.values():
            self.assertTrue(os.path.isfile(os.path.join(DATA, font_file)), font_file)

    def test_every_picture_holds_its_frames_at_the_frame_size(self):
        images, _ = described()
        for image_id, (width, height) in make_menus.sizes().items():
            frames = int(images[image_id].get("framecount", "1"))
            self.assertEqual(frames, make_menus.frames_of(image_id), image_id)
            self.assertEqual(png_size(os.path.join(DATA, images[image_id].get("file"))), (width, height * frames),
                             image_id)
            # one picture, one texture: at most 1024 pixels a side
            self.assertLessEqual(max(width, height * frames), 1024, image_id)

    def test_the_script_names_only_pictures_of_the_section(self):
        images, _ = described()
        with open(SCRIPT, encoding="utf-8") as f:
            script = f.read()
        named = set(re.findall(r'(?:image|cursorImage)\s*=\s*"(\w+)"(?!\s*\.\.)', script))
        # the helpers' picture argument: button(name, picture, ...), switch(name, picture, ...) ...
        named |= set(re.findall(r'\b(?:button|switch|pageButton|panel)\(\s*"\w+",\s*"(\w+)"', script))
        if '"HELP_PAGE_" .. number' in script:
            named |= {"HELP_PAGE_1", "HELP_PAGE_2"}
        self.assertGreater(len(named), 10)
        self.assertEqual(named - set(images), set())


@unittest.skipIf(cairo is None, "pycairo missing: install python3-cairo (scripts/setup)")
class MenuPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        make_menus.main(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def pixels(self, data, image_id):
        surface = cairo.ImageSurface.create_from_png(os.path.join(data, make_menus.file_name(image_id)))
        return surface.get_width(), bytes(surface.get_data())

    def test_committed_pictures_are_the_drawn_ones(self):
        # Other cairo builds may round an edge pixel differently; a changed drawing moves far more.
        for image_id in make_menus.sizes():
            width, committed = self.pixels(DATA, image_id)
            drawn_width, drawn = self.pixels(self.folder.name, image_id)
            self.assertEqual(drawn_width, width, image_id)
            if committed == drawn:
                continue
            differing = sum(1 for a, b in zip(committed, drawn) if abs(a - b) > 3)
            self.assertLess(differing, len(drawn) // 500 + 1, image_id + " differs: run tools/art/game/make_menus.py")
        with open(os.path.join(DATA, make_menus.SECTION_FILE), encoding="utf-8") as committed, \
                open(os.path.join(self.folder.name, make_menus.SECTION_FILE), encoding="utf-8") as drawn:
            self.assertEqual(committed.read(), drawn.read())


if __name__ == "__main__":
    unittest.main()
