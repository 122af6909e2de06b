#!/usr/bin/env python3
"""The layer check itself: a tree that includes only downwards passes; each kind of wrong include
(upwards, in angle brackets, between platform stand-ins, between media and text) fails with a line
naming it."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

DOWNWARDS = {
    "platform/os/Os.h": "#pragma once\n",
    "platform/window/Win.h": '#include "platform/os/Os.h"\n',
    "engine/core/a/Low.h": '#include "platform/os/Os.h"\n#include <vector>\n',
    "engine/scene/b/Mid.cpp": '#include "engine/render/x/R.h"\n#include <engine/scene/b/Mid.h>\n',
    "engine/widgets/w/W.cpp": '#include "engine/media/m/M.h"\n#include "engine/text/t/T.h"\n',
    "engine/app/c/High.cpp": '#include "engine/scene/b/Mid.h"\n#include "tests/support/X.h"\n'
                             '#include "platform/window/Win.h"\n',
}

# Each wrong include, and the line the check must print for it.
WRONG = [
    ("upwards", "engine/render/d/Up.h", '#pragma once\n  # include "engine/scene/b/Mid.h"\n',
     'engine/render/d/Up.h:2: includes "engine/scene/b/Mid.h" of the layer engine/scene'),
    ("angle brackets", "engine/core/e/Angle.cpp", "#include <engine/app/c/High.h>\n",
     'engine/core/e/Angle.cpp:1: includes "engine/app/c/High.h" of the layer engine/app'),
    ("platform os above window", "platform/os/Clip.cpp", '#include "platform/window/Win.h"\n',
     'platform/os/Clip.cpp:1: includes "platform/window/Win.h" of the layer platform/window'),
    ("platform siblings", "platform/sound/Mix.cpp", '#include "platform/window/Win.h"\n',
     'platform/sound/Mix.cpp:1: includes "platform/window/Win.h" of the layer platform/window'),
    ("core below the window", "engine/core/f/Keys.cpp", '#include "platform/window/Win.h"\n',
     'engine/core/f/Keys.cpp:1: includes "platform/window/Win.h" of the layer platform/window'),
    ("media includes text", "engine/media/m/M.cpp", '#include "engine/text/t/T.h"\n',
     'engine/media/m/M.cpp:1: includes "engine/text/t/T.h" of the layer engine/text'),
    ("text includes media", "engine/text/t/T.cpp", '#include "engine/media/m/M.h"\n',
     'engine/text/t/T.cpp:1: includes "engine/media/m/M.h" of the layer engine/media'),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.write(text)


def run(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        for path, text in DOWNWARDS.items():
            write(root, path, text)
        code, output = run(root)
        if code != 0:
            print("a tree that includes only downwards was refused:\n" + output)
            failures += 1

    for case, path, text, expected in WRONG:
        with tempfile.TemporaryDirectory() as root:
            for clean_path, clean_text in DOWNWARDS.items():
                write(root, clean_path, clean_text)
            write(root, path, text)
            code, output = run(root)
            if code != 1 or expected not in output:
                print(f"{case}: not reported as expected:\n{output}")
                failures += 1
    print("layer check self-test: " + ("ok" if failures == 0 else f"{failures} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
