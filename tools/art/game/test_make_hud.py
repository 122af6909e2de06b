#!/usr/bin/env python3
"""The heads-up display's pictures in the data folder are the ones make_hud.py draws: the section
file names exactly the pictures the script makes (and the fonts it gives), each file has the size of
its frame strip, the names the game's classes ask for are all there, the masks sweep in the order
their clocks turn, and (with pycairo) the committed pixels are the drawn ones."""
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_hud  # noqa: E402
from style import cairo  # noqa: E402

DATA = make_hud.DATA
MADE = make_hud.pictures()
BY_KEY = {(p.section, p.id): p for p in MADE}


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def grey_levels(path):
    """The first channel of an 8-bit RGBA PNG without filters, as make_hud writes its masks."""
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack(">II", data[16:24])
    idat, offset = b"", 8
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        if kind == b"IDAT":
            idat += data[offset + 8:offset + 8 + length]
        offset += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    return [[raw[y * stride + 1 + x * 4] for x in range(width)] for y in range(height)]


def described():
    root = ElementTree.parse(os.path.join(DATA, make_hud.SECTION_FILE)).getroot()
    entries = {}
    for section in root.iter("Section"):
        for entry in section:
            entries[(section.get("name"), entry.get("id"))] = entry
    return entries


class HudDescriptionsTest(unittest.TestCase):
    def test_the_section_file_names_exactly_the_drawn_pictures_and_the_fonts(self):
        entries = described()
        fonts = {(s, font_id) for s, pairs in make_hud.FONTS.items() for font_id, _ in pairs}
        self.assertEqual(set(entries), set(BY_KEY) | fonts)
        files = {e.get("file") or e.get("alphamask") for k, e in entries.items() if k not in fonts}
        on_disk = {make_hud.IMAGE_FOLDER + "/" + name for name in os.listdir(os.path.join(DATA, make_hud.IMAGE_FOLDER))}
        self.assertEqual(files, on_disk, "a picture without description, or a description without picture")
        for key in fonts:
            self.assertTrue(os.path.exists(os.path.join(DATA, entries[key].get("file"))), key)

    def test_every_strip_holds_its_frames_at_the_frame_size(self):
        entries = described()
        for key, picture in BY_KEY.items():
            entry = entries[key]
            counted = int(entry.get("framecount") or 1)
            self.assertEqual(counted, picture.frames, key)
            self.assertEqual(png_size(os.path.join(DATA, picture.file)), (picture.width, picture.height * picture.frames),
                             key)

    def test_the_names_the_game_asks_for_are_there(self):
        wanted = {
            "icons": ["ICON_" + t.upper() for t in ("bandage", "medicine", "checkup", "weigh", "xray", "plaster",
                                                     "bloodpressure", "ultrasound", "laser", "checkout")] +
                     ["ICON_%s_FILL" % t.upper() for t in make_hud.icons.TREATMENT_ORDER] +
                     ["TREATMENT_COUNT", "HEALTH_HEARTS", "HEALTH_HEARTS_BIG", "HEALTH_HEART_BREAK",
                      "HEALTH_ADD_FLOATER", "HEALTH_ADD_FLOATER_GOLD", "HEALTH_DEC_FLOATER", "HEALTH_BG_ADD",
                      "HEALTH_BG_DEC", "ICON_DOUBLE_HEART", "ICON_NO_STOCK", "UNLOCK_TREATMENT_COUNTER",
                      "UNLOCK_DOUBLE_HEART"],
            "scenegame": ["CLOCK_FRAME_ORANGE", "CLOCK_MASK", "CLOCKBG", "CLOCKGREEN", "CLOCKPOINTER",
                          "CLOCKTIMER_MASK"],
            "default": ["BALLOON_" + p for p in make_hud.BALLOON_PIECES] +
                       ["BALLOON_TIP", "BALLOON_BUBBLE", "SKIP_MOVIE_BUTTON", "SPARKLE_MEDIUM"],
            "minigames": ["BONUS_HEART_FLOATER"],
            # The event bar's icons: the default and the rush hour's (script/ward/events.lua).
            "hud": ["EVENT_ICON", "EVENT_ICON_RUSH"],
        }
        for section, names in wanted.items():
            for name in names:
                self.assertIn((section, name), BY_KEY)
        self.assertEqual(BY_KEY[("icons", "ICON_BANDAGE")].width, 48)
        self.assertEqual(BY_KEY[("icons", "HEALTH_HEARTS")].frames, 4)
        self.assertEqual((BY_KEY[("hud", "EVENT_ICON_RUSH")].width, BY_KEY[("hud", "EVENT_ICON_RUSH")].height),
                         (BY_KEY[("hud", "EVENT_ICON")].width, BY_KEY[("hud", "EVENT_ICON")].height))

    def test_the_balloon_pieces_match(self):
        size = {name: (BY_KEY[("default", "BALLOON_" + name)].width, BY_KEY[("default", "BALLOON_" + name)].height)
                for name in make_hud.BALLOON_PIECES}
        tile_w, tile_h = size["CENTER"]
        for name in ("TOP", "BOTTOM"):
            self.assertEqual(size[name][0], tile_w, name)
        for name in ("LEFT", "RIGHT"):
            self.assertEqual(size[name][1], tile_h, name)
        for row in (("TOPLEFT", "TOP", "TOPRIGHT"), ("BOTTOMLEFT", "BOTTOM", "BOTTOMRIGHT")):
            self.assertEqual(len({size[name][1] for name in row}), 1, row)

    def test_the_sweep_masks_follow_their_hands(self):
        # The shift clock's fill shrinks behind its hand, which starts at twelve and turns
        # clockwise: just right of twelve goes first (a high level), just left of it last (a low
        # one). The work clock's green grows behind its hand: the other way round.
        for name, rising in (("CLOCK_MASK", False), ("CLOCKTIMER_MASK", True)):
            levels = grey_levels(os.path.join(DATA, BY_KEY[("scenegame", name)].file))
            size = len(levels)
            top_right, top_left = levels[size // 4][size // 2 + 2], levels[size // 4][size // 2 - 3]
            self.assertEqual(levels[0][0], 0, name + ": outside the disc nothing shows")
            if rising:
                self.assertLess(top_right, top_left, name)
            else:
                self.assertGreater(top_right, top_left, name)


@unittest.skipIf(cairo is None, "pycairo missing: install python3-cairo (scripts/setup)")
class HudPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        make_hud.main(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_committed_pictures_are_the_drawn_ones(self):
        for picture in MADE:
            with open(os.path.join(DATA, picture.file), "rb") as f:
                committed_bytes = f.read()
            with open(os.path.join(self.folder.name, picture.file), "rb") as f:
                drawn_bytes = f.read()
            if picture.mask:
                self.assertEqual(committed_bytes, drawn_bytes, picture.id)
                continue
            committed = cairo.ImageSurface.create_from_png(os.path.join(DATA, picture.file))
            drawn = cairo.ImageSurface.create_from_png(os.path.join(self.folder.name, picture.file))
            a, b = bytes(committed.get_data()), bytes(drawn.get_data())
            self.assertEqual(len(a), len(b), picture.id)
            # Other cairo builds may round an edge pixel differently; a changed drawing moves far more.
            differing = sum(1 for x, y in zip(a, b) if abs(x - y) > 3)
            self.assertLess(differing, len(a) // 500 + 1, picture.id + " differs: run tools/art/game/make_hud.py")
        with open(os.path.join(DATA, make_hud.SECTION_FILE), encoding="utf-8") as committed, \
                open(os.path.join(self.folder.name, make_hud.SECTION_FILE), encoding="utf-8") as drawn:
            self.assertEqual(committed.read(), drawn.read())

    def test_every_picture_shows_something(self):
        for picture in MADE:
            if picture.mask or picture.id == "TREATMENT_COUNT":
                continue
            surface = cairo.ImageSurface.create_from_png(os.path.join(DATA, picture.file))
            self.assertTrue(any(bytes(surface.get_data())[3::4]), picture.id + " is empty")


if __name__ == "__main__":
    unittest.main()
