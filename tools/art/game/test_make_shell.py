#!/usr/bin/env python3
"""The scenes' pictures in the data folder are the ones make_shell.py draws: the section file is
exactly the one the script writes, every picture it names exists with the size of its frames
stacked vertically, the branding folder holds the two cards and the splash times, and every
picture the scene scripts name (with its section) is one the sections have."""
import hashlib
import os
import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_shell  # noqa: E402

DATA = make_shell.DATA
SCRIPTS = [os.path.join(DATA, "script", "shell", "scenes.lua"),
           os.path.join(DATA, "script", "shifts", "selection.lua"),
           os.path.join(DATA, "script", "shifts", "trophy.lua")]


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


def sections():
    """{section: {image id: (file, frame count)}} of the committed section file."""
    root = ElementTree.parse(os.path.join(DATA, make_shell.SECTION_FILE)).getroot()
    found = {}
    for section in root.iter("Section"):
        images = found.setdefault(section.get("name"), {})
        for image in section.iter("Image"):
            images[image.get("id")] = (image.get("file"), int(image.get("framecount", "1")))
    return found


class ShellPicturesTest(unittest.TestCase):
    def test_the_section_file_is_the_one_the_script_writes(self):
        with open(os.path.join(DATA, make_shell.SECTION_FILE)) as f:
            self.assertEqual(f.read(), make_shell.section_xml())

    def test_every_picture_has_its_frames_at_the_drawn_size(self):
        described = sections()
        for section, entries in make_shell.PICTURES.items():
            for image_id, name, frames, width, height in entries:
                with self.subTest(image=image_id):
                    self.assertEqual(described[section][image_id],
                                     (make_shell.IMAGE_FOLDER + "/" + name, frames))
                    path = os.path.join(DATA, make_shell.IMAGE_FOLDER, name)
                    self.assertEqual(png_size(path), (width, height * frames))

    def test_no_picture_lies_in_the_folder_without_a_description(self):
        described = {file for images in sections().values() for file, _ in images.values()}
        on_disk = {make_shell.IMAGE_FOLDER + "/" + name
                   for name in os.listdir(os.path.join(DATA, make_shell.IMAGE_FOLDER))}
        self.assertEqual(on_disk, described)

    def test_the_branding_folder_holds_the_cards_and_the_times(self):
        for name, width, height in make_shell.BRANDING:
            self.assertEqual(png_size(os.path.join(DATA, make_shell.BRANDING_FOLDER, name)), (width, height))
        root = ElementTree.parse(os.path.join(DATA, make_shell.BRANDING_FOLDER, "branding.xml")).getroot()
        keys = {child.get("id") for child in root}
        self.assertEqual(keys, {"SPLASH_FADE_TIME", "SPLASH_DISPLAY_TIME", "SHOW_BRINDLE_ANIMATION"})

    def test_every_picture_the_scene_scripts_name_is_in_its_section(self):
        described = sections()
        named = re.compile(r'"([A-Z0-9_]+):([a-z]+)"')
        for script in SCRIPTS:
            with open(script) as f:
                text = f.read()
            for image_id, section in named.findall(text):
                if section in ("characters",):
                    continue  # the characters' own section, drawn by make_characters.py
                with self.subTest(script=os.path.basename(script), image=image_id):
                    self.assertIn(section, described)
                    self.assertIn(image_id, described[section])
        # The doors, made by name in a loop.
        for room in range(1, make_shell.ROOM_COUNT + 1):
            self.assertIn("ROOM_DOOR_%d" % room, described["sceneselection"])

    def test_every_trophy_has_its_looks_and_popup_icons(self):
        trophy = sections()["trophy"]
        for n in range(1, make_shell.TROPHY_COUNT + 1):
            for image_id in ("TROPHY%d" % n, "TROPHY%d_GHOST" % n, "POPUP_TROPHY%d_1" % n):
                self.assertIn(image_id, trophy)
        for n in make_shell.UPGRADED_TROPHIES:
            self.assertIn("TROPHY%d_2" % n, trophy)
            self.assertIn("POPUP_TROPHY%d_2" % n, trophy)
        self.assertIn("POPUP_BAR", trophy)

    def test_each_trophy_wears_an_emblem_of_its_own_deed(self):
        # A room's sign belongs to the trophies of that room alone (its star and its guest); every
        # other trophy has an emblem no other trophy wears, the five guests share the spectacles.
        import shell_trophies
        from shell_shapes import ROOM_LOOKS
        room_signs = [look[1] for look in ROOM_LOOKS]
        worn = {}
        for n in range(1, make_shell.TROPHY_COUNT + 1):
            worn.setdefault(shell_trophies.emblem_of(n), []).append(n)
        for room, sign in enumerate(room_signs, start=1):
            with self.subTest(room=room):
                self.assertEqual(worn.get(sign), [room + 1])
        self.assertEqual(worn["glasses"], [21, 22, 23, 24, 25])
        for emblem, trophies in worn.items():
            if emblem != "glasses":
                with self.subTest(emblem=emblem):
                    self.assertEqual(len(trophies), 1, trophies)
        self.assertEqual(shell_trophies.emblem_of(11), "gift")

    def test_the_thirty_trophies_each_look_their_own(self):
        # In the room and in the popup alike, no two won trophies have the same pixels: a player
        # tells each from the others.
        import cairo
        trophy = sections()["trophy"]
        for prefix in ("TROPHY%d", "POPUP_TROPHY%d_1"):
            seen = {}
            for n in range(1, make_shell.TROPHY_COUNT + 1):
                path = os.path.join(DATA, trophy[prefix % n][0])
                surface = cairo.ImageSurface.create_from_png(path)
                pixels = hashlib.sha256(bytes(surface.get_data())).hexdigest()
                with self.subTest(picture=prefix % n):
                    self.assertIsNone(seen.get(pixels), "the same pixels as another trophy")
                seen[pixels] = prefix % n


if __name__ == "__main__":
    unittest.main()
