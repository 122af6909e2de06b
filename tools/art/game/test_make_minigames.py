#!/usr/bin/env python3
"""The minigames' pictures in the data folder are the ones make_minigames.py draws: the section file
names exactly them, the maze masks and the heading fonts, each file has the size of its frame strip, the names the
minigames ask for are there for every patient look, skin colour and gender, the bandage's five
shapes join their neighbours, and (with pycairo) the committed pixels are the drawn ones."""
import math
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
ROOT_SOURCE = make_minigames.ROOT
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


def ward_looks():
    """The looks of the ward's patients as script/ward/patients.lua gives them: name -> gender, skin
    colour, hair colour, youngest and oldest age."""
    import re
    with open(os.path.join(DATA, "script", "ward", "patients.lua"), encoding="utf-8") as script:
        text = script.read()
    looks = {}
    for name, fields in re.findall(r"^\s*(\w+) = \{ (gender = .*?) names = ", text, re.M | re.S):
        values = dict(re.findall(r'(\w+) = "?(\w+)"?', fields))
        looks[name] = (values["gender"], values["skinColor"], values["hairColor"], int(values["minAge"]),
                       int(values["maxAge"]))
    return looks


class MinigameDescriptionsTest(unittest.TestCase):
    def test_the_section_file_names_exactly_the_drawn_pictures_and_the_fonts(self):
        entries = described()
        fonts = {("default", font_id) for font_id, _ in make_minigames.FONTS}
        masks = {(make_minigames.SECTION, mask[0]) for mask in make_minigames.removal_masks()}
        self.assertEqual(set(entries), {(make_minigames.SECTION, p.id) for p in MADE} | masks | fonts)
        # A picture names its file, a bit mask its picture, a band mask its grey picture.
        files = {e.get("file") or e.get("bitmask") or e.get("alphamask") for k, e in entries.items() if k not in fonts}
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
        # The germ game: a body frame per edge and variant, a core frame per colour and variant.
        for n in (1, 2, 3):
            frames["GERMMATCH_COLOR%d" % n] = 12
            self.assertIn("GERMMATCH_HIT%d" % n, BY_ID)
        frames.update({"GERMMATCH_CORES": 9, "GERMMATCH_TARGET_COLOR": 3, "GERMMATCH_TARGET_EDGE": 4,
                       "GERMMATCH_BACKGROUND": 1, "GERMMATCH_BOX": 1, "GERMMATCH_BAR": 1, "GERMMATCH_FLUID": 1,
                       "GERMMATCH_TUTORIAL": 1})
        for name, count in frames.items():
            self.assertIn(name, BY_ID)
            self.assertEqual(BY_ID[name].frames, count, name)

    def test_the_blood_pressure_game_has_its_frames_and_every_patient_look_its_gauge(self):
        frames = {"BLOODPRESSURE_CHECKBOX": 3, "BLOODPRESSURE_LIGHT": 3, "BLOODPRESSURE_PUMP": 3,
                  "BLOODPRESSURE_CHECKMARK": 1, "BLOODPRESSURE_CROSS": 1, "BLOODPRESSURE_MARK": 1,
                  "BLOODPRESSURE_NEEDLE": 1, "BLOODPRESSURE_NEEDLE_SHADOW": 1, "BLOODPRESSURE_TUTORIAL": 1}
        for variant in ("CHILD", "FEMALE", "MALE"):
            frames["BLOODPRESSURE_GAUGE_" + variant] = 1
            frames["BLOODPRESSURE_CHECKBACK_" + variant] = 1
        for name, count in frames.items():
            self.assertIn(name, BY_ID)
            self.assertEqual(BY_ID[name].frames, count, name)
        self.assertGreater(BY_ID["BLOODPRESSURE_ARMBAND"].frames, 1)

    def test_the_checkbox_fits_the_ring_the_game_lays_it_on(self):
        art = make_minigames.bloodpressure
        # The game lays boxes halfway through the ring: the box's half diagonal must stay inside it.
        half_diagonal = art.BOX_SIZE / 2.0 * 2 ** 0.5
        self.assertLess((art.RING_INNER + art.RING_OUTER) / 2.0 + half_diagonal, art.RING_OUTER)
        self.assertGreater((art.RING_INNER + art.RING_OUTER) / 2.0 - half_diagonal, art.RING_INNER)
        self.assertGreaterEqual(art.RING_SIZE, 2 * art.RING_OUTER)

    def test_the_laser_game_has_its_pictures_and_each_mark_its_line_and_order_map(self):
        frames = {"LASER_BAR": 1, "LASER_TUTORIAL": 1}
        for body in (1, 2, 3):
            frames["LASER_BACKGROUND%d" % body] = 1
        for name in ("LASER_DOT", "LASER_FIRE", "LASER_CROSSHAIR_OK", "LASER_CROSSHAIR_OFF"):
            frames[name] = make_minigames.laser.DOT_FRAMES
        for name, count in frames.items():
            self.assertIn(name, BY_ID)
            self.assertEqual(BY_ID[name].frames, count, name)
        for name, size, _ in make_minigames.laser.MARKS:
            for part in ("", "_LINE", "_MASK"):
                self.assertEqual((BY_ID[name + part].width, BY_ID[name + part].height), size, name + part)

    def test_the_laser_paths_lie_in_their_marks_in_short_steps_as_the_script_reads_them(self):
        laser = make_minigames.laser
        for name, (width, height), _ in laser.MARKS:
            path = laser.mark_path(name)
            self.assertGreaterEqual(len(path), 2, name)
            for (ax, ay), (bx, by) in zip(path, path[1:]):
                self.assertLessEqual(((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5, laser.PATH_STEP + 0.2, name)
            for x, y in path:
                self.assertTrue(0 <= x < width and 0 <= y < height, "%s: %g,%g" % (name, x, y))
        with open(os.path.join(DATA, "script", "minigames", "laser_strokes.lua"), encoding="utf-8") as script:
            self.assertEqual(script.read(), laser.strokes_lua(), "run tools/art/game/make_minigames.py")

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

    def test_a_child_patients_knee_is_drawn_as_a_childs_and_a_grown_ups_as_a_grown_ups(self):
        # The game takes the knee of the patient's skin colour and gender.
        for look, (gender, skin, _, youngest, oldest) in ward_looks().items():
            self.assertEqual(youngest < 18, oldest < 18, look + ": a child at one end of its ages, not the other")
            self.assertEqual((skin, gender) in make_minigames.bandaid.CHILD_KNEES, oldest < 18, look)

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

    def test_the_needle_points_up_from_the_centre_it_turns_about(self):
        size = make_minigames.bloodpressure.NEEDLE_SIZE
        surface = cairo.ImageSurface.create_from_png(os.path.join(DATA, BY_ID["BLOODPRESSURE_NEEDLE"].file))
        data, stride = bytes(surface.get_data()), surface.get_stride()

        def opaque(x, y):
            return data[y * stride + x * 4 + 3] > 128

        c = size // 2
        self.assertTrue(opaque(c, c))
        self.assertTrue(opaque(c, c - 30))
        for x, y in ((c, c + 30), (c - 30, c), (c + 30, c)):
            self.assertFalse(opaque(x, y), (x, y))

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

    def test_the_chart_game_has_its_pictures_for_every_bucket(self):
        frames = {"CHART_BACKGROUND": 1, "CHART_PAPER": 1, "CHART_BOX": 2, "CHART_LINECHECK": 2,
                  "CHART_BUCKET_SHADOW": 1, "CHART_TUTORIAL": 1}
        for bucket in range(1, 6):
            frames["CHART_BUCKET_%d" % bucket] = 3
            for part in ("TOP", "BOTTOM", "UP", "DOWN"):
                frames["CHART_VIT_%d_%s" % (bucket, part)] = 1
        for name, count in frames.items():
            self.assertIn(name, BY_ID)
            self.assertEqual(BY_ID[name].frames, count, name)

    def test_the_chart_slopes_run_one_step_across_inset_from_their_sides(self):
        # A slope's step is the description's "offsets" entry: the line runs that far across, inset
        # by the same amount from either side of its picture, and reaches the top and bottom there.
        chart = make_minigames.chart
        a, b = chart.INSET, chart.INSET + chart.STEP
        for bucket in range(1, 6):
            for part, ends in (("UP", ((a, chart.RISE - 1), (b - 1, 0))), ("DOWN", ((a, 0), (b - 1, chart.RISE - 1)))):
                picture = BY_ID["CHART_VIT_%d_%s" % (bucket, part)]
                self.assertEqual((picture.width, picture.height), (chart.SLOPE_WIDTH, chart.RISE))
                surface = cairo.ImageSurface.create_from_png(os.path.join(DATA, picture.file))
                data, stride = bytes(surface.get_data()), surface.get_stride()
                for x, y in ends:
                    self.assertGreater(data[y * stride + x * 4 + 3], 128, "%s at %d,%d" % (picture.id, x, y))
        with open(os.path.join(DATA, "script", "minigames", "chart.lua"), encoding="utf-8") as script:
            self.assertIn("local STEP = %d" % chart.STEP, script.read())


    def test_each_laser_order_map_falls_along_its_path_to_zero_under_a_drawn_mark(self):
        # The game burns a mark from grey 255 at its start to (nearly) 0 at its end, and ends it at
        # the lowest level along its path: read pixel by pixel along the path, the committed map
        # never climbs by more than a rounding step, is lowest at the end, and the mark's picture
        # is opaque under every point of the path.
        laser = make_minigames.laser
        for name, _, _ in laser.MARKS:
            grey = cairo.ImageSurface.create_from_png(os.path.join(DATA, BY_ID[name + "_MASK"].file))
            ink = cairo.ImageSurface.create_from_png(os.path.join(DATA, BY_ID[name].file))
            grey_data, grey_stride = bytes(grey.get_data()), grey.get_stride()
            ink_data, ink_stride = bytes(ink.get_data()), ink.get_stride()
            path = laser.mark_path(name)
            levels = []
            for (ax, ay), (bx, by) in zip(path, path[1:]):
                steps = max(1, int(((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5))
                for k in range(steps + 1):
                    x, y = int(ax + (bx - ax) * k / steps), int(ay + (by - ay) * k / steps)
                    levels.append(grey_data[y * grey_stride + x * 4 + 3])
                    self.assertGreater(ink_data[y * ink_stride + x * 4 + 3], 128, "%s at %d,%d" % (name, x, y))
            self.assertGreaterEqual(levels[0], 245, name)
            # the end is 0 over a few pixels, so a trace beside the path still finishes the stroke
            self.assertEqual(levels[-1], 0, name)
            self.assertEqual(levels[-4:], [0, 0, 0, 0], name)
            self.assertEqual(min(levels), levels[-1], name)
            for i, (before, after) in enumerate(zip(levels, levels[1:])):
                self.assertLessEqual(after, before + 4, "%s climbs at step %d" % (name, i))


class YogaPicturesTest(unittest.TestCase):
    def test_each_limb_has_a_mask_guide_and_highlight_of_its_frames(self):
        entries = described()
        for i in range(1, 6):
            limb = BY_ID["YOGA_APPENDIX%d" % i]
            self.assertGreaterEqual(limb.frames, 2, limb.id)
            mask = entries[(make_minigames.SECTION, "YOGA_APPENDIX%d_MASK" % i)]
            self.assertEqual(mask.tag, "Mask")
            self.assertEqual(int(mask.get("framecount")), limb.frames)
            self.assertEqual(png_size(os.path.join(DATA, mask.get("bitmask"))),
                             (limb.width, limb.height * limb.frames))
            for name in ("YOGA_GUIDE%d" % i, "YOGA_GUIDE%d_HL" % i):
                self.assertEqual(BY_ID[name].frames, limb.frames, name)
        for name in ("YOGA_OK", "YOGA_WRONG", "YOGA_READY", "YOGA_BODY", "YOGA_GUIDE_BODY", "YOGA_BACKGROUND",
                     "YOGA_TUTORIAL"):
            self.assertIn(name, BY_ID)

    def test_a_childs_figure_comes_in_the_grown_ups_pictures_and_masks(self):
        # The game swaps the pictures and masks in place: the same sizes and frames, and the
        # child's shapes inside the grown-up's boxes (the head's neck aside, which runs on under
        # the body's collar).
        import yoga_art
        entries = described()
        for i in range(1, 6):
            limb, child = BY_ID["YOGA_APPENDIX%d" % i], BY_ID["YOGA_APPENDIX%d_CHILD" % i]
            self.assertEqual((child.width, child.height, child.frames), (limb.width, limb.height, limb.frames))
            mask = entries[(make_minigames.SECTION, "YOGA_APPENDIX%d_CHILD_MASK" % i)]
            self.assertEqual(mask.tag, "Mask")
            self.assertEqual(int(mask.get("framecount")), limb.frames)
            x, y, w, h = yoga_art.LIMB_BOXES[i - 1]
            builds = yoga_art.child_limb_builds(i - 1)
            if i == 1:
                # the head and its hair whole; the neck's foot goes under the collar
                builds = [b for f in range(limb.frames) for b, _ in yoga_art.child_limb_shapes(0, f)[1:]]
            x0, y0, x1, y1 = yoga_art._extents(builds, 3)
            self.assertTrue(x <= x0 and x1 <= x + w and y <= y0 and y1 <= y + h, (i, (x0, y0, x1, y1)))
        body, child = BY_ID["YOGA_BODY"], BY_ID["YOGA_BODY_CHILD"]
        self.assertEqual((child.width, child.height), (body.width, body.height))
        x, y, w, h = yoga_art.BODY_BOX
        x0, y0, x1, y1 = yoga_art._extents([yoga_art._child_torso], 3)
        self.assertTrue(x <= x0 and x1 <= x + w and y <= y0 and y1 <= y + h)

    def test_the_layout_places_each_cut_picture_at_its_box(self):
        import re
        import yoga_art
        with open(os.path.join(DATA, "script", "minigames", "yoga.lua"), encoding="utf-8") as f:
            script = f.read()

        def points(name):
            found = re.search(r"local %s = \{(.*)\}\n" % name, script)
            self.assertIsNotNone(found, name)
            return [tuple(int(v) for v in pair) for pair in re.findall(r"(-?\d+),\s*(-?\d+)", found.group(1))]
        self.assertEqual(points("LIMB_AT"), [box[:2] for box in yoga_art.LIMB_BOXES])
        self.assertEqual(points("GUIDE_AT"), [box[:2] for box in yoga_art.GUIDE_BOXES])
        self.assertEqual(points("BODY_AT"), [yoga_art.BODY_BOX[:2]])
        self.assertEqual(points("GUIDE_BODY_AT"), [yoga_art.GUIDE_BODY_BOX[:2]])


class UltraSoundPicturesTest(unittest.TestCase):
    def test_the_game_has_its_pictures_and_frames(self):
        frames = {"ULTRASOUND_VIEW": 2, "ULTRASOUND_LIGHT": 2, "ULTRASOUND_BEAT": 1, "ULTRASOUND_BEAT_STATIC": 1,
                  "ULTRASOUND_WORLD": 1, "ULTRASOUND_BABY": 1, "ULTRASOUND_ARROW": 1, "ULTRASOUND_OFF": 1,
                  "ULTRASOUND_FLASH": 1, "ULTRASOUND_GLASS": 1, "ULTRASOUND_MONITOR": 1,
                  "ULTRASOUND_BACKGROUND": 1, "ULTRASOUND_TUTORIAL": 1}
        for name, count in frames.items():
            self.assertIn(name, BY_ID)
            self.assertEqual(BY_ID[name].frames, count, name)
        # The beat display's two looks swap in place.
        self.assertEqual((BY_ID["ULTRASOUND_BEAT"].width, BY_ID["ULTRASOUND_BEAT"].height),
                         (BY_ID["ULTRASOUND_BEAT_STATIC"].width, BY_ID["ULTRASOUND_BEAT_STATIC"].height))

    def test_the_layout_follows_the_drawn_sizes(self):
        import re
        import ultrasound_art as u
        with open(os.path.join(DATA, "script", "minigames", "ultrasound.lua"), encoding="utf-8") as f:
            script = f.read()

        def pair(name):
            found = re.search(r"local %s = (-?\d+), (-?\d+)\n" % name, script)
            self.assertIsNotNone(found, name)
            return int(found.group(1)), int(found.group(2))
        monitor, screen = pair("MONITOR_X, MONITOR_Y"), pair("SCREEN_X, SCREEN_Y")
        self.assertEqual((screen[0] - monitor[0], screen[1] - monitor[1]), u.SCREEN_AT)
        self.assertEqual(pair("SCREEN_W, SCREEN_H"), u.SCREEN_SIZE)
        self.assertEqual(pair("WORLD_W, WORLD_H"), u.WORLD_SIZE)
        # The window lies inside the screen, the arrow reaches just beyond its ring.
        self.assertLess(u.VIEW_SIZE, min(u.SCREEN_SIZE))
        # The renderer takes no texture side above 1024.
        self.assertLessEqual(max(u.WORLD_SIZE), 1024)
        self.assertGreater(u.ARROW_SIZE[1] / 2.0 - 40, u.RING_RADIUS)


class RemovalMazeTest(unittest.TestCase):
    """The maze pictures' masks and places: what the game reads must fit what is drawn."""

    r = make_minigames.removal

    def test_the_masks_and_the_places_script_are_the_drawn_ones(self):
        for mask_id, file, width, height, values in make_minigames.removal_masks():
            with open(os.path.join(DATA, file), "rb") as f:
                self.assertEqual(f.read(), self.r.grey_png(width, height, values), mask_id)
            self.assertIn(described()[(make_minigames.SECTION, mask_id)].get("alphamask"), file)
        with open(os.path.join(DATA, "script", "minigames", "removal_mazes.lua"), encoding="utf-8") as script:
            self.assertEqual(script.read(), self.r.script_text())

    def test_the_end_screen_centred_on_the_picture_stands_in_the_windows_middle(self):
        import re
        with open(os.path.join(DATA, "script", "minigames", "removal.lua"), encoding="utf-8") as script:
            found = re.search(r"local MAZE_X, MAZE_Y = (\d+), (\d+)", script.read())
        self.assertIsNotNone(found)
        self.assertEqual(int(found.group(1)) + self.r.PICTURE_SIZE[0] / 2.0, 1024 / 2.0)
        # The maze itself starts right of the patient card (64 + 220).
        self.assertGreater(int(found.group(1)) + self.r.PICTURE_MARGIN, 64 + 220)
        self.assertEqual(BY_ID["REMOVAL_MAZE1"].width, self.r.PICTURE_SIZE[0])

    def test_the_band_limits_of_the_game_part_the_bands_of_the_masks(self):
        limits = self.r.COLOR_VALUES
        for i, value in enumerate(self.r.BAND_VALUES):
            upper = limits[i + 1] if i + 1 < len(limits) else 256
            self.assertTrue(limits[i] <= value < upper, value)
        with open(os.path.join(DATA, "script", "minigames", "removal.lua"), encoding="utf-8") as script:
            self.assertIn("colorValues = { %s }" % ", ".join(str(v) for v in limits), script.read())

    def test_each_gate_parts_its_two_bands_with_the_marble_behind_it(self):
        width = self.r.MAZE_SIZE[0]
        for index, version in enumerate(self.r.VERSIONS):
            values = self.r.mask_values(version)
            place = self.r.layout(index)

            def value(point):
                return values[int(point[1]) * width + int(point[0])]
            line = version["line"]
            along = list(reversed(version["gates"]))  # gate 0 first, as the game lists them
            for number, gate in enumerate(place["gates"]):
                where = "maze %d gate %d" % (index + 1, number)
                self.assertEqual(value(gate["marble"]), self.r.BAND_VALUES[number + 1], where)
                before, _ = self.r.point_at(line, along[number] - 4)
                past, _ = self.r.point_at(line, along[number] + 4)
                self.assertEqual(value(before), self.r.BAND_VALUES[number + 1], where)
                self.assertEqual(value(past), self.r.BAND_VALUES[number], where)
            self.assertEqual(value(place["exit"]), self.r.BAND_VALUES[0], index)
            # The germs reach from the wall into the track, leaving the middle of the way free.
            for (x, y), (s, _) in zip(place["objects"], version["objects"]):
                (cx, cy), _ = self.r.point_at(line, s)
                where = "maze %d germ at %d,%d" % (index + 1, x, y)
                self.assertGreater(value((x, y)), 0, where)
                self.assertGreaterEqual(math.hypot(x - cx, y - cy), self.r.OBSTACLE_SIZE / 2.0 + 5, where)


class XRayPuzzleTest(unittest.TestCase):
    """The X-ray puzzle's pictures and the places its script gives them."""

    x = make_minigames.xray

    def test_every_version_has_its_panel_and_its_pieces_in_two_frames(self):
        for number, version in enumerate(self.x.VERSIONS, 1):
            self.assertIn("XRAY_BACKGROUND%d" % number, BY_ID)
            for index in range(1, self.x.COLS * self.x.ROWS + 1):
                piece = BY_ID["XRAY_%s_TILE%d" % (version, index)]
                self.assertEqual((piece.width, piece.height, piece.frames), (self.x.PIECE, self.x.PIECE, 2))
        mask = described()[(make_minigames.SECTION, "XRAY_SCATTER_MASK")]
        self.assertEqual(mask.tag, "Mask")
        self.assertEqual(png_size(os.path.join(DATA, mask.get("bitmask"))), self.x.MASK_SIZE)
        self.assertIn("XRAY_TUTORIAL", BY_ID)

    def test_the_script_places_the_film_where_it_is_drawn(self):
        import re
        with open(os.path.join(DATA, "script", "minigames", "xray.lua"), encoding="utf-8") as f:
            script = f.read()
        self.assertIn("local FILM_AT = { %d, %d }" % self.x.FILM_AT, script)
        self.assertIn("local COLS, ROWS = %d, %d" % (self.x.COLS, self.x.ROWS), script)
        self.assertIn("local PIECE = %d" % self.x.PIECE, script)
        self.assertEqual(re.findall(r'version\(\d, "(\w+)"\)', script), list(self.x.VERSIONS))

    def test_a_piece_centred_on_the_mask_lies_wholly_on_the_tray_clear_of_the_film(self):
        if cairo is None:
            self.skipTest("no pycairo")
        surface = make_minigames.render(BY_ID["XRAY_SCATTER_MASK"])
        width, height = self.x.MASK_SIZE
        data, stride = surface.get_data(), surface.get_stride()
        half = self.x.PIECE / 2.0
        film_x, film_y = self.x.FILM_AT
        film_w, film_h = self.x.FILM_SIZE
        set_bits = 0
        for y in range(0, height, 4):
            for x in range(0, width, 4):
                if data[y * stride + x * 4 + 1] < 128:
                    continue
                set_bits += 1
                wy = y + self.x.PANEL_AT[1]
                for cx, cy in ((x - half, wy - half), (x + half - 1, wy - half), (x - half, wy + half - 1),
                               (x + half - 1, wy + half - 1)):
                    self.assertTrue(self.x._in_tray(cx, cy), (x, y))
                self.assertFalse(film_x - half < x < film_x + film_w + half and
                                 film_y - half < wy < film_y + film_h + half, (x, y))
        self.assertGreater(set_bits, 100)


class SoreSpotPicturesTest(unittest.TestCase):
    """The bodies' hit masks keep the spots on bare skin; the lens's frame covers its glass's
    corners; the script holds each spot picture at its sore."""

    art = make_minigames.sorespot

    def test_each_body_has_its_bit_mask_of_its_size(self):
        entries = described()
        for look in self.art.BODIES:
            body = BY_ID["SORESPOT_BODY_" + look]
            mask = entries[(make_minigames.SECTION, "SORESPOT_BODY_%s_HIT" % look)]
            self.assertEqual(mask.tag, "Mask", look)
            self.assertEqual(png_size(os.path.join(DATA, mask.get("bitmask"))), (body.width, body.height), look)
        for name in ["SORESPOT_SPOT%d" % n for n in range(1, 6)] + ["SORESPOT_CHECKMARK", "SORESPOT_MAGNIFY",
                                                                    "SORESPOT_TUTORIAL", "SORESPOT_PANEL"]:
            self.assertIn(name, BY_ID)

    def test_every_pixel_a_spot_may_lie_on_is_bare_skin_with_skin_around_it(self):
        # Under each set pixel of a mask, and up to MARGIN pixels to either side of it, the body shows
        # its skin (lit or shaded, a faint line of the chest aside), never clothes, hair or the screen.
        for look in self.art.BODIES:
            skin = make_minigames.style.PALETTE[self.art.LOOKS[look][1]]
            picture = cairo.ImageSurface.create_from_png(os.path.join(DATA, BY_ID["SORESPOT_BODY_" + look].file))
            data, stride = bytes(picture.get_data()), picture.get_stride()

            def near_skin(x, y):
                b, g, r = data[y * stride + x * 4:y * stride + x * 4 + 3]
                return any(all(abs(c * 255 - v) <= 60 for c, v in zip(tone, (r, g, b)))
                           for tone in (skin, make_minigames.style.darker(skin)))
            levels = self.art.mask_levels(look)
            points = [(x, y) for y, row in enumerate(levels) for x, v in enumerate(row) if v]
            self.assertGreater(len(points), 2000, look)
            # The outline takes a pixel and a half inside the shape's edge.
            m = self.art.MARGIN - 2
            wrong = [(x, y) for x, y in points[::7]
                     if not all(near_skin(x + dx, y + dy) for dx, dy in ((0, 0), (-m, 0), (m, 0), (0, -m), (0, m)))]
            self.assertLess(len(wrong), len(points[::7]) // 50, "%s: %s" % (look, wrong[:5]))

    def test_the_lens_frame_covers_the_glass_rectangle_outside_its_round_glass(self):
        picture = cairo.ImageSurface.create_from_png(os.path.join(DATA, BY_ID["SORESPOT_MAGNIFY"].file))
        data, stride = bytes(picture.get_data()), picture.get_stride()
        x0, y0, w, h = self.art.GLASS
        # Every pixel of the rectangle's rim is covered, so the enlarged picture shows only inside.
        for x in range(x0, x0 + w):
            for y in (y0, y0 + 1, y0 + h - 2, y0 + h - 1):
                self.assertEqual(data[y * stride + x * 4 + 3], 255, (x, y))
        for y in range(y0, y0 + h):
            for x in (x0, x0 + 1, x0 + w - 2, x0 + w - 1):
                self.assertEqual(data[y * stride + x * 4 + 3], 255, (x, y))
        # The middle of the glass lets the picture through.
        cx, cy = self.art.LENS_ANCHOR
        self.assertLess(data[cy * stride + cx * 4 + 3], 64)

    def test_the_script_holds_each_spot_at_its_anchor_and_matches_the_glass(self):
        import re
        with open(os.path.join(DATA, "script", "minigames", "sorespot.lua"), encoding="utf-8") as f:
            script = f.read()
        found = re.search(r"anchors = \{(.*)\},\n", script)
        self.assertIsNotNone(found)
        anchors = [tuple(int(v) for v in pair) for pair in re.findall(r"(-?\d+),\s*(-?\d+)", found.group(1))]
        self.assertEqual(anchors, list(self.art.SPOT_ANCHORS))
        with open(os.path.join(ROOT_SOURCE, "game", "minigames", "sorespot", "SoreSpot.h"), encoding="utf-8") as f:
            header = f.read()
        self.assertIn("LENS_ANCHOR_X = %d.0f" % self.art.LENS_ANCHOR[0], header)
        self.assertIn("LENS_ANCHOR_Y = %d.0f" % self.art.LENS_ANCHOR[1], header)
        with open(os.path.join(ROOT_SOURCE, "game", "minigames", "sorespot", "Magnify.h"), encoding="utf-8") as f:
            header = f.read()
        for name, value in zip(("LEFT", "TOP", "WIDTH", "HEIGHT"), self.art.GLASS):
            self.assertIn("GLASS_%s = %d.0f" % (name, value), header)

    def test_a_child_patient_gets_a_childs_body(self):
        # The game's choice (the first that holds): dark skin, a woman, 18 or older, else the boy.
        def body(gender, skin, age):
            if skin == "dark":
                return "DARK"
            if gender == "female":
                return "LADY"
            return "MALE" if age >= 18 else "BOY"
        looks = ward_looks()
        self.assertEqual(set(looks), {"MAN", "WOMAN", "BOY", "GIRL", "GRANDPA", "GRANDMA"})
        for look, (gender, skin, _, youngest, oldest) in looks.items():
            for age in (youngest, oldest):
                chosen = body(gender, skin, age)
                self.assertEqual(self.art.LOOKS[chosen][0], age < 18, "%s at %d gets %s" % (look, age, chosen))


class HelpPageTest(unittest.TestCase):
    def test_the_help_pages_ok_button_lies_on_the_page(self):
        import re
        with open(os.path.join(DATA, "script", "minigames", "minigame.lua"), encoding="utf-8") as f:
            script = f.read()
        page = re.search(r'sprite\("tutorial_bg", nil, (\d+), (\d+)', script)
        ok = re.search(r'name = "tutorial_ok", image = "MINIGAME_BUTTON:" \.\. SECTION, x = (\d+), y = (\d+)', script)
        self.assertIsNotNone(page)
        self.assertIsNotNone(ok)
        left, top = int(page.group(1)), int(page.group(2))
        width, height = make_minigames.TUTORIAL_SIZE
        x, y = int(ok.group(1)), int(ok.group(2))
        button_w, button_h = make_minigames.SMALL_BUTTON
        # Inside the page's frame (3 pixels) with a margin, its words above it.
        self.assertGreaterEqual(x, left + 12)
        self.assertLessEqual(x + button_w, left + width - 12)
        self.assertGreaterEqual(y, top + 360)
        self.assertLessEqual(y + button_h, top + height - 12)
        # Centred under the words.
        self.assertAlmostEqual(x + button_w / 2.0, left + width / 2.0, delta=2)

    @unittest.skipIf(cairo is None, "pycairo missing: install python3-cairo (scripts/setup)")
    def test_every_help_picture_stays_inside_its_frame_and_above_the_words(self):
        import re
        with open(os.path.join(DATA, "script", "minigames", "minigame.lua"), encoding="utf-8") as f:
            script = f.read()
        words = re.search(r'label\("tutorial_text", \d+, (\d+)', script)
        self.assertIsNotNone(words)
        width, height = make_minigames.TUTORIAL_SIZE
        # The empty page every help picture starts from: paper in a 3 pixel frame.
        blank, ctx = make_minigames.style.new_sheet(width, height)
        make_minigames.rounded_rect(ctx, 4, 4, width - 8, height - 8, 24)
        ctx.set_source_rgb(*make_minigames.UI["paper"])
        ctx.fill_preserve()
        ctx.set_source_rgb(*make_minigames.OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
        blank.flush()
        # Where a picture may draw: inside the frame's line, and 8 pixels clear above the words (the
        # page's OK button lies under them).
        room = cairo.ImageSurface(cairo.FORMAT_A8, width, height)
        ctx = cairo.Context(room)
        ctx.rectangle(0, 0, width, int(words.group(1)) - 8)
        ctx.clip()
        make_minigames.rounded_rect(ctx, 6, 6, width - 12, height - 12, 22)
        ctx.fill()
        room.flush()
        empty, inside, room_stride = bytes(blank.get_data()), bytes(room.get_data()), room.get_stride()
        stride = blank.get_stride()
        pages = [p for p in MADE if p.id.endswith("_TUTORIAL")]
        self.assertEqual(len(pages), 11)
        # Each picture's pixels drawn on its frame or its words' place: their count and the first.
        astray = {}
        for picture in pages:
            drawn = bytes(make_minigames.render(picture).get_data())
            found = [(x, y) for y in range(height) for x in range(width)
                     if inside[y * room_stride + x] == 0 and
                     any(abs(a - b) > 3 for a, b in zip(drawn[y * stride + 4 * x:y * stride + 4 * x + 4],
                                                       empty[y * stride + 4 * x:y * stride + 4 * x + 4]))]
            if found:
                astray[picture.id] = (len(found), found[0])
        self.assertEqual(astray, {})


class BloodPressureLayoutTest(unittest.TestCase):
    def test_the_hose_joins_the_cuffs_tube_to_the_pumps_stub(self):
        import re
        art = make_minigames.bloodpressure
        with open(os.path.join(DATA, "script", "minigames", "bloodpressure.lua"), encoding="utf-8") as f:
            script = f.read()

        def placed(name):
            found = re.search(r'"%s", "BLOODPRESSURE_%s", (\w+), (\w+)' % (name, name), script)
            self.assertIsNotNone(found, name)
            return found.group(1), found.group(2)
        self.assertEqual(placed("ARMBAND"), ("CUFF_X", "CUFF_Y"))
        self.assertEqual(placed("HOSE"), ("HOSE_X", "HOSE_Y"))
        self.assertIn('name = "PUMP", image = "BLOODPRESSURE_PUMP:" .. SECTION, x = PUMP_X, y = PUMP_Y', script)
        cuff = tuple(int(v) for v in re.search(r"local CUFF_X, CUFF_Y = (\d+), (\d+)", script).groups())
        hose_expr = re.search(r"local HOSE_X, HOSE_Y = CUFF_X \+ (\d+) - (\d+), CUFF_Y \+ (\d+) - (\d+)",
                              script)
        pump_expr = re.search(r"local PUMP_X, PUMP_Y = HOSE_X \+ (\d+) - (\d+), HOSE_Y \+ (\d+)", script)
        self.assertIsNotNone(hose_expr)
        self.assertIsNotNone(pump_expr)
        tube_out = (int(hose_expr.group(1)), int(hose_expr.group(3)))
        hose = (cuff[0] + tube_out[0] - int(hose_expr.group(2)), cuff[1] + tube_out[1] - int(hose_expr.group(4)))
        pump = (hose[0] + int(pump_expr.group(1)) - int(pump_expr.group(2)), hose[1] + int(pump_expr.group(3)))
        # The cuff lets its tube out at its top right corner; the hose starts there.
        self.assertEqual(tube_out, (art.CUFF_SIZE[0] - 2, 6))
        self.assertEqual((hose[0] + art.HOSE_START[0], hose[1] + art.HOSE_START[1]),
                         (cuff[0] + tube_out[0], cuff[1] + tube_out[1]))
        # It ends in the top of the pump's stub: the middle of the pump, its stub's first pixels.
        end = (hose[0] + art.HOSE_END[0], hose[1] + art.HOSE_END[1])
        self.assertAlmostEqual(end[0], pump[0] + art.PUMP_SIZE[0] / 2.0, delta=1)
        self.assertTrue(pump[1] <= end[1] <= pump[1] + 10, (end, pump))


class PlaceHairPicturesTest(unittest.TestCase):
    # The game's footprint of a loose hair (HAIR_FOOTPRINT_WIDTH in PlaceHairLayout.h): the tray
    # keeps footprints apart, so every strand must lie within its own.
    FOOTPRINT_WIDTH = 24

    def test_each_loose_hair_lies_within_its_footprint_in_the_middle_of_its_picture(self):
        hairs = [p for p in MADE if p.id.startswith("PLACEHAIR_HAIR_")]
        self.assertEqual(len(hairs), 6)
        for picture in hairs:
            surface = cairo.ImageSurface.create_from_png(os.path.join(DATA, picture.file))
            data, stride = bytes(surface.get_data()), surface.get_stride()
            width, height = surface.get_width(), surface.get_height()
            columns = [x for x in range(width) if any(data[y * stride + x * 4 + 3] for y in range(height))]
            left = (width - min(width, self.FOOTPRINT_WIDTH)) // 2
            self.assertGreaterEqual(min(columns), left, picture.id)
            self.assertLess(max(columns), left + self.FOOTPRINT_WIDTH, picture.id)


if __name__ == "__main__":
    unittest.main()
