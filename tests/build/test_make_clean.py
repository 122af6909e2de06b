#!/usr/bin/env python3
"""`make clean` leaves none of the build folders the Makefile builds in, and names no variable the
Makefile does not define. Run on a copy of the Makefile in an empty folder, each build folder made
first."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAKEFILE = os.path.join(SOURCE, "Makefile")


def build_folders(text):
    """The default folder of every variable NAME_BUILD (or BUILD) ?= folder."""
    return dict(re.findall(r"^((?:[A-Z]+_)*BUILD)\s*\?=\s*(\S+)\s*$", text, re.MULTILINE))


class MakeCleanTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="make-clean-")
        shutil.copy(MAKEFILE, self.folder)
        with open(MAKEFILE, encoding="utf-8") as source:
            self.folders = build_folders(source.read())

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_makefile_names_its_build_folders(self):
        for name in ("BUILD", "TEST_BUILD", "TSAN_BUILD", "LUA_BUILD", "FUZZ_BUILD", "BENCH_BUILD"):
            self.assertIn(name, self.folders)

    def test_clean_leaves_no_build_folder(self):
        for folder in self.folders.values():
            os.makedirs(os.path.join(self.folder, folder, "inside"))
        run = subprocess.run(["make", "--warn-undefined-variables", "clean"], cwd=self.folder,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        left = sorted(f for f in self.folders.values() if os.path.exists(os.path.join(self.folder, f)))
        self.assertEqual(left, [], "make clean left " + ", ".join(left))
        self.assertNotIn("undefined variable", run.stderr)


if __name__ == "__main__":
    sys.exit(unittest.main())
