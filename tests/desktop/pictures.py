"""The README's pictures (docs/*.png), cut out of the screenshots the story's rows take at the
steps they show, and checked as the README needs them: the window's size, not blank, small
enough (saved losslessly by optipng), and not the same as the picture of the step before.

   pictures = TPictures(folder)
   pictures.Keep("linux-rest", screenshot, frame, size=(696, 480))   # its faults, [] when none
   pictures.Keep("linux-dance", screenshot, frame, unlike="linux-rest")

scripts/screenshots.sh copies the folder's pictures into docs/."""
import subprocess
from pathlib import Path

from PIL import Image, ImageChops

MAX_BYTES = 100 * 1024


def HasRed(image, rectangle):
    """Whether the rectangle (x, y, width, height) of image holds an error icon's red."""
    x, y, width, height = rectangle
    area = image.convert("RGB").crop((x, y, x + width, y + height))
    return any(r >= 160 and g <= 80 and b <= 80 for r, g, b in area.getdata())


def Faults(path, size=None, unlike=None):
    """What keeps the picture at path from the README: not there, not of size (width, height),
    of one colour, too heavy, or the same picture as the one at unlike."""
    path = Path(path)
    if not path.exists():
        return [f"{path.stem}: no picture"]
    faults = []
    with Image.open(path) as picture:
        shown = picture.convert("RGB")
    if size and shown.size != tuple(size):
        faults.append(f"{path.stem}: {shown.width}x{shown.height}, not {size[0]}x{size[1]}")
    colours = shown.getcolors(maxcolors=2)
    if colours is not None and len(colours) < 2:
        faults.append(f"{path.stem}: blank, all of one colour")
    if path.stat().st_size >= MAX_BYTES:
        faults.append(f"{path.stem}: {path.stat().st_size} bytes, not under {MAX_BYTES}")
    if unlike and Path(unlike).exists():
        with Image.open(unlike) as other:
            other = other.convert("RGB")
        if other.size == shown.size and ImageChops.difference(other, shown).getbbox() is None:
            faults.append(f"{path.stem} and {Path(unlike).stem} are the same picture")
    return faults


class TPictures:
    """The pictures of one run, in a folder of their own."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)

    def Path(self, name):
        return self.folder / f"{name}.png"

    def Keep(self, name, screenshot, rectangle, size=None, unlike=None):
        """The rectangle (x, y, width, height) of the screenshot, as name.png; returns its faults."""
        x, y, width, height = rectangle
        if x < 0 or y < 0 or x + width > screenshot.width or y + height > screenshot.height:
            return [f"{name}: {width}x{height}+{x}+{y} is not all on the {screenshot.width}x{screenshot.height} screen"]
        path = self.Path(name)
        screenshot.convert("RGB").crop((x, y, x + width, y + height)).save(path)
        subprocess.run(["optipng", "-quiet", "-o5", "-strip", "all", str(path)], check=True, timeout=300)
        print(f"   {path.name}: {width}x{height} at ({x},{y}), {path.stat().st_size} bytes")
        return Faults(path, size, unlike and self.Path(unlike))
