#!/usr/bin/python3
"""The Debian package's program, extracted, as a person meets it on two desktops: started as its
menu entry starts it (in the entry's folder), it dances its bundled picture on an X screen, and
natively on GNOME Shell's Wayland it has a title bar whose close button ends it cleanly. Each row
in a session of its own (session.py), driven through desktop.py's and wayland_driver.py's drivers.

   package_rows.py --root EXTRACTED-ROOT --folder ENTRY-FOLDER --out DIR

Exit 0: both rows passed; 1: a row failed (its name, why, and the program's last lines)."""
import argparse
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
import desktop as desktops  # noqa: E402
import session as sessions  # noqa: E402
import wayland_driver  # noqa: E402
from desktop_check import BLACK, WHITE, Check, RunRows  # noqa: E402

from PIL import Image  # noqa: E402

FIND_FORM = sessions.E2E / "find_form.py"
# GNOME Shell lists the window with libdecor's title bar, 24 pixels above the client area.
GNOME_VUE = "Vue|680x465|focus|wayland"
# The close button, the title bar's last: from the client area's corner.
CLOSE_BUTTON = (663, -12)


class TPackage:
    def __init__(self, root, folder, out):
        self.root = Path(root)
        self.folder = Path(folder)
        self.out = Path(out)
        self.tools = {"danse": str(self.root / "usr/bin/danse")}
        with Image.open(self.root / "usr/share/danse/mademoiselle.bmp") as image:
            self.first = desktops.Pixel(image.convert("RGB"), 0, 0)
        self.program = None


def ScreenPixel(desktop, name, x, y):
    shot = desktop.Screenshot(name)
    return desktops.Pixel(shot, x, y) if shot else "no screenshot"


def DancesOnX(package):
    desktop = desktops.Start("nowm", package.out / "xvfb", package.tools)
    try:
        package.program = desktop.Launch(package.folder)
        window = desktop.FindWindow("Vue", 60)
        Check(window, "no window Vue")
        cx, cy, _, _ = desktop.ClientGeometry(window)
        sessions.WaitFor("the button drawn", lambda: ScreenPixel(desktop, "start", cx + 16, cy + 8) == BLACK, 60,
                         lambda: ScreenPixel(desktop, "start", cx + 16, cy + 8))
        desktop.Click(cx + 60, cy + 24)

        def state(name, x, y):
            box = "an error box; " if desktop.Shown("danse") else ""
            return lambda: f"{box}{ScreenPixel(desktop, name, cx + x, cy + y)}"
        sessions.WaitFor("the picture at (100,100)",
                         lambda: ScreenPixel(desktop, "opening", cx + 100, cy + 100) == package.first, 60,
                         state("opening", 100, 100))
        sessions.WaitFor("a stretched frame to reach x=600",
                         lambda: ScreenPixel(desktop, "stretched", cx + 600, cy + 300) not in (WHITE, "no screenshot"),
                         120, state("stretched", 600, 300))
        Check(not desktop.Shown("danse"), "an error box")
        Check(package.program.Running(), "the program ended")
    finally:
        if package.program:
            package.program.Kill()
        desktop.close()
    package.program = None


def Located(desktop):
    if desktop.Screenshot("wayland") is None:
        return None
    done = subprocess.run(["/usr/bin/python3", str(FIND_FORM), str(desktop.out / "wayland.png")],
                          capture_output=True, text=True, timeout=120)
    return tuple(int(v) for v in done.stdout.split()) if done.returncode == 0 else None


def ClosesOnGnomeWayland(package):
    desktop = wayland_driver.Start("gnome_wayland", package.out / "gnome", package.tools)
    try:
        package.program = desktop.Launch(package.folder)
        sessions.WaitFor("Vue with a title bar", lambda: GNOME_VUE in desktop.ShellWindows(), 60,
                         desktop.ShellWindows)
        cx, cy = sessions.WaitFor("the window on the screen", lambda: Located(desktop), 60)
        desktop.Click(cx + CLOSE_BUTTON[0], cy + CLOSE_BUTTON[1])
        ended = package.program.Ended(60)
        Check(ended, "its close button did not end it")
        status, printed = ended
        Check(status == 0, f"ended with status {status}")
        Check(not printed.strip(), f"it printed: {printed.strip()[:300]}")
    finally:
        if package.program and package.program.Running():
            package.program.Kill()
        desktop.close()
    package.program = None


ROWS = (
    ("the extracted program, started as the menu starts it, dances under Xvfb", DancesOnX),
    ("the extracted program natively on GNOME Shell's Wayland: a title bar with a close button",
     ClosesOnGnomeWayland),
)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    package = TPackage(arguments.root, arguments.folder, arguments.out)
    return RunRows(package, ROWS, "the package's program")


if __name__ == "__main__":
    sys.exit(main())
