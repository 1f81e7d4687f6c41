#!/usr/bin/python3
"""The table of figures against itself and against the forms layer's unit test: at each density
the table has, the window, frame, button and font figures are those the unit test's table of
densities (forms_form_test.cpp) expects of the forms layer, and the client area is the window
inside its frame. The page check's figures against the rest of the row: each picture's opening
drawing at the opening corner, its size cut off at the client area's edges; the corner, the step's
strip and each picture's size within a pixel of the 1x row's times the row's scale. A figure typed
wrong in either table fails here, not as a desktop or page row that waits for a window where none
will be. Exit 0 when all agree, else 1 with each disagreement."""
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from figures import Figures, TABLE  # noqa: E402

UNIT_TEST = HERE.parent / "forms_form_test.cpp"
# {ppi, {left, top, right, bottom}, {frame left, right, top, bottom}, {button}, font},
ROW = re.compile(r"\{(\d+), \{([-\d, ]+)\}, \{([-\d, ]+)\}, \{([-\d, ]+)\}, (-?\d+)\}")


def UnitTestRows():
    numbers = lambda text: tuple(int(v) for v in text.split(","))
    return {int(m[1]): {"outer": numbers(m[2]), "frame": numbers(m[3]), "button": numbers(m[4]), "font": int(m[5])}
            for m in ROW.finditer(UNIT_TEST.read_text())}


def Disagreements():
    expected = UnitTestRows()
    found = []
    densities = [key for key in __import__("json").loads(TABLE.read_text()) if key.isdigit()]
    if not densities:
        found.append(f"{TABLE} has no density")
    for ppi in map(int, densities):
        f = Figures(ppi)
        if ppi not in expected:
            found.append(f"{UNIT_TEST.name} has no row at {ppi}")
            continue
        for name, value in expected[ppi].items():
            if f[name] != value:
                found.append(f"{ppi}: {name} is {f[name]} here, {value} in {UNIT_TEST.name}")
        left, top, right, bottom = f["outer"]
        frameLeft, frameRight, frameTop, frameBottom = f["frame"]
        inside = (left + frameLeft, top + frameTop, right - left - frameLeft - frameRight,
                  bottom - top - frameTop - frameBottom)
        if f["client"] != inside:
            found.append(f"{ppi}: client {f['client']}, but the window inside its frame is {inside}")
        found += PageDisagreements(ppi, f, Figures(96))
    return found


def Flat(value):
    return value if isinstance(value, tuple) else (value,)


def PageDisagreements(ppi, f, one):
    """The page check's figures at ppi (f) against the rest of the row and the 1x row (one)."""
    found = []
    near = lambda values, at1x: all(abs(value - at * f["scale"]) <= 1 for value, at in zip(values, at1x))
    for name in ("opening", "stepStrip"):
        if name not in f:
            found.append(f"{ppi}: no {name}")
        elif not near(Flat(f[name]), Flat(one[name])):
            found.append(f"{ppi}: {name} {f[name]} is not the 1x {one[name]} times {f['scale']}")
    clientWidth, clientHeight = f["client"][2:]
    for picture, opening in f.get("openings", {}).items():
        (width, height), shown = opening["size"], opening["shown"]
        left, top = f["opening"]
        cut = (left, top, min(width, clientWidth - left), min(height, clientHeight - top))
        if shown != cut:
            found.append(f"{ppi}: {picture} shows in {shown}, but at the opening corner and cut off at the "
                         f"client area's edges it is {cut}")
        atOne = one["openings"].get(picture)
        if atOne and not near((width, height), atOne["size"]):
            found.append(f"{ppi}: {picture} is {width} x {height}, not the 1x {atOne['size']} times {f['scale']}")
    return found


if __name__ == "__main__":
    problems = Disagreements()
    for problem in problems:
        print(problem)
    print(f"{'FAIL' if problems else 'PASS'}: {TABLE.name} against itself and {UNIT_TEST.name}")
    sys.exit(1 if problems else 0)
