#!/usr/bin/python3
"""What a screenshot of danse on a denser screen must show, for the end-to-end
rows of each backend's table of densities. The window's client area is at
(X, Y) of the screenshot and the screen has PPI pixels per inch; where things
are at that density is read from the table of figures
(tests/figures/density.json), which has 96, 144 and 192.

  density_check.py breathe SHOT PICTURE X Y PPI W H
      the picture as a breathing frame draws it: its top-left corner where a
      dance opens, the picture sampled at the centre of each screen pixel of
      the frame (its right edge one of those a breathing frame may have), only
      within the client area W x H and off the button
  density_check.py colours SHOT PICTURE X Y PPI W H
      every pixel of the client area but the button is white or a colour of
      the picture: no blur, no colour the picture has not
  density_check.py caption SHOT X Y SHOT1 X1 Y1
      at 2x, the button is not the 1x one (of SHOT1) doubled: the caption is
      drawn at the screen's resolution; both have black text, more at 2x
  density_check.py trail SHOT X Y PPI
      the dance's frames cover most of the client area below the button
  density_check.py client SHOT PPI
      prints "X Y", where the client area is: found by the button's black
      default frame at its scaled place and size, white around it (for a
      compositor that places the window itself and that no client can ask)

Each prints what it found and exits 1 when the screenshot is not as it must be.
"""
import sys
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "figures"))
from figures import Figures  # noqa: E402


def load(path):
    image = Image.open(path).convert("RGB")
    return image, image.load()


def inside(rect, x, y):
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


def breathe(shot, picture, x0, y0, ppi, width, height):
    _, screen = load(shot)
    source, pixels = load(picture)
    figures = Figures(ppi)
    button = figures["button"]
    left, top = figures["opening"]
    frame_height = figures["frameBottom"] - top
    least, most = figures["frameRight"]
    # Left of and above the corner the background is untouched.
    if screen[x0 + left - 1, y0 + top] != (255, 255, 255) or screen[x0 + left, y0 + top - 1] != (255, 255, 255):
        print(f"breathe: not white beside the frame's corner ({left}, {top})")
        return 1
    points = [(x, y) for y in range(top, min(height, top + frame_height), 3)
              for x in range(left, min(width, least), 2) if not inside(button, x, y)]
    for right in range(least, most + 1):
        frame_width = right - left
        if all(screen[x0 + x, y0 + y] == pixels[(2 * (x - left) + 1) * source.width // (2 * frame_width),
                                                (2 * (y - top) + 1) * source.height // (2 * frame_height)]
               for x, y in points):
            print(f"breathe: a frame {frame_width} pixels wide, sampled at {len(points)} points")
            return 0
    print("breathe: no breathing frame sampled at the screen's pixels")
    return 1


def colours(shot, picture, x0, y0, ppi, width, height):
    _, screen = load(shot)
    source, _ = load(picture)
    allowed = set(source.getdata()) | {(255, 255, 255)}
    button = Figures(ppi)["button"]
    foreign = [(x, y) for y in range(height) for x in range(width)
               if not inside(button, x, y) and screen[x0 + x, y0 + y] not in allowed]
    print(f"colours: {len(foreign)} pixels of {width * height} of no colour of the picture's")
    if foreign:
        x, y = foreign[0]
        print(f"   first at ({x}, {y}): {screen[x0 + x, y0 + y]}")
    return 1 if foreign else 0


def caption(shot, x0, y0, shot1, x1, y1):
    _, twice = load(shot)
    _, once = load(shot1)
    left, top, right, bottom = Figures(96)["button"]
    differ = black_once = black_twice = 0
    for y in range(top, bottom):
        for x in range(left, right):
            black_once += once[x1 + x, y1 + y] == (0, 0, 0)
            for dy in (0, 1):
                for dx in (0, 1):
                    pixel = twice[x0 + 2 * x + dx, y0 + 2 * y + dy]
                    differ += pixel != once[x1 + x, y1 + y]
                    black_twice += pixel == (0, 0, 0)
    print(f"caption: {differ} pixels differ from the 1x button doubled; black {black_once} at 1x, {black_twice} at 2x")
    # Text at both; more of it at 2x, where the font is larger, yet not the same
    # pixels doubled (the frame's lines may or may not be doubled: the look's own affair).
    return 0 if differ > 100 and black_once > 30 and black_twice > black_once else 1


def trail(shot, x0, y0, ppi):
    _, screen = load(shot)
    area = Figures(ppi)["trail"]
    count = (area[2] - area[0]) * (area[3] - area[1])
    white = sum(screen[x0 + x, y0 + y] == (255, 255, 255)
                for y in range(area[1], area[3]) for x in range(area[0], area[2]))
    print(f"trail: {white / count:.2f} of the area below the button is white")
    # One pixel would not do: the picture has white spots of its own.
    return 0 if white / count < 0.5 else 1


def client(shot, ppi):
    image, screen = load(shot)
    left, top, right, bottom = Figures(ppi)["button"]
    width, height = right - left, bottom - top
    data = image.tobytes()
    row_bytes = 3 * image.width
    edge = b"\xff\xff\xff\x00\x00\x00"  # white, then the frame's black
    for y in range(1, image.height - height):
        start = y * row_bytes
        at = data.find(edge, start, start + row_bytes)
        while at != -1:
            x = (at - start) // 3 + 1
            if ((at - start) % 3 == 0 and x + width < image.width and screen[x, y - 1] == (255, 255, 255)
                    and screen[x + width - 1, y] == (0, 0, 0) and screen[x, y + height - 1] == (0, 0, 0)
                    and screen[x + width - 1, y + height - 1] == (0, 0, 0)
                    and screen[x + width, y + height] == (255, 255, 255)):
                print(x - left, y - top)
                return 0
            at = data.find(edge, at + 3, start + row_bytes)
    print(f"client: no button {width}x{height} in the screenshot", file=sys.stderr)
    return 1


def main(argv):
    command, args = argv[1], argv[2:]
    numbers = lambda values: [int(v) for v in values]
    if command == "breathe":
        return breathe(args[0], args[1], *numbers(args[2:]))
    if command == "colours":
        return colours(args[0], args[1], *numbers(args[2:]))
    if command == "caption":
        return caption(args[0], *numbers(args[1:3]), args[3], *numbers(args[4:6]))
    if command == "trail":
        return trail(args[0], *numbers(args[1:]))
    if command == "client":
        return client(args[0], int(args[1]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
