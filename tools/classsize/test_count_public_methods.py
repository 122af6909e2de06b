#!/usr/bin/env python3
"""The method counter on a small tree: its plain count leaves out what no caller chooses among, and
--lua sorts each public method by what its binding code and the program's other code do with it."""
import os
import subprocess
import sys
import tempfile

COUNTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "count_public_methods.py")

TREE = {
    "game/w/Thing.h": """#pragma once
class Other;
class Thing : public Base
{
public:
    Thing();
    ~Thing();
    Thing(const Thing&) = delete;
    static void registerLuaClass(LuaState& host);
    int boundOnly() const;                 // bound, called nowhere else
    int boundAndCalled() const { return 1; }
    void overloaded(int value);            // bound, both overloads count as bound
    void overloaded(float value);
    int cppOnly() const;
    int throughOther() const;              // another class's call of the same name in a binding
    int onlyInComments() const;
    int definedInBinding() const;
    bool operator==(const Thing& other) const;
    struct Nested
    {
        int notCounted();
    };

private:
    void hidden();
};
""",
    "game/w/ThingLua.cpp": """// boundOnly() and cppOnly() are named here only in comments and strings.
#include "game/w/Thing.h"
namespace
{
int boundOnly(Thing* self)
{
    return self->boundOnly();
}
void callOther(Other* other)
{
    other->throughOther();
}
} // namespace

namespace Tovan2
{
void Thing::registerLuaClass(LuaState& host)
{
    LuaVar thingClass = createCppClass(host, "Thing cppOnly() onlyInComments()", "Base");
    bindGetter(thingClass, "", "boundAndCalled", &Thing::boundAndCalled);
    bindMethod(thingClass, "overloaded", [](Thing& thing, int value) { thing.overloaded(value); });
    bindMethod(thingClass, "boundOnly", &boundOnly);
}

int Thing::definedInBinding() const
{
    return 2;
}
} // namespace Tovan2
""",
    # Sees Thing.h through a header of its own.
    "game/v/Holder.h": '#pragma once\n#include "game/w/Thing.h"\n',
    "game/v/Holder.cpp": """#include "game/v/Holder.h"
int hold(Thing& thing)
{
    thing.cppOnly();
    return thing.boundAndCalled();
}
""",
    # Calls a name of the face but never sees the class: no C++ caller of it.
    "game/u/Stranger.cpp": "int boundOnly() { return 3; }\nint f() { return boundOnly() + overloaded(1); }\n",
}

PLAIN = ["  10 Thing game/w/Thing.h", "   1 Nested game/w/Thing.h"]
LUA = [
    " all  lua  c++ both class file",
    "  10    5    5    1 Thing game/w/Thing.h",
    "    lua only: boundOnly overloaded registerLuaClass",
    "    both: boundAndCalled",
    "    c++ only: cppOnly definedInBinding onlyInComments operator== throughOther",
]


def run(root, *args):
    result = subprocess.run([sys.executable, COUNTER, "game", *args], cwd=root, capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines(), result.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        for path, text in TREE.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)
        for args, expected in [((), PLAIN), (("--lua", "--over", "5", "--names"), LUA)]:
            code, lines, errors = run(root, *args)
            if code != 0 or lines != expected:
                print(f"{' '.join(args) or 'plain'}: expected\n" + "\n".join(expected))
                print("got\n" + "\n".join(lines) + errors)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
