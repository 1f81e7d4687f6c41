#!/usr/bin/python3
"""The checks the README's pictures go through (pictures.py), on small pictures made here: each
fault a row must catch is caught, with what it says, and a good picture passes; the cut is the
rectangle asked for, to the pixel; the error icon's red is looked for inside a rectangle only.
Exit 0 when every case holds."""
import random
import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pictures  # noqa: E402

from PIL import Image  # noqa: E402

WHITE, BLACK, RED, DARK_RED = (255, 255, 255), (0, 0, 0), (200, 30, 30), (150, 30, 30)


def TwoColours(size=(4, 3), dot=(1, 1)):
    image = Image.new("RGB", size, WHITE)
    image.putpixel(dot, BLACK)
    return image


def Noise(size=(300, 300)):
    rng = random.Random(7)
    return Image.frombytes("RGB", size, bytes(rng.randrange(256) for _ in range(size[0] * size[1] * 3)))


# (what, the picture, its expected size, the picture of the step before, what the check says)
FAULTS = [
    ("a window of two colours at its size", TwoColours(), (4, 3), None, []),
    ("a picture one pixel narrower than its window", TwoColours(), (5, 3), None, ["p: 4x3, not 5x3"]),
    ("a picture one pixel shorter than its window", TwoColours(), (4, 4), None, ["p: 4x3, not 4x4"]),
    ("a blank picture", Image.new("RGB", (4, 3), WHITE), (4, 3), None, ["p: blank, all of one colour"]),
    ("the same picture as the step before", TwoColours(), (4, 3), TwoColours(), ["p and q are the same picture"]),
    ("one pixel unlike the step before", TwoColours(), (4, 3), TwoColours(dot=(2, 1)), []),
    ("unlike a step before of another size", TwoColours(), (4, 3), TwoColours((5, 3)), []),
    ("a picture too heavy for the README", Noise(), None, None, [f"p: {{bytes}} bytes, not under {100 * 1024}"]),
    ("no picture at all", None, (4, 3), None, ["p: no picture"]),
]

# (what, where the red is, the rectangle looked in (x, y, width, height), whether it is found)
RED_CASES = [
    ("the icon's red inside", ((5, 5), RED), (4, 4, 3, 3), True),
    ("the icon's red on the rectangle's last column", ((6, 5), RED), (4, 4, 3, 3), True),
    ("the red one column right of the rectangle", ((7, 5), RED), (4, 4, 3, 3), False),
    ("the red one row above the rectangle", ((5, 3), RED), (4, 4, 3, 3), False),
    ("a darker red than the icon's", ((5, 5), DARK_RED), (4, 4, 3, 3), False),
    ("a pink: red with blue", ((5, 5), (200, 30, 200)), (4, 4, 3, 3), False),
    ("an orange: red with green", ((5, 5), (200, 150, 30)), (4, 4, 3, 3), False),
]


def Main():
    failures = []

    def Expect(what, got, wanted):
        print(f"{'ok  ' if got == wanted else 'FAIL'} {what}" + ("" if got == wanted else f": {got!r}, not {wanted!r}"))
        if got != wanted:
            failures.append(what)

    folder = Path(tempfile.mkdtemp(prefix="dn-pictures-"))
    try:
        for what, image, size, before, said in FAULTS:
            path, other = folder / "p.png", folder / "q.png"
            for kept, at in ((image, path), (before, other)):
                at.unlink(missing_ok=True)
                if kept:
                    kept.save(at)
            wanted = [line.replace("{bytes}", str(path.stat().st_size)) if path.exists() else line for line in said]
            Expect(what, pictures.Faults(path, size, other if before else None), wanted)

        for what, (point, colour), rectangle, found in RED_CASES:
            image = Image.new("RGB", (12, 12), WHITE)
            image.putpixel(point, colour)
            Expect(what, pictures.HasRed(image, rectangle), found)

        kept = pictures.TPictures(folder / "kept")
        screen = Image.new("RGB", (20, 10), WHITE)
        for x, y in ((3, 2), (9, 7), (2, 2), (10, 8)):  # two corners of the window, two just outside
            screen.putpixel((x, y), BLACK)
        Expect("a window cut from the screen", kept.Keep("w", screen, (3, 2, 7, 6), (7, 6)), [])
        with Image.open(kept.Path("w")) as cut:
            cut = cut.convert("RGB")
            Expect("the cut is the window to the pixel: its corners in, the points beside them out",
                   [cut.size, cut.getpixel((0, 0)), cut.getpixel((6, 5)), sorted(cut.getcolors())],
                   [(7, 6), BLACK, BLACK, [(2, BLACK), (40, WHITE)]])
        Expect("a window partly off the screen", kept.Keep("off", screen, (15, 2, 7, 6), (7, 6)),
               ["off: 7x6+15+2 is not all on the 20x10 screen"])
        Expect("nothing kept for a window off the screen", kept.Path("off").exists(), False)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"{len(failures)} case(s) failed" if failures else "every case held")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(Main())
