#!/usr/bin/python3
"""The committed sounds are the script's: the section file is the one it writes, and every sound and
music file it names is there, an Ogg Vorbis file. (Decoding them is held by the game's own decoder
in test_platform's DataSounds tests.)"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sounds  # noqa: E402


class CommittedSounds(unittest.TestCase):
    def test_section_file_is_the_scripts(self):
        path = os.path.join(make_sounds.DATA, "properties", "sections_sounds.xml")
        with open(path, encoding="utf-8") as committed:
            self.assertEqual(committed.read(), make_sounds.sections_xml())

    def test_every_file_is_there(self):
        files = [(make_sounds.SFX_FOLDER, sound_id.lower()) for sound_id, _, _ in make_sounds.EFFECTS]
        files += [(make_sounds.MUSIC_FOLDER, name) for _, name, _ in make_sounds.MUSIC]
        for folder, name in files:
            path = os.path.join(make_sounds.DATA, folder, name + ".ogg")
            with self.subTest(path=path):
                with open(path, "rb") as sound:
                    self.assertEqual(sound.read(4), b"OggS")

    def test_ids_are_unique(self):
        ids = [sound_id for sound_id, _, _ in make_sounds.EFFECTS] + [music_id for music_id, _, _ in make_sounds.MUSIC]
        self.assertEqual(len(ids), len(set(ids)))


if __name__ == "__main__":
    unittest.main()
