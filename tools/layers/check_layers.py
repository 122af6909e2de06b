#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it does not build on.

The layers depend one way only. Each layer below names the layers it builds on directly, as its
library links them; a file may include headers of its own layer and of every layer reachable from
it. Siblings (the platform's stand-ins, media and text) may not include each other. Quoted and
angle-bracket includes are both read.

Usage: check_layers.py [source root]. Prints one line per offending include and exits 1 if any.
"""
import os
import re
import sys

# Layer folder → the layers it builds on directly.
LAYERS = {
    "platform/os": [],
    "platform/registry": ["platform/os"],
    "platform/window": ["platform/os"],
    "platform/sound": ["platform/os"],
    "platform/particles": ["platform/os"],
    "platform/d3d9": [],
    "platform/gl": [],
    "platform/resources": [],
    "platform/dialog": [],
    "engine/core": ["platform/os"],
    "engine/render": ["engine/core", "platform/d3d9", "platform/gl", "platform/particles"],
    "engine/scene": ["engine/render"],
    "engine/media": ["engine/scene", "platform/sound", "platform/particles"],
    "engine/text": ["engine/scene"],
    "engine/widgets": ["engine/media", "engine/text"],
    "engine/app": ["engine/widgets", "platform/registry", "platform/window"],
    "game/world": ["engine/app"],
    "game/progress": ["engine/app"],
    "game/care": ["game/progress", "game/world"],
    "game/level": ["game/care"],
    "game/shell": ["game/level"],
    "game/minigames": ["game/shell"],
    "patcher": ["engine/app", "platform/resources", "platform/dialog"],
    "app": ["game/minigames", "patcher"],
}
CHECKED_FOLDERS = ("platform", "engine", "game", "patcher", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def reachable(layer):
    """The layer itself and every layer it builds on, directly or not."""
    seen = set()
    pending = [layer]
    while pending:
        current = pending.pop()
        if current not in seen:
            seen.add(current)
            pending.extend(LAYERS[current])
    return seen


ALLOWED = {layer: reachable(layer) for layer in LAYERS}


def layer_of(path):
    """The longest layer folder that holds the path; None outside the layers."""
    best = None
    for layer in LAYERS:
        if (path == layer or path.startswith(layer + "/")) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def check(root):
    problems = []
    for folder in CHECKED_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(directory, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                own = layer_of(path)
                if own is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        target = layer_of(included)
                        if target is not None and target not in ALLOWED[own]:
                            problems.append(
                                f"{path}:{number}: includes \"{included}\" of the layer {target}, "
                                f"which {own} does not build on")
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
