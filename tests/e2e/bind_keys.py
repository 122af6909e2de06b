#!/usr/bin/env python3
"""Gives characters that the X server's keyboard lacks keys of their own: bind_keys.py 医生é

xdotool types such a character by binding it to a spare key just while it presses that key and
unbinding it right after; a game that reads the key later, as a busy one does, finds no character
on it and loses it. Bound here to spare keys, the characters type like any other key until the
server resets, which it does when its last client leaves: bind them while the game is connected.
The whole-program tests run on an X server of their own, so the binding goes with it."""
import ctypes
import sys


def keysym_of(character):
    # Latin-1 characters have keysyms of their own number; every other one its Unicode keysym.
    code = ord(character)
    return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 + code


def main(text):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("bind_keys: no X display")
    lowest, highest = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(lowest), ctypes.byref(highest))
    count = highest.value - lowest.value + 1
    per_key = ctypes.c_int()
    keysyms = x11.XGetKeyboardMapping(display, lowest.value, count, ctypes.byref(per_key))
    spare = [lowest.value + key for key in range(count)
             if not any(keysyms[key * per_key.value + level] for level in range(per_key.value))]
    x11.XFree(keysyms)
    if len(spare) < len(text):
        sys.exit("bind_keys: only %d spare keys for %d characters" % (len(spare), len(text)))
    for character, key in zip(text, spare):
        x11.XChangeKeyboardMapping(display, key, 1, (ctypes.c_ulong * 1)(keysym_of(character)), 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bind_keys.py <characters>")
    main(sys.argv[1])
