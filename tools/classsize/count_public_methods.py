#!/usr/bin/env python3
"""Counts the public member functions of every class declared in the C++ headers under a folder.

A rough reader of our own header style, not a C++ parser: it counts each declaration in a public
section that declares a function (operators included; constructors, destructors, deleted ones,
friends, using-declarations and nested types left out). Inherited members are not counted.

Usage: count_public_methods.py [folder ...] [--over N] [--lua [--names]]
Prints "count class file", largest first; with --over only the classes above N. With --lua (for the
classes above N, 60 unless given) it also splits each class's methods into those its Lua binding
code reaches and the C++-only ones (see lua_face.py), run from the repository's root; --names lists
them.
"""
import os
import re
import sys

import lua_face


def strip_comments_and_strings(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\])*"', '""', text)
    text = re.sub(r"'(\\.|[^'\\])*'", "''", text)
    return text


CLASS_HEAD = re.compile(r"\b(class|struct)\s+(\w+)\s*(final\s*)?(:[^;{]*)?\{")


def body_end(text, open_index):
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def statements(body):
    """The class body's top-level statements, each with the access it was declared under."""
    i = 0
    depth = 0
    current = []
    while i < len(body):
        c = body[i]
        if depth == 0:
            m = re.match(r"\s*(public|private|protected)\s*:(?!:)", body[i:])
            if m and not "".join(current).strip():
                yield ("access", m.group(1))
                i += m.end()
                current = []
                continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                current.append(c)
                text = "".join(current).strip()
                # An inline body ends the statement unless a ';' follows (a nested type or brace init).
                rest = body[i + 1 :].lstrip()
                if not rest.startswith(";"):
                    yield ("decl", text)
                    current = []
                    i += 1
                    continue
        if c == ";" and depth == 0:
            yield ("decl", "".join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1


def is_function(decl, class_name):
    decl = decl.strip()
    if not decl or re.match(r"(enum|struct|class|union|using|typedef|friend|static_assert)\b", decl):
        return False
    if re.search(r"=\s*delete\s*$", decl):
        return False
    head = decl.split("{", 1)[0]
    head = re.sub(r"template\s*<[^>]*>", "", head)
    # A field's initializer may call something: only a '(' before any '=' declares a function.
    if "=" in head.split("(", 1)[0] and not re.search(r"\boperator\b", head):
        return False
    # Constructors and destructors are no methods a caller chooses among.
    if re.match(r"(explicit\s+|virtual\s+)*~?" + class_name + r"\s*\(", head.strip()):
        return False
    return "(" in head


def method_name(decl):
    head = re.sub(r"template\s*<[^>]*>", "", decl.split("{", 1)[0])
    operator = re.search(r"\boperator\b\s*(\(\)|[^(]*)", head)
    if operator:
        return "operator" + operator.group(1).strip()
    names = re.findall(r"(\w+)\s*$", head.split("(", 1)[0])
    return names[0] if names else ""


def class_methods(path):
    """Each class in the header with the names of its public methods, one per declaration."""
    text = strip_comments_and_strings(open(path, encoding="utf-8", errors="replace").read())
    results = []
    for m in CLASS_HEAD.finditer(text):
        open_index = m.end() - 1
        end = body_end(text, open_index)
        body = text[open_index + 1 : end]
        access = "private" if m.group(1) == "class" else "public"
        methods = []
        for kind, value in statements(body):
            if kind == "access":
                access = value
            elif access == "public" and is_function(value, m.group(2)):
                methods.append(method_name(value))
        results.append((m.group(2), methods))
    return results


def count_file(path):
    return [(len(methods), name, path) for name, methods in class_methods(path)]


# Where C++ callers of a class are looked for: the program's code, not its tests.
PROGRAM_FOLDERS = ["engine", "game", "app", "platform", "patcher", "tools"]


def print_lua_faces(rows, over, names):
    tree = lua_face.SourceTree(".", PROGRAM_FOLDERS, strip_comments_and_strings)
    print(" all  lua  c++ both class file")
    for count, name, path in rows:
        if count <= over:
            continue
        methods = dict(class_methods(path))[name]
        kinds = lua_face.classify(tree, os.path.relpath(path, "."), name, methods)
        lua, cpp, both = len(kinds["lua"]), len(kinds["cpp"]), len(kinds["both"])
        print(f"{count:4d} {lua:4d} {cpp:4d} {both:4d} {name} {path}")
        if names:
            print("    lua only: " + " ".join(sorted(set(kinds["lua"]) - set(kinds["both"]))))
            print("    both: " + " ".join(sorted(set(kinds["both"]))))
            print("    c++ only: " + " ".join(sorted(set(kinds["cpp"]))))


def main(argv):
    over = None
    lua = False
    names = False
    folders = []
    args = iter(argv)
    for arg in args:
        if arg == "--over":
            over = int(next(args))
        elif arg == "--lua":
            lua = True
        elif arg == "--names":
            names = True
        else:
            folders.append(arg)
    rows = []
    for folder in folders or ["game"]:
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith(".h"):
                    rows.extend(count_file(os.path.join(root, name)))
    rows.sort(key=lambda row: (-row[0], row[1]))
    if lua:
        print_lua_faces(rows, 60 if over is None else over, names)
        return
    for count, name, path in rows:
        if over is None or count > over:
            print(f"{count:4d} {name} {path}")


if __name__ == "__main__":
    main(sys.argv[1:])
