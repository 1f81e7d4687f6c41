#!/usr/bin/python3
"""The icons that app/draw_icon.py writes: the XPM unchanged, every PNG in the palette's
colours only (never smoothed), the large ones whole enlargements of the 32, the .ico
read back by PIL as the same pictures, and the web app's maskable icon whole inside the
circle any phone's mask keeps.
  icon_check.py DRAW_ICON_PY XPM OUT-DIR"""
import pathlib
import struct
import subprocess
import sys

from PIL import Image

drawIcon, committedXpm, out = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
out.mkdir(parents=True, exist_ok=True)
subprocess.run(["/usr/bin/python3", drawIcon, "--xpm", out / "danse.xpm", "--png", out / "png",
                "--ico", out / "danse.ico", "--maskable", out / "maskable.png"], check=True)
failures = []


def Check(condition, what):
    if not condition:
        failures.append(what)


Check((out / "danse.xpm").read_bytes() == committedXpm.read_bytes(), "the XPM differs from the committed one")

# The palette, as the XPM lists it: "C c #RRGGBB".
xpmLines = [line.strip('",') for line in committedXpm.read_text().splitlines() if line.startswith('"')]
colourCount = int(xpmLines[0].split()[2])
palette = {tuple(bytes.fromhex(line.split("#")[1])) for line in xpmLines[1:1 + colourCount]}

pngs = {}
for size in (16, 24, 32, 48, 64, 128, 256):
    image = Image.open(out / "png" / f"{size}x{size}" / "apps" / "danse.png")
    Check(image.size == (size, size), f"PNG {size} is {image.size}")
    pngs[size] = image.convert("RGB")
    stray = {c for _, c in pngs[size].getcolors(1 << 16)} - palette
    Check(not stray, f"PNG {size} has colours outside the palette: {sorted(stray)[:4]}")
for size in (64, 128, 256):
    enlarged = pngs[32].resize((size, size), Image.NEAREST)
    Check(pngs[size].tobytes() == enlarged.tobytes(), f"PNG {size} is not the 32 enlarged pixel for pixel")
xpmPixels = {line.split()[0]: tuple(bytes.fromhex(line.split("#")[1])) for line in xpmLines[1:1 + colourCount]}
rows = xpmLines[1 + colourCount:]
Check(all(pngs[32].getpixel((x, y)) == xpmPixels[rows[y][x]] for y in range(32) for x in range(32)),
      "PNG 32 is not the XPM's picture")

ico = Image.open(out / "danse.ico")
Check(ico.format == "ICO", f"the .ico reads as {ico.format}")
Check(sorted(ico.ico.sizes()) == [(s, s) for s in (16, 24, 32, 48, 256)], f"the .ico holds {sorted(ico.ico.sizes())}")
for size in (16, 24, 32, 48, 256):
    picture = ico.ico.getimage((size, size))
    Check(picture.getchannel("A").getextrema() == (255, 255), f".ico {size} is not opaque")
    Check(picture.convert("RGB").tobytes() == pngs[size].tobytes(), f".ico {size} differs from PNG {size}")
# The directory entries: bitmaps of 16 colours at 4 bits, the 256 one a PNG.
data = (out / "danse.ico").read_bytes()
count = struct.unpack_from("<HHH", data)[2]
for i in range(count):
    width, _, colours, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    isPng = data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n"
    if width == 0:
        Check(isPng, "the 256 entry is not a PNG")
    else:
        Check(not isPng and (colours, bits) == (16, 4), f"the {width} entry: {colours} colours, {bits} bits")
        Check(struct.unpack_from("<I", data, offset)[0] == 40, f"the {width} entry has no BITMAPINFOHEADER")

# The maskable icon: 512 square, the 32 without its border enlarged 9 times (288 pixels, the
# largest whole enlargement whose square lies in a circle of radius 204.8) in its middle.
MASKABLE_SIZE, MASKABLE_FACTOR, SAFE_RADIUS = 512, 9, 204.8
maskable = Image.open(out / "maskable.png").convert("RGB")
Check(maskable.size == (MASKABLE_SIZE, MASKABLE_SIZE), f"the maskable icon is {maskable.size}")
night = xpmPixels["."]
centre = MASKABLE_SIZE / 2
outside = [(x, y) for y in range(MASKABLE_SIZE) for x in range(MASKABLE_SIZE)
           if (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2 > SAFE_RADIUS ** 2 and maskable.getpixel((x, y)) != night]
Check(not outside, f"the maskable icon draws outside its safe circle, at {outside[:3]}")
borderless = Image.new("RGB", (32, 32))
for y in range(32):
    for x in range(32):
        code = rows[y][x]
        borderless.putpixel((x, y), night if code == "o" else xpmPixels[code])
side = 32 * MASKABLE_FACTOR
expected = Image.new("RGB", maskable.size, night)
expected.paste(borderless.resize((side, side), Image.NEAREST), ((MASKABLE_SIZE - side) // 2,) * 2)
Check(maskable.tobytes() == expected.tobytes(), "the maskable icon is not the borderless 32 enlarged in its middle")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
