#!/usr/bin/python3
"""Draws the icon of danse, a small dancer in a red dress, in every size it is used at:
the 32 x 32 XPM the program compiles in, the PNGs of the menu, and the Windows .ico.

  draw_icon.py --xpm FILE               the 32 x 32 picture as XPM (also C++)
  draw_icon.py --png DIR [--sizes ...]  DIR/NxN/apps/danse.png for each size
  draw_icon.py --ico FILE               16, 24, 32 and 48 as 16-colour bitmaps, 256 as PNG
  draw_icon.py --maskable FILE          512 x 512 for a web app's maskable icon

The 32 x 32 picture is the original; 16, 24 and 48 are the same design drawn at their
size, and larger sizes are the 32 enlarged by a whole factor, pixel for pixel. The maskable
icon, which a phone cuts to its own shape, is the 32 without its border, enlarged so that it
lies whole in the circle every shape keeps, on the night background."""
import argparse
import io
import math
import pathlib
import struct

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
DesignSize = 32
DrawnSizes = (16, 24, 32, 48)
PngSizes = (16, 24, 32, 48, 64, 128, 256)
IcoBitmapSizes = (16, 24, 32, 48)
IcoPngSize = 256
MaskableSize = 512
# The circle every mask keeps, as a fraction of the icon's side: its radius.
MaskableSafeRadius = 0.4


class TScaledDraw:
    """Draws with the design's 32 x 32 coordinates on a picture of another size.
    Boxes scale by their pixel edges, lines and polygons by their pixel centres;
    at size 32 every coordinate is the design's own."""

    def __init__(self, image):
        self.draw = ImageDraw.Draw(image)
        self.scale = image.width / DesignSize

    def Edge(self, value):
        return math.floor(value * self.scale + 0.5)

    def Box(self, x0, y0, x1, y1):
        left, top = self.Edge(x0), self.Edge(y0)
        return [left, top, max(left, self.Edge(x1 + 1) - 1), max(top, self.Edge(y1 + 1) - 1)]

    def Centre(self, point):
        return tuple(math.floor((v + 0.5) * self.scale) for v in point)

    def Width(self, width):
        return max(1, math.floor(width * self.scale + 0.5))

    def Rectangle(self, box, **colours):
        outline = colours.pop("outline", None)
        if outline:
            self.draw.rectangle(self.Box(*box), outline=outline, width=self.Width(1))
        else:
            self.draw.rectangle(self.Box(*box), **colours)

    def Line(self, points, fill, width=1):
        self.draw.line([self.Centre(p) for p in points], fill=fill, width=self.Width(width))

    def Polygon(self, points, fill):
        self.draw.polygon([self.Centre(p) for p in points], fill=fill)

    def Ellipse(self, box, fill):
        self.draw.ellipse(self.Box(*box), fill=fill)

    def PieSlice(self, box, start, end, fill):
        self.draw.pieslice(self.Box(*box), start, end, fill=fill)

    def Point(self, point, fill):
        # A dot stays square: one pixel, or a square as wide as a design pixel.
        side = self.Width(1)
        left, top = (c - (side - 1) // 2 for c in self.Centre(point))
        self.draw.rectangle([left, top, left + side - 1, top + side - 1], fill=fill)


def DrawDesign(size, bordered=True):
    """The design drawn at size x size, in the palette's colours only (no smoothing)."""
    image = Image.new("RGB", (size, size), PALETTE["."])
    d = TScaledDraw(image)
    d.Line([(16, 13), (9, 8), (6, 3)], PALETTE["s"], width=2)
    d.Line([(16, 13), (23, 9), (26, 4)], PALETTE["s"], width=2)
    d.Line([(14, 26), (12, 29)], PALETTE["s"], width=2)
    d.Line([(18, 26), (20, 29)], PALETTE["s"], width=2)
    d.Rectangle([10, 29, 13, 30], fill=PALETTE["k"])
    d.Rectangle([19, 29, 22, 30], fill=PALETTE["k"])
    d.Polygon([(13, 12), (19, 12), (20, 17), (12, 17)], PALETTE["r"])
    d.Polygon([(12, 17), (20, 17), (26, 26), (6, 26)], PALETTE["r"])
    d.Line([(12, 17), (20, 17)], PALETTE["y"])
    for x, y in [(11, 22), (16, 20), (21, 22), (14, 24), (18, 24)]:
        d.Point((x, y), PALETTE["w"])
    d.Ellipse([13, 5, 19, 11], PALETTE["s"])
    d.PieSlice([12, 4, 20, 11], 180, 360, PALETTE["h"])
    d.Ellipse([14, 1, 18, 5], PALETTE["h"])
    d.Point((15, 8), PALETTE["k"])
    d.Point((17, 8), PALETTE["k"])
    d.Point((20, 5), PALETTE["w"])
    for x, y in [(4, 14), (27, 16), (5, 24), (27, 27)]:
        d.Point((x, y), PALETTE["y"])
    # The border last: at small sizes the feet would reach it.
    if bordered:
        d.Rectangle([0, 0, 31, 31], outline=PALETTE["o"])
    return image


def Icon(size):
    """The icon at a size: drawn, or the 32 enlarged by a whole factor without smoothing."""
    if size in DrawnSizes:
        return DrawDesign(size)
    if size % DesignSize != 0:
        raise ValueError(f"no icon of size {size}: sizes are {DrawnSizes} or multiples of {DesignSize}")
    return DrawDesign(DesignSize).resize((size, size), Image.NEAREST)


def MaskableIcon():
    """The design, borderless, by the largest whole factor whose square fits in the safe circle."""
    factor = int(2 * MaskableSafeRadius * MaskableSize / math.sqrt(2)) // DesignSize
    side = factor * DesignSize
    design = DrawDesign(DesignSize, bordered=False).resize((side, side), Image.NEAREST)
    image = Image.new("RGB", (MaskableSize, MaskableSize), PALETTE["."])
    image.paste(design, ((MaskableSize - side) // 2, (MaskableSize - side) // 2))
    return image


def XpmText():
    image = Icon(DesignSize)
    codes = {rgb: code for code, rgb in PALETTE.items()}
    rows = ["".join(codes[image.getpixel((x, y))] for x in range(DesignSize)) for y in range(DesignSize)]
    lines = [f'"{DesignSize} {DesignSize} {len(PALETTE)} 1",']
    lines += [f'"{code} c #{r:02X}{g:02X}{b:02X}",' for code, (r, g, b) in PALETTE.items()]
    lines += [f'"{row}",' for row in rows]
    text = "/* XPM */\n/* The icon of danse, drawn by app/draw_icon.py. */\n"
    return text + "static const char* const DanseIcon[] = {\n" + "\n".join(lines)[:-1] + "\n};\n"


def WritePngs(folder, sizes):
    for size in sizes:
        path = pathlib.Path(folder) / f"{size}x{size}" / "apps" / "danse.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        Icon(size).save(path, "PNG")


def IcoBitmap(image):
    """A DIB for an .ico: header with double height, 4-bit pixels bottom-up, then the
    AND mask (all zero: the square is opaque throughout)."""
    size = image.width
    colours = list(PALETTE.values())
    index = {rgb: i for i, rgb in enumerate(colours)}
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours + [(0, 0, 0)] * (16 - len(colours)))
    pixelStride = (size * 4 + 31) // 32 * 4
    maskStride = (size + 31) // 32 * 4
    pixels = bytearray()
    for y in reversed(range(size)):
        row = bytearray(pixelStride)
        for x in range(size):
            row[x // 2] |= index[image.getpixel((x, y))] << (4 if x % 2 == 0 else 0)
        pixels += row
    mask = bytes(maskStride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(pixels) + len(mask), 0, 0, 16, 0)
    return header + palette + bytes(pixels) + mask


def IcoText():
    """The .ico container: ICONDIR, one ICONDIRENTRY per picture, then the pictures."""
    pictures = [(size, 16, 4, IcoBitmap(Icon(size))) for size in IcoBitmapSizes]
    png = io.BytesIO()
    Icon(IcoPngSize).convert("RGBA").save(png, "PNG")
    pictures.append((IcoPngSize, 0, 32, png.getvalue()))
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(out) + 16 * len(pictures)
    for size, colourCount, bits, data in pictures:
        side = size if size < 256 else 0  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, colourCount, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for *_, data in pictures)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--xpm", metavar="FILE", help="write the 32 x 32 XPM")
    parser.add_argument("--png", metavar="DIR", help="write DIR/NxN/apps/danse.png")
    parser.add_argument("--sizes", metavar="N,N,...", help=f"sizes of --png (default {','.join(map(str, PngSizes))})")
    parser.add_argument("--ico", metavar="FILE", help="write the Windows icon")
    parser.add_argument("--maskable", metavar="FILE", help="write the web app's maskable icon")
    args = parser.parse_args()
    if not (args.xpm or args.png or args.ico or args.maskable):
        parser.error("nothing to write: give --xpm, --png, --ico or --maskable")
    if args.xpm:
        pathlib.Path(args.xpm).write_text(XpmText())
    if args.png:
        WritePngs(args.png, [int(n) for n in args.sizes.split(",")] if args.sizes else PngSizes)
    if args.ico:
        pathlib.Path(args.ico).write_bytes(IcoText())
    if args.maskable:
        MaskableIcon().save(args.maskable, "PNG")


if __name__ == "__main__":
    main()
