#!/usr/bin/python3
"""Draws app/danse.xpm, the program's 32 x 32 icon in 16 colours: a small
dancer in a red dress. The XPM is also C++, so the program compiles it in."""
import pathlib

from PIL import Image, ImageDraw

PALETTE = {
    ".": (40, 32, 96),     # night background
    "o": (64, 52, 140),    # its border
    "s": (250, 214, 180),  # skin
    "h": (90, 50, 30),     # hair
    "r": (200, 30, 60),    # dress
    "w": (255, 255, 255),  # dots, flower
    "y": (255, 210, 60),   # sash, stars
    "k": (20, 16, 40),     # shoes, eyes
}


def main():
    image = Image.new("RGB", (32, 32), PALETTE["."])
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, 31, 31], outline=PALETTE["o"])
    d.line([(16, 13), (9, 8), (6, 3)], fill=PALETTE["s"], width=2)
    d.line([(16, 13), (23, 9), (26, 4)], fill=PALETTE["s"], width=2)
    d.line([(14, 26), (12, 29)], fill=PALETTE["s"], width=2)
    d.line([(18, 26), (20, 29)], fill=PALETTE["s"], width=2)
    d.rectangle([10, 29, 13, 30], fill=PALETTE["k"])
    d.rectangle([19, 29, 22, 30], fill=PALETTE["k"])
    d.polygon([(13, 12), (19, 12), (20, 17), (12, 17)], fill=PALETTE["r"])
    d.polygon([(12, 17), (20, 17), (26, 26), (6, 26)], fill=PALETTE["r"])
    d.line([(12, 17), (20, 17)], fill=PALETTE["y"])
    for x, y in [(11, 22), (16, 20), (21, 22), (14, 24), (18, 24)]:
        d.point((x, y), fill=PALETTE["w"])
    d.ellipse([13, 5, 19, 11], fill=PALETTE["s"])
    d.pieslice([12, 4, 20, 11], 180, 360, fill=PALETTE["h"])
    d.ellipse([14, 1, 18, 5], fill=PALETTE["h"])
    d.point((15, 8), fill=PALETTE["k"])
    d.point((17, 8), fill=PALETTE["k"])
    d.point((20, 5), fill=PALETTE["w"])
    for x, y in [(4, 14), (27, 16), (5, 24), (27, 27)]:
        d.point((x, y), fill=PALETTE["y"])

    codes = {rgb: code for code, rgb in PALETTE.items()}
    rows = ["".join(codes[image.getpixel((x, y))] for x in range(32)) for y in range(32)]
    lines = [f'"32 32 {len(PALETTE)} 1",']
    lines += [f'"{code} c #{r:02X}{g:02X}{b:02X}",' for code, (r, g, b) in PALETTE.items()]
    lines += [f'"{row}",' for row in rows]
    text = "/* XPM */\n/* The icon of danse, drawn by app/draw_icon.py. */\n"
    text += "static const char* const DanseIcon[] = {\n" + "\n".join(lines)[:-1] + "\n};\n"
    pathlib.Path(__file__).with_name("danse.xpm").write_text(text)


if __name__ == "__main__":
    main()
