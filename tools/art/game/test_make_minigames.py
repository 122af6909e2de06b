#!/usr/bin/env python3
"""The minigames' pictures in the data folder are the ones make_minigames.py draws: the section file
names exactly them and the heading fonts, each file has the size of its frame strip, the names the
minigames ask for are there for every patient look, skin colour and gender, the bandage's five
shapes join their neighbours, and (with pycairo) the committed pixels are the drawn ones."""
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_minigames  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_minigames.DATA
MADE = make_minigames.pictures()
BY_ID = {p.id: p for p in MADE}


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def described():
    root = ElementTree.parse(os.path.join(DATA, make_minigames.SECTION_FILE)).getroot()
    return {(section.get("name"), entry.get("id")): entry for section in root.iter("Section") for entry in section}


def patient_looks():
    """The base animation names of the ward's patients, as the characters' script draws them."""
    import make_characters
    return [base for base, (_, is_patient) in make_characters.CAST.items() if is_patient]


class MinigameDescriptionsTest(unittest.TestCase):
    def test_the_section_file_names_exactly_the_drawn_pictures_and_the_fonts(self):
        entries = described()
        fonts = {("default", font_id) for font_id, _ in make_minigames.FONTS}
        self.assertEqual(set(entries), {(make_minigames.SECTION, p.id) for p in MADE} | fonts)
        files = {e.get("file") for k, e in entries.items() if k not in fonts}
        folder = os.path.join(DATA, make_minigames.IMAGE_FOLDER)
        self.assertEqual(files, {make_minigames.IMAGE_FOLDER + "/" + name for name in os.listdir(folder)},
                         "a picture without description, or a description without picture")
        for key in fonts:
            self.assertTrue(os.path.exists(os.path.join(DATA, entries[key].get("file"))), key)

    def test_every_strip_holds_its_frames_at_the_frame_size(self):
        entries = described()
        for picture in MADE:
            entry = entries[(make_minigames.SECTION, picture.id)]
            self.assertEqual(int(entry.get("framecount") or 1), picture.frames, picture.id)
            self.assertEqual(png_size(os.path.join(DATA, picture.file)),
                             (picture.width, picture.height * picture.frames), picture.id)

    def test_the_names_the_minigames_ask_for_are_there(self):
        frames = {
            "MINIGAME_TIMEBAR_FILL": 4, "MINIGAME_LEVEL_LAMP": 10, "MINIGAME_ITEM": 3, "MINIGAME_HELP_BUTTON": 4,
            "MINIGAME_END_BACKGROUND": 1, "MINIGAME_END_GLOW": 1, "HEADING_GLOW": 1, "BANDAID_TUTORIAL": 1,
        }
        for gender in ("male", "female"):
            frames["BANDAID_BACKGROUND_" + gender] = 1
            for name in ("BANDAID_BANDAIDS1_", "BANDAID_SCRATCHES_", "BANDAID_SHADOWS_"):
                frames[name + gender] = 5
            for skin in ("light", "peach", "tan", "brown", "dark"):
                frames["BANDAID_KNEE_%s_%s" % (skin, gender)] = 1
        for base in patient_looks():
            frames["MINIGAME_END_" + base] = 1
        for name, count in frames.items():
            self.assertIn(name, BY_ID)
            self.assertEqual(BY_ID[name].frames, count, name)

    def test_every_skin_colour_the_patients_have_has_a_knee(self):
        # The ward's patients name their skin colour in script/ward/patients.lua.
        with open(os.path.join(DATA, "script", "ward", "patients.lua"), encoding="utf-8") as script:
            text = script.read()
        import re
        skins = set(re.findall(r'skinColor = "(\w+)"', text))
        self.assertTrue(skins, "the patients' looks name no skin colour")
        for skin in skins:
            for gender in ("male", "female"):
                self.assertIn("BANDAID_KNEE_%s_%s" % (skin, gender), BY_ID)

    def test_the_chain_grid_fits_on_the_knee(self):
        # The game lays five columns and six rows of cells (a piece less two pixels) from (51, 20).
        cell = make_minigames.bandaid.PIECE_SIZE - 2
        width, height = make_minigames.bandaid.KNEE_SIZE
        self.assertLessEqual(51 + 5 * cell + 1, width)
        self.assertLessEqual(20 + 6 * cell + 1, height)


@unittest.skipIf(cairo is None, "pycairo missing: install python3-cairo (scripts/setup)")
class MinigamePicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        make_minigames.main(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_committed_pictures_are_the_drawn_ones(self):
        for picture in MADE:
            committed = cairo.ImageSurface.create_from_png(os.path.join(DATA, picture.file))
            drawn = cairo.ImageSurface.create_from_png(os.path.join(self.folder.name, picture.file))
            a, b = bytes(committed.get_data()), bytes(drawn.get_data())
            self.assertEqual(len(a), len(b), picture.id)
            # Other cairo builds may round an edge pixel differently; a changed drawing moves far more.
            differing = sum(1 for x, y in zip(a, b) if abs(x - y) > 3)
            self.assertLess(differing, len(a) // 500 + 1,
                            picture.id + " differs: run tools/art/game/make_minigames.py")
        with open(os.path.join(DATA, make_minigames.SECTION_FILE), encoding="utf-8") as committed, \
                open(os.path.join(self.folder.name, make_minigames.SECTION_FILE), encoding="utf-8") as drawn:
            self.assertEqual(committed.read(), drawn.read())

    def test_every_frame_shows_something(self):
        for picture in MADE:
            surface = cairo.ImageSurface.create_from_png(os.path.join(DATA, picture.file))
            data, stride = bytes(surface.get_data()), surface.get_stride()
            frame_bytes = stride * picture.height
            for frame in range(picture.frames):
                alpha = data[frame * frame_bytes:(frame + 1) * frame_bytes][3::4]
                self.assertTrue(any(alpha), "%s frame %d is empty" % (picture.id, frame))

    def test_the_shapes_meet_their_neighbours_at_the_cell_edges(self):
        # A chain element's piece reaches the edge it leaves or enters through, in the middle of
        # that edge, and covers nothing at the corners; a cap's other end stays inside the cell.
        size = make_minigames.bandaid.PIECE_SIZE
        surface = cairo.ImageSurface.create_from_png(os.path.join(DATA, BY_ID["BANDAID_BANDAIDS1_male"].file))
        data, stride = bytes(surface.get_data()), surface.get_stride()

        def opaque(frame, x, y):
            return data[(frame * size + y) * stride + x * 4 + 3] > 128

        middle, last = size // 2, size - 1
        edges = {"top": (middle, 0), "bottom": (middle, last), "left": (0, middle), "right": (last, middle)}
        # start, end, clockwise corner, counter-clockwise corner, straight (unturned: the chain runs up)
        touched = [{"top"}, {"bottom"}, {"bottom", "right"}, {"bottom", "left"}, {"top", "bottom"}]
        for frame, sides in enumerate(touched):
            for side, (x, y) in edges.items():
                self.assertEqual(opaque(frame, x, y), side in sides, "frame %d, %s edge" % (frame, side))
            for corner in ((0, 0), (last, 0), (0, last), (last, last)):
                self.assertFalse(opaque(frame, *corner), "frame %d corner %s" % (frame, corner))


if __name__ == "__main__":
    unittest.main()
