#!/usr/bin/env python3
"""The include graph between the project's folders, from the #include lines.

Reports, and fails (status 1) on:
  - an arrow from a lower layer (platform/basics < platform/files <
    platform/graphics) to any folder that is not below it, such as the forms
    layer or a backend;
  - a system header of a window system (SDL, X11, windows.h) in a lower
    layer, except windows.h in platform/files/windows_api.h, through which the
    Windows file reader and its conversions include it;
  - any cycle between folders.

    scripts/include-graph.py [ROOT]      (default: the checkout)
    scripts/include-graph.py --dot       the folder graph for Graphviz
    scripts/include-graph.py --self-test checks that it finds each fault
"""
import os
import re
import sys
import tempfile

SOURCE_FOLDERS = ("platform", "dance", "app", "tools", "tests", "bench", "fuzz")
LOWER_LAYERS = ("platform/basics", "platform/files", "platform/graphics")
WINDOW_SYSTEM_HEADER = re.compile(r"^(SDL|X11/|windows\.h$)", re.IGNORECASE)
# The only lower-layer file that may include windows.h; the Windows files include it.
WINDOWS_FILES = re.compile(r"^platform/files/windows_api\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """platform/graphics/bmp/x.h -> platform/graphics; tests/support/x.h -> tests."""
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" and len(parts) > 2 else parts[0]


def scan(root):
    """Yields (file, quoted?, included) for every #include under the source folders."""
    for top in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m:
                            yield rel, m.group(1) == '"', m.group(2)


def cycles(edges):
    """The strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def analyse(root):
    """Returns (problems, edges) where edges maps folder -> {folder: example file}."""
    problems, edges = [], {}
    for rel, quoted, included in scan(root):
        source = folder_of(rel)
        if not quoted:
            if source in LOWER_LAYERS and WINDOW_SYSTEM_HEADER.match(included) and not WINDOWS_FILES.match(rel):
                problems.append(f"{rel}: includes the window system's <{included}>")
            continue
        target = folder_of(included)
        if target == source or target not in SOURCE_FOLDERS and not target.startswith("platform/"):
            continue
        edges.setdefault(source, {}).setdefault(target, f"{rel} -> {included}")
        edges.setdefault(target, {})
        if source in LOWER_LAYERS:
            below = LOWER_LAYERS[:LOWER_LAYERS.index(source)]
            if target not in below:
                problems.append(f"{rel}: {source} reaches up to {target} ({included})")
    for component in cycles(edges):
        ring = " <-> ".join(component)
        examples = "; ".join(edges[a][b] for a in component for b in component if b in edges[a])
        problems.append(f"cycle between {ring}: {examples}")
    return problems, edges


def self_test():
    """A tree with each fault must give each report; a clean one none."""
    files = {
        "platform/basics/a.h": "#pragma once\n",
        "platform/files/f.cpp": '#include "platform/basics/a.h"\n#include <windows.h>\n',
        "platform/files/windows_api.h": "#include <windows.h>\n",
        "platform/graphics/g.cpp": '#include "platform/files/f.h"\n#include "platform/forms/form.h"\n',
        "platform/forms/form.h": '#include "platform/sdl/window.h"\n',
        "platform/sdl/window.h": '#include "platform/forms/form.h"\n#include <SDL.h>\n',
    }
    expected = ["platform/files/f.cpp: includes the window system's <windows.h>",
                "platform/graphics/g.cpp: platform/graphics reaches up to platform/forms",
                "cycle between platform/forms <-> platform/sdl"]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        problems, _ = analyse(root)
        missing = [e for e in expected if not any(p.startswith(e) for p in problems)]
        extra = [p for p in problems if not any(p.startswith(e) for e in expected)]
        os.remove(os.path.join(root, "platform/files/f.cpp"))
        os.remove(os.path.join(root, "platform/graphics/g.cpp"))
        os.remove(os.path.join(root, "platform/sdl/window.h"))
        clean, _ = analyse(root)
    for p in missing:
        print("FAIL not reported:", p)
    for p in extra + clean:
        print("FAIL reported wrongly:", p)
    return 1 if missing or extra or clean else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
    problems, edges = analyse(root)
    if "--dot" in argv:
        print("digraph folders {")
        for source in sorted(edges):
            for target in sorted(edges[source]):
                print(f'  "{source}" -> "{target}";')
        print("}")
        return 0
    for p in problems:
        print("FAIL", p)
    if not problems:
        print(f"include graph: {len(edges)} folders, no arrow up from {', '.join(LOWER_LAYERS)}, no cycle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
