#!/usr/bin/env python3
"""The particle files in data/particles are the ones make_effects.py writes, byte for byte, and the
effects section file names exactly the libraries it writes, each once, each with one emitter that
does not loop (the game plays a library's first emitter once and never stops it)."""
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
sys.path.insert(0, os.path.join(DATA, "particles"))
import make_effects  # noqa: E402

SECTION_FILE = os.path.join(DATA, "properties", "sections_effects.xml")
FLAG_LOOP = 2


def described():
    """Id -> file of every Particle the effects section file lists."""
    entries = {}
    for particle in ElementTree.parse(SECTION_FILE).getroot().iter("Particle"):
        assert particle.get("id") not in entries, "%s listed twice" % particle.get("id")
        entries[particle.get("id")] = particle.get("file")
    return entries


def emitters(data):
    """(name, flags) of each emitter of a file in the kit's format."""
    magic, version, textures, count = data[:4], *struct.unpack_from("<HHH", data, 4)
    assert magic == b"LKPX" and version == 1
    at = 16
    for _ in range(textures):
        length = struct.unpack_from("<I", data, at + 4)[0]
        at += 8 + length
    found = []
    for _ in range(count):
        size = data[at]
        name = data[at + 1:at + 1 + size].decode("utf-8")
        at += 1 + size
        found.append((name, data[at + 3]))
        at += 84
    assert at == len(data), "bytes after the last emitter"
    return found


class MadeEffects(unittest.TestCase):
    def test_committed_files_are_the_scripts(self):
        with tempfile.TemporaryDirectory() as folder:
            make_effects.write_all(folder)
            made = sorted(os.listdir(folder))
            for name in made:
                with open(os.path.join(folder, name), "rb") as f, \
                        open(os.path.join(DATA, "particles", name), "rb") as committed:
                    self.assertEqual(f.read(), committed.read(), name + " differs: run make_effects.py")
        self.assertIn("effects.lkpx", made)

    def test_section_names_each_library_the_script_writes(self):
        files = {"particles/" + name for name in make_effects.game_libraries()}
        self.assertEqual(set(described().values()), files)
        self.assertEqual(set(described()), {"GOT_HEART", "GOT_GOLD", "DOUBLE_HEART", "HEART_SCORE",
                                            "GOLD_SCORE", "MINIGAME_GOOD", "MINIGAME_BAD"})

    def test_each_library_is_one_emitter_that_ends(self):
        for name, data in make_effects.game_libraries().items():
            found = emitters(data)
            self.assertEqual(len(found), 1, name)
            self.assertFalse(found[0][1] & FLAG_LOOP, name + " loops")


if __name__ == "__main__":
    unittest.main()
