#!/usr/bin/env python3
"""Draws the widget pictures of the data folder: button, switch, slider, scroll bar, text field and
dialog images, written as RGBA PNG files into data/images/widgets/ (or the folder given). Buttons
keep their state frames one above the other (normal, over, pressed, disabled); switches add the
same four checked.

    python3 tools/art/make_widgets.py
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "images", "widgets")

CLEAR = (0, 0, 0, 0)
INK = (32, 40, 64, 255)
WHITE = (255, 255, 255, 255)
# The four button states: face colour, its lighter top, and the edge.
STATES = [
    ((70, 110, 190), (120, 160, 230), (30, 50, 100)),  # normal
    ((90, 140, 220), (150, 190, 250), (30, 60, 120)),  # over
    ((45, 80, 150), (70, 110, 180), (20, 35, 80)),  # pressed
    ((150, 150, 150), (185, 185, 185), (100, 100, 100)),  # disabled
]


class Picture:
    def __init__(self, width, height, fill=CLEAR):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            if len(colour) == 3:
                colour = (*colour, 255)
            self.pixels[y * self.width + x] = list(colour)

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                self.put(ox + x, oy + y, other.pixels[y * other.width + x])

    def png(self):
        def chunk(kind, data):
            crc = zlib.crc32(kind + data) & 0xFFFFFFFF
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)

        rows = b"".join(
            b"\x00" + bytes(v for p in self.pixels[y * self.width:(y + 1) * self.width] for v in p)
            for y in range(self.height)
        )
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def rounded_box(width, height, radius, face, top, edge, sunken=False):
    """A box with rounded corners, a vertical gradient from `top` to `face` and a 1-pixel edge."""
    picture = Picture(width, height)
    for y in range(height):
        for x in range(width):
            # Distance outside the rounded rectangle shrunk by the radius.
            dx = max(radius - x - 0.5, 0, x + 0.5 - (width - radius))
            dy = max(radius - y - 0.5, 0, y + 0.5 - (height - radius))
            distance = math.hypot(dx, dy)
            if distance > radius:
                continue
            t = y / max(height - 1, 1)
            colour = lerp(face, top, t) if sunken else lerp(top, face, t)
            if distance > radius - 1.2 or x == 0 or y == 0 or x == width - 1 or y == height - 1:
                colour = edge
            picture.put(x, y, colour)
    return picture


def stacked(frames):
    """Frames of one size placed one above the other."""
    width, height = frames[0].width, frames[0].height
    picture = Picture(width, height * len(frames))
    for i, frame in enumerate(frames):
        picture.paste(frame, 0, i * height)
    return picture


def pressed_offset(state):
    return 1 if state == 2 else 0


def button():
    """The plain button: a rounded box with a play triangle."""
    frames = []
    for state, (face, top, edge) in enumerate(STATES):
        frame = rounded_box(120, 36, 8, face, top, edge, sunken=state == 2)
        shift = pressed_offset(state)
        for y in range(10, 26):
            half = (y - 10) if y < 18 else (25 - y)
            for x in range(52, 52 + half + 1):
                frame.put(x + shift, y + shift, WHITE)
        frames.append(frame)
    return stacked(frames)


def link_button():
    """The address button: a flat underlined strip with a globe."""
    frames = []
    for state, (face, top, edge) in enumerate(STATES):
        frame = Picture(150, 28)
        frame.fill(0, 0, 150, 28, (*lerp(face, (255, 255, 255), 0.75), 255))
        frame.fill(0, 26, 150, 28, (*edge, 255))
        shift = pressed_offset(state)
        cx, cy = 14 + shift, 13 + shift
        for y in range(28):
            for x in range(28):
                r = math.hypot(x - cx, y - cy)
                if 7.3 < r < 8.7 or (r < 8 and (abs(x - cx) < 0.6 or abs(y - cy) < 0.6)):
                    frame.put(x, y, edge)
        frames.append(frame)
    return stacked(frames)


def switch(round_shape):
    """A check box (square) or radio button (round): four unchecked frames, four checked."""
    size = 24
    frames = []
    for checked in (False, True):
        for state, (face, top, edge) in enumerate(STATES):
            frame = Picture(size, size)
            fill = lerp((255, 255, 255), top, 0.25 if state in (1, 2) else 0.0)
            if state == 3:
                fill = (220, 220, 220)
            for y in range(size):
                for x in range(size):
                    if round_shape:
                        r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
                        if r < 10.5:
                            frame.put(x, y, edge if r > 9.3 else fill)
                    elif 2 <= x < size - 2 and 2 <= y < size - 2:
                        border = x in (2, size - 3) or y in (2, size - 3)
                        frame.put(x, y, edge if border else fill)
            if checked:
                for y in range(size):
                    for x in range(size):
                        if round_shape:
                            if math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) < 5.2:
                                frame.put(x, y, face)
                        else:
                            # A tick: a short stroke down to the right, a long one up to the right.
                            on_short = 6 <= x <= 10 and abs((y - 12) - (x - 6)) <= 1
                            on_long = 10 <= x <= 18 and abs((y - 16) + (x - 10)) <= 1
                            if on_short or on_long:
                                frame.put(x, y, face)
            frames.append(frame)
    return stacked(frames)


def track(width, height, vertical=False):
    face, top, edge = (200, 205, 215), (160, 165, 180), (110, 115, 130)
    return rounded_box(width, height, min(width, height) // 2, face, top, edge, sunken=not vertical)


def thumb(width, height):
    return stacked([rounded_box(width, height, 4, face, top, edge, sunken=state == 2)
                    for state, (face, top, edge) in enumerate(STATES)])


def step_button(up):
    frames = []
    for state, (face, top, edge) in enumerate(STATES):
        frame = rounded_box(16, 16, 3, face, top, edge, sunken=state == 2)
        shift = pressed_offset(state)
        for row in range(5):
            y = (5 + row) if up else (10 - row)
            for x in range(8 - row, 8 + row):
                frame.put(x + shift, y + shift, WHITE)
        frames.append(frame)
    return stacked(frames)


def field():
    picture = Picture(260, 32)
    picture.fill(0, 0, 260, 32, (120, 125, 140, 255))
    picture.fill(1, 1, 259, 31, (252, 252, 248, 255))
    picture.fill(1, 1, 259, 3, (225, 225, 220, 255))
    return picture


def cursor():
    picture = Picture(2, 20)
    picture.fill(0, 0, 2, 20, INK)
    return picture


def panel():
    picture = Picture(256, 200)
    picture.fill(0, 0, 256, 200, (120, 125, 140, 255))
    picture.fill(1, 1, 255, 199, (244, 246, 250, 255))
    return picture


def dialog():
    """The demo dialog's background: a framed sheet with a title bar."""
    width, height = 600, 460
    picture = rounded_box(width, height, 12, (236, 238, 244), (250, 251, 253), (40, 50, 80))
    for y in range(2, 40):
        for x in range(2, width - 2):
            if picture.pixels[y * width + x][3]:
                picture.put(x, y, lerp((70, 100, 170), (50, 75, 140), y / 40))
    picture.fill(12, 40, width - 12, 41, (40, 50, 80, 255))
    return picture


def main(out=OUT):
    os.makedirs(out, exist_ok=True)
    pictures = {
        "button.png": button(),
        "link.png": link_button(),
        "check.png": switch(False),
        "radio.png": switch(True),
        "track.png": track(240, 12),
        "thumb.png": thumb(20, 28),
        "scroll_track.png": track(16, 168, vertical=True),
        "scroll_thumb.png": thumb(16, 32),
        "scroll_up.png": step_button(True),
        "scroll_down.png": step_button(False),
        "field.png": field(),
        "cursor.png": cursor(),
        "panel.png": panel(),
        "dialog.png": dialog(),
    }
    for name, picture in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(picture.png())


if __name__ == "__main__":
    main(*sys.argv[1:2])
