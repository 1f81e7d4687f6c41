#!/usr/bin/python3
"""Where danse's main window shows on a screenshot, for compositors that do not
tell clients' positions (Wayland): the client area's top-left corner, found
by its "Danses" button — a 97x33 black frame at (16, 8) on white.

  find_form.py SHOT.png      prints "X Y", or exits 1 when the button is not there
"""
import sys

from PIL import Image

BLACK, WHITE, FACE = (0, 0, 0), (255, 255, 255), (0xD4, 0xD0, 0xC8)
WIDTH, HEIGHT = 97, 33  # the button's outer frame
LEFT, TOP = 16, 8  # its place in the client area


def main():
    image = Image.open(sys.argv[1]).convert("RGB")
    pixels = image.load()
    w, h = image.size
    for y in range(TOP, h - HEIGHT):
        for x in range(LEFT, w - WIDTH):
            if pixels[x, y] != BLACK or pixels[x - 1, y] != WHITE or pixels[x, y - 1] != WHITE:
                continue
            corners = (pixels[x + WIDTH - 1, y], pixels[x, y + HEIGHT - 1], pixels[x + WIDTH - 1, y + HEIGHT - 1])
            if all(c == BLACK for c in corners) and pixels[x + WIDTH, y + HEIGHT] == WHITE and \
                    pixels[x + 7, y + 12] == FACE:
                print(x - LEFT, y - TOP)
                return
    sys.exit("no Danses button on the screen")


if __name__ == "__main__":
    main()
