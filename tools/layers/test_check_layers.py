#!/usr/bin/env python3
"""The layer check itself: a tree with one upward include fails with a line naming it; includes of
the own layer and below, and includes of headers outside the layers, pass."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")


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
        write(root, "engine/core/a/Low.h", '#include "platform/os/Os.h"\n#include <vector>\n')
        write(root, "engine/scene/b/Mid.cpp", '#include "engine/render/x/R.h"\n#include "engine/scene/b/Mid.h"\n')
        write(root, "engine/app/c/High.cpp", '#include "engine/scene/b/Mid.h"\n#include "tests/support/X.h"\n')
        code, output = run(root)
        if code != 0:
            print("a tree that includes only downwards was refused:\n" + output)
            failures += 1

        write(root, "engine/render/d/Up.h", '#pragma once\n  # include "engine/scene/b/Mid.h"\n')
        code, output = run(root)
        expected = 'engine/render/d/Up.h:2: includes "engine/scene/b/Mid.h" of the higher layer engine/scene'
        if code != 1 or expected not in output:
            print("an upward include was not reported as expected:\n" + output)
            failures += 1
    print("layer check self-test: " + ("ok" if failures == 0 else f"{failures} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
