#!/usr/bin/env python3
"""The widget pictures in the data folder are what make_widgets.py draws, and every picture that the
sections cut into frames has a height that the frame count divides (frames stacked vertically)."""
import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
DATA = os.path.join(ROOT, "data")
sys.path.insert(0, HERE)
import make_widgets  # noqa: E402


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    return struct.unpack(">II", header[16:24])


class WidgetPicturesTest(unittest.TestCase):
    def test_committed_pictures_are_the_generated_ones(self):
        committed = os.path.join(DATA, "images", "widgets")
        with tempfile.TemporaryDirectory() as out:
            make_widgets.main(out)
            made = sorted(os.listdir(out))
            self.assertEqual(made, sorted(os.listdir(committed)))
            for name in made:
                with open(os.path.join(out, name), "rb") as a, open(os.path.join(committed, name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), name + " differs: run tools/art/make_widgets.py")

    def test_frame_counts_divide_the_picture_heights(self):
        sections = ElementTree.parse(os.path.join(DATA, "properties", "sections.xml")).getroot()
        images = [node for node in sections.iter("Image") if "images/widgets/" in node.get("file", "")]
        self.assertTrue(images)
        for image in images:
            width, height = png_size(os.path.join(DATA, image.get("file")))
            frames = int(image.get("framecount", "1"))
            self.assertEqual(height % frames, 0, "%s: %d rows in %d frames" % (image.get("id"), height, frames))


if __name__ == "__main__":
    unittest.main()
