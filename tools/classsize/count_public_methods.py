#!/usr/bin/env python3
"""Counts the public member functions of every class declared in the C++ headers under a folder.

A rough reader of our own header style, not a C++ parser: it counts each declaration in a public
section that declares a function (operators included; constructors, destructors, deleted ones,
friends, using-declarations and nested types left out). Inherited members are not counted.

Usage: count_public_methods.py [folder ...] [--over N]
Prints "count class file", largest first; with --over only the classes above N.
"""
import os
import re
import sys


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


def count_file(path):
    text = strip_comments_and_strings(open(path, encoding="utf-8", errors="replace").read())
    results = []
    for m in CLASS_HEAD.finditer(text):
        open_index = m.end() - 1
        end = body_end(text, open_index)
        body = text[open_index + 1 : end]
        access = "private" if m.group(1) == "class" else "public"
        count = 0
        for kind, value in statements(body):
            if kind == "access":
                access = value
            elif access == "public" and is_function(value, m.group(2)):
                count += 1
        results.append((count, m.group(2), path))
    return results


def main(argv):
    over = None
    folders = []
    args = iter(argv)
    for arg in args:
        if arg == "--over":
            over = int(next(args))
        else:
            folders.append(arg)
    rows = []
    for folder in folders or ["game"]:
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith(".h"):
                    rows.extend(count_file(os.path.join(root, name)))
    rows.sort(key=lambda row: (-row[0], row[1]))
    for count, name, path in rows:
        if over is None or count > over:
            print(f"{count:4d} {name} {path}")


if __name__ == "__main__":
    main(sys.argv[1:])
