#!/usr/bin/env python3
"""The include graph between the project's folders, from the #include lines.

Reports, and fails (status 1) on:
  - an arrow from a lower layer (platform/basics < platform/files <
    platform/graphics) to any folder that is not below it, such as the forms
    layer or a backend;
  - a system header of a window system (SDL, X11, Wayland, windows.h) in a
    lower layer, except windows.h in platform/files/windows_api.h, through
    which the Windows file reader and its conversions include it;
  - a shared room (platform/classic, platform/atspi, platform/posix: what any
    backend may use) that includes a window system's header or a backend, so
    that AT-SPI, say, never includes SDL;
  - a backend's private room (platform/sdl/x11, platform/sdl/wayland) included from anywhere but its
    backend (and the tests, which try it alone);
The backends, their rooms and their window systems' headers come from
platform/backends.txt, which the build reads too.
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
SHARED_ROOMS = ("platform/classic", "platform/atspi", "platform/posix")
BACKENDS_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "platform", "backends.txt")


def read_backends(path):
    """The backends' folders, their private rooms (each with the only folders that
    may include it, besides itself and the tests) and the window systems' headers,
    from the one list the build reads too."""
    folders, rooms, headers = [], {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            _name, folder, private, _shared, system_headers = line.split()[:5]
            folders.append(folder)
            for room in private.split(",") if private != "-" else ():
                rooms[room] = (folder,)
            for header in system_headers.split(",") if system_headers != "-" else ():
                headers.append(re.escape(header) + ("$" if header.endswith(".h") else ""))
    return tuple(folders), rooms, re.compile("^(" + "|".join(headers) + ")", re.IGNORECASE)


BACKENDS, PRIVATE_ROOMS, WINDOW_SYSTEM_HEADER = read_backends(BACKENDS_LIST)
# The only lower-layer file that may include windows.h; the Windows files include it.
WINDOWS_FILES = re.compile(r"^platform/files/windows_api\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """platform/graphics/bmp/x.h -> platform/graphics; platform/sdl/x11/x.h ->
    platform/sdl/x11; tests/support/x.h -> tests."""
    parts = path.split("/")
    if parts[0] != "platform" or len(parts) <= 2:
        return parts[0]
    room = "/".join(parts[:3])
    return room if room in PRIVATE_ROOMS and len(parts) > 3 else "/".join(parts[:2])


def is_backend(folder):
    return folder in BACKENDS or folder in PRIVATE_ROOMS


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
            if WINDOW_SYSTEM_HEADER.match(included):
                if source in LOWER_LAYERS and not WINDOWS_FILES.match(rel):
                    problems.append(f"{rel}: includes the window system's <{included}>")
                elif source in SHARED_ROOMS:
                    problems.append(f"{rel}: the shared room {source} includes the window system's <{included}>")
            continue
        target = folder_of(included)
        if target == source or target not in SOURCE_FOLDERS and not target.startswith("platform/"):
            continue
        if source in SHARED_ROOMS and is_backend(target):
            problems.append(f"{rel}: the shared room {source} includes the backend {target} ({included})")
        if target in PRIVATE_ROOMS and source not in PRIVATE_ROOMS[target] and source != "tests":
            problems.append(f"{rel}: {target} is {PRIVATE_ROOMS[target][0]}'s own, not {source}'s ({included})")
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
        "platform/sdl/x11/dialog.h": "#include <X11/Xlib.h>\n",
        "platform/sdl/x11/keysym.h": '#include "platform/atspi/keys.h"\n',
        "platform/sdl/button.h": '#include "platform/sdl/x11/dialog.h"\n',
        "platform/atspi/keys.h": "#include <atk/atk.h>\n",
        "platform/atspi/bridge.cpp": '#include "platform/sdl/x11/keysym.h"\n#include <SDL.h>\n',
        "platform/classic/paint.cpp": '#include "platform/web/page.h"\n',
        "platform/web/page.h": "#include <emscripten.h>\n",
        "platform/posix/wait.h": "#include <wayland-client.h>\n",
        "platform/forms/button.cpp": '#include "platform/sdl/x11/dialog.h"\n',
        "tests/x11_test.cpp": '#include "platform/sdl/x11/dialog.h"\n',
    }
    expected = ["platform/files/f.cpp: includes the window system's <windows.h>",
                "platform/graphics/g.cpp: platform/graphics reaches up to platform/forms",
                "platform/atspi/bridge.cpp: the shared room platform/atspi includes the window system's <SDL.h>",
                "platform/atspi/bridge.cpp: the shared room platform/atspi includes the backend platform/sdl/x11",
                "platform/atspi/bridge.cpp: platform/sdl/x11 is platform/sdl's own, not platform/atspi's",
                "platform/classic/paint.cpp: the shared room platform/classic includes the backend platform/web",
                "platform/posix/wait.h: the shared room platform/posix includes the window system's <wayland-client.h>",
                "platform/forms/button.cpp: platform/sdl/x11 is platform/sdl's own, not platform/forms's",
                "cycle between platform/atspi <-> platform/sdl/x11",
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
        for rel in ("platform/sdl/window.h", "platform/atspi/bridge.cpp", "platform/classic/paint.cpp",
                    "platform/forms/button.cpp", "platform/posix/wait.h"):
            os.remove(os.path.join(root, rel))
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
        print(f"include graph: {len(edges)} folders, no arrow up from {', '.join(LOWER_LAYERS)}, "
              f"no backend in {', '.join(SHARED_ROOMS)}, {', '.join(PRIVATE_ROOMS)} only in its backend, no cycle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
