"""Sorts a class's public methods by whether its Lua binding code reaches them.

A rough reader of our own binding style, not a C++ parser. A class's binding files are the .cpp
files beside its header whose names start with the class name followed by "Lua" (SpriteExtLua.cpp,
SpriteExtLuaMethods.cpp, LevelLuaTime.cpp). A method is "Lua face" when a function body in them uses
it: a member pointer "&Class::name", a call "Class::name(", or a call "x->name(" / "x.name(" on a
receiver declared as "Class* x" / "Class& x" (or named self). "registerLuaClass" always is: it builds
the face. A base class's bindings do not count: an override they reach (tick, onClick) is there for
the class's behaviour, not for its Lua face.

A Lua face method is also called from C++ ("both") when a function body in another .cpp file that
sees the header (includes it, directly or through other headers) calls a method of that name; by
name only, so a same-named method of another class there counts too. Overloads share their kind.
"""
import os
import re

IDENT = r"[A-Za-z_]\w*"


def function_bodies(text):
    """The text inside function bodies: what lies within braces other than a namespace's."""
    inside = []
    stack = []
    before = ""
    for piece in re.split(r"([{}])", text):
        if piece == "{":
            opens_namespace = re.search(r'\b(namespace(\s+[\w:]+)?|extern\s*"")\s*$', before)
            stack.append("namespace" if opens_namespace else "block")
        elif piece == "}":
            if stack:
                stack.pop()
        elif "block" in stack:
            inside.append(piece)
        before = piece
    return "\n".join(inside)


def binding_files(header):
    folder = os.path.dirname(header)
    class_name = os.path.splitext(os.path.basename(header))[0]
    return sorted(
        os.path.join(folder, name)
        for name in os.listdir(folder)
        if name.startswith(class_name + "Lua") and name.endswith(".cpp")
    )


def lua_names(class_name, texts):
    """The member names the binding texts (comments and strings already stripped) use."""
    names = {"registerLuaClass"}
    qualified = r"\b" + class_name + r"\s*::\s*(" + IDENT + ")"
    for text in texts:
        receivers = {"self"} | set(re.findall(r"\b" + class_name + r"\s*[*&]\s*(" + IDENT + ")", text))
        body = function_bodies(text)
        names |= set(re.findall(qualified, body))
        for receiver in receivers:
            names |= set(re.findall(r"\b" + receiver + r"\s*(?:->|\.)\s*(" + IDENT + r")\s*\(", body))
    return names


def called_names(text):
    """Every name a function body in the text calls, with or without a receiver."""
    body = function_bodies(text)
    return set(re.findall(r"(?<![\w~])(" + IDENT + r")\s*\(", body)) | set(
        re.findall(r"&\s*\w+\s*::\s*(" + IDENT + ")", body)
    )


INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)


class SourceTree:
    """The .h and .cpp files under the given roots, their quoted includes, and their stripped text."""

    def __init__(self, root, folders, strip):
        self.root = root
        self.texts = {}
        self.includes = {}
        for folder in folders:
            for base, _, files in os.walk(os.path.join(root, folder)):
                for name in files:
                    if name.endswith((".h", ".cpp")):
                        path = os.path.relpath(os.path.join(base, name), root)
                        raw = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
                        self.includes[path] = INCLUDE.findall(raw)
                        self.texts[path] = strip(raw)
        self._seers = {}

    def sees(self, path, header):
        """Whether the file includes the header, directly or through other headers of the tree."""
        seen = set()
        todo = [path]
        while todo:
            current = todo.pop()
            for included in self.includes.get(current, []):
                if included == header:
                    return True
                if included not in seen and included in self.includes:
                    seen.add(included)
                    todo.append(included)
        return False

    def cpp_callers(self, header, skip):
        """Every name called in the .cpp files that see the header, other than the skipped files."""
        names = set()
        for path, text in self.texts.items():
            if path.endswith(".cpp") and path not in skip and self.sees(path, header):
                names |= called_names(text)
        return names


def classify(tree, header, class_name, methods):
    """The method declarations' names sorted into "lua", "cpp" (C++ only) and "both" (a part of lua)."""
    bindings = [os.path.relpath(p, tree.root) for p in binding_files(os.path.join(tree.root, header))]
    lua = lua_names(class_name, [tree.texts[p] for p in bindings if p in tree.texts])
    called = tree.cpp_callers(header, set(bindings))
    kinds = {"lua": [], "cpp": [], "both": []}
    for name in methods:
        if name in lua:
            kinds["lua"].append(name)
            if name in called:
                kinds["both"].append(name)
        else:
            kinds["cpp"].append(name)
    return kinds
