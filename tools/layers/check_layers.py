#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The engine's layers depend one way only: platform → core → render → scene → media, text → widgets
→ app → game → the programs. A lower layer that needs something of a higher one owns an interface
that the higher one implements (the engine context); it never includes the higher layer's headers.

Usage: check_layers.py [source root]. Prints one line per offending include and exits 1 if any.
"""
import os
import re
import sys

# Folder prefix → rank; the longest matching prefix wins. A file may include its own rank and below.
LAYERS = [
    ("platform/", 0),
    ("engine/core/", 1),
    ("engine/render/", 2),
    ("engine/scene/", 3),
    ("engine/media/", 4),
    ("engine/text/", 4),
    ("engine/widgets/", 5),
    ("engine/app/", 6),
    ("game/", 7),
    ("patcher/", 7),
    ("app/", 8),
]
CHECKED_FOLDERS = ("platform", "engine", "game", "patcher", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rank_of(path):
    best = None
    for prefix, rank in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank)
    return None if best is None else best[1]


def layer_name(path):
    for prefix, _ in sorted(LAYERS, key=lambda entry: -len(entry[0])):
        if path.startswith(prefix):
            return prefix.rstrip("/")
    return "?"


def check(root):
    problems = []
    for folder in CHECKED_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(directory, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                own = rank_of(path)
                if own is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        target = rank_of(included)
                        if target is not None and target > own:
                            problems.append(
                                f"{path}:{number}: includes \"{included}\" of the higher layer "
                                f"{layer_name(included)} ({layer_name(path)} may only include its own layer and below)")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer order")
        return 1
    print("layer includes: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
