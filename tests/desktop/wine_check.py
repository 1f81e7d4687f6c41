#!/usr/bin/python3
"""The real danse.exe under Wine, checked as a person would see and use it, at one density of
DENSITIES (HKCU\\Control Panel\\Desktop\\LogPixels), through the rows of STORY: the start without
the picture, the window and its native button where Windows says and as X shows them, its icons,
the error box (answered only once Windows has it active with OK focused; Vue active again with
its button focused after it), the keyboard pressing the button, a dance at the screen's pixels,
its trail, and Alt+F4; with --shots, the README's pictures of PICTURES cut out of the rows'
screenshots; with --renamed, instead, the rows of RENAMED: copies under other names, each box
titled with its copy's own name; with --packages BUILD, instead, the rows of PACKAGES: the Windows
files of that mingw build as a user gets them (the install rules, the zip and the story run from
where it was unpacked, the installer, the Start menu's shortcut, the uninstaller). Every size and
place comes from the table of figures (tests/figures/density.json); every wait is for a state
Windows or the X server tells.

   wine_check.py --ppi 192 --out DIR --danse EXE --win32-probe PROBE --picture P [--icon ICO] [--shots DIR]
                 [--renamed | --packages MINGW-BUILD [--source DIR]]

Exit 0: every row passed; 1: a row failed (its name, why, and the program's last lines)."""
import argparse
import re
import shutil
import signal
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent / "figures"))
import density_check  # noqa: E402
import desktop as desktops  # noqa: E402
import pictures as readme  # noqa: E402
import session as sessions  # noqa: E402
import wine_driver  # noqa: E402
import desktop_check  # noqa: E402
from desktop_check import BLACK, MISSING_TEXT, WHITE, Caption, Check, Failed, RunRows, Stretched  # noqa: E402
from figures import Figures  # noqa: E402

from PIL import Image  # noqa: E402

# The screen at each density: large enough for the window there.
SCREENS = {96: "1280x1024x24", 144: "2000x1400x24", 192: "2000x1400x24"}
# WS_OVERLAPPEDWINDOW: caption, system menu, sizeable frame, minimise and maximise boxes.
OVERLAPPED = 0x00CF0000
# The error box as Windows tells it: owned by Vue, which it disables, active with OK focused.
THE_BOX = {
    'owner "Vue"',
    "owner-enabled no",
    "active yes",
    'focus "OK"',
    "icon yes",
    'button "OK"',
    f'text "{MISSING_TEXT}"',
}
BUTTON = re.compile(r'^Button (-?\d+) (-?\d+) (\d+) (\d+) "Danses" style=(0x[0-9a-f]+) focus=(yes|no)$')


class TStory:
    """One run: the Wine desktop, the density's figures, and the program as the rows leave it."""

    def __init__(self, desktop, ppi, out, picture, icon, pictures=None):
        self.desktop = desktop
        self.pictures = pictures  # a TPictures when the README's are asked for
        self.ppi = ppi
        self.pictured = ppi  # where PICTURES names a run
        self.f = Figures(ppi)
        self.out = Path(out)
        self.picture = Path(picture)
        self.icon = icon
        self.work = self.out / "work"
        self.work.mkdir(parents=True, exist_ok=True)
        with Image.open(picture) as image:
            self.first = desktops.Pixel(image.convert("RGB"), 0, 0)
        self.program = None
        self.window = None
        self.box = None
        self.corner = None
        self.shots = {}

    def Wait(self, what, check, bound=60, state=None):
        try:
            return sessions.WaitFor(what, check, bound, state)
        except sessions.TimedOut as error:
            raise Failed(str(error)) from None

    def Client(self):
        """Vue's client area as Windows tells it; asked again while the probe has no answer (a
        probe that wine could not start in time, on a loaded machine)."""
        return self.Wait("Windows' word on Vue's client area", lambda: self.desktop.ClientGeometry(self.window))

    def Launch(self):
        self.program = self.desktop.Launch(self.work)
        self.window = self.desktop.FindWindow("Vue", 60)
        Check(self.window, "no window Vue")
        self.VueTakesKeys()
        self.corner = self.Client()[:2]

    def VueTakesKeys(self):
        try:
            self.desktop.WaitKeys(self.window)
        except sessions.TimedOut as error:
            raise Failed(f"Vue does not have the keyboard: {error}") from None

    def BoxTakesKeys(self):
        box = self.desktop.FindWindow(wine_driver.BOX, 60)
        Check(box, "no box titled danse")
        try:
            return box, self.desktop.WaitKeys(box)
        except sessions.TimedOut as error:
            raise Failed(f"the box does not have the keyboard: {error}") from None

    def BoxGone(self, key):
        self.Wait(f"{key} to dismiss the box", lambda: not self.desktop.Shown(wine_driver.BOX))

    def Shot(self, name):
        image = sessions.WaitFor("a screenshot", lambda: self.desktop.Screenshot(name), 90)
        self.shots[name] = image
        return image

    def At(self, name, point):
        return desktops.Pixel(self.shots[name], self.corner[0] + point[0], self.corner[1] + point[1])

    def WaitPixel(self, name, point, colour, equal=True, bound=60, what=None):
        def seen():
            self.Shot(name)
            return (self.At(name, point) == colour) == equal
        self.Wait(what or f"{point} {'' if equal else 'not '}{colour}", seen, bound, lambda: self.At(name, point))

    def Frame(self, window):
        """The X window that shows the window with the frame Wine draws, as the README's pictures show it."""
        return self.desktop.XGeometry(window)

    def Click(self, point):
        self.desktop.Click(self.corner[0] + point[0], self.corner[1] + point[1])

    def AltF4(self):
        """Closed as a person closes the active window; ended within a minute, status 0, silent."""
        self.VueTakesKeys()
        self.desktop.Close(self.window)
        ended = self.program.Ended(60)
        Check(ended, "the program did not end")
        status, printed = ended
        Check(status == 0, f"exit status {status}")
        Check(not printed, f"it printed: {printed[:300]}")
        self.program = None


# The rows, in the story's order: each leaves the program as the next needs it.

def OnceAt1x(story):
    story.Launch()
    story.WaitPixel("once", Figures(96)["button"][:2], WHITE, equal=False, what="the 1x button drawn")
    story.onceCorner = story.corner
    story.AltF4()


def SetDensity(story):
    story.desktop.SetLogPixels(story.ppi)
    print(f"   LogPixels {story.ppi}")


def StartWithoutPicture(story):
    story.Launch()
    Check(story.desktop.Titles(story.window)["WM_NAME"] == '"Vue"', "the X window is not named Vue")


def Geometry(story):
    desktop, f = story.desktop, story.f
    left, top, right, bottom = f["outer"]
    outer = (left, top, right - left, bottom - top)
    said = desktop.Said(story.window)
    print("\n".join(f"   {line}" for line in said))
    Check(desktop.XGeometry(story.window) == outer, f"X has the window at {desktop.XGeometry(story.window)}, not {outer}")
    Check(desktop.FrameGeometry(story.window) == outer,
          f"Windows has the window at {desktop.FrameGeometry(story.window)}, not {outer}")
    style = int(desktop.Field(said, "style"), 16)
    Check(style & OVERLAPPED == OVERLAPPED, f"style 0x{style:08x} is not an overlapped window")
    cx, cy, cw, ch = story.Client()
    Check(cw < outer[2] and ch < outer[3] and cx > left and cy > top, f"client area {cw}x{ch} at {cx},{cy}")
    buttons = [m for m in map(BUTTON.match, desktop.Children(story.window)) if m]
    Check(len(buttons) == 1, f"not one native button Danses: {desktop.Children(story.window)}")
    x, y, width, height, bstyle, focus = buttons[0].groups()
    bl, bt, br, bb = f["button"]
    Check((int(x), int(y), int(width), int(height)) == (bl, bt, br - bl, bb - bt),
          f"the button is {width}x{height} at {x},{y}, not the layout's {f['button']}")
    Check(focus == "yes", "the button does not have the focus")
    bstyle = int(bstyle, 16)
    # BS_DEFPUSHBUTTON, WS_TABSTOP.
    Check(bstyle & 0xF == 1 and bstyle & 0x00010000, f"button style 0x{bstyle:08x}: not a default push button tab stop")


def Icons(story):
    """What Wine hands the X server (_NET_WM_ICON): the 16 and the 32 of MAINICON, as drawn for each size."""
    text = story.desktop.IconProperty(story.window)
    Check(" = " in text, f"no _NET_WM_ICON: {text[:100]!r}")
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    shown = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        pixels = values[2:2 + width * height]
        shown[width] = [((p >> 16) & 255, (p >> 8) & 255, p & 255) for p in pixels]
        values = values[2 + width * height:]
    with Image.open(story.icon) as icons:
        for size in (16, 32):
            drawn = list(icons.ico.getimage((size, size)).convert("RGB").getdata())
            Check(shown.get(size) == drawn, f"the {size} x {size} icon is not the drawn one (sizes {sorted(shown)})")


def Drawn(story):
    f = story.f
    left, top, right, bottom = f["button"]
    story.WaitPixel("start", (left, top), WHITE, equal=False, what="the button drawn")
    cases = [
        (f["background"], "the background"),
        ((left - 1, top), "left of the button"),
        ((right, bottom), "past the button"),
    ]
    for point, what in cases:
        Check(story.At("start", point) == WHITE, f"{what} at {point} is {story.At('start', point)}, not white")


def TheBox(story):
    desktop = story.desktop
    story.Click(story.f["click"])
    box, said = story.BoxTakesKeys()
    story.box = box
    facts = {line for line in said.splitlines() if not line.startswith(("x11-window ", "X focus "))}
    print("\n".join(f"   {line}" for line in sorted(facts)))
    Check(facts == THE_BOX, f"the box is not as expected: missing {THE_BOX - facts}, besides {facts - THE_BOX}")
    told = desktop.Facts(box)
    Check(told["owner"] == story.window, f"the box's owner is {told['owner']}, not Vue {story.window}")
    Check(told["dialog"] and told["modal"] and told["icon"], f"the box is not a modal dialog with an icon: {told}")
    # Its caption painted over Vue's white (an X window not yet painted shows white or black).
    x, y, _, _ = desktop.XGeometry(box)
    def painted():
        image = desktop.Screenshot("box")
        return image is not None and desktops.Pixel(image, x + 30, y + 10) not in (WHITE, BLACK)
    story.Wait("the box's caption painted", painted)


def ReturnDismisses(story):
    story.desktop.Press("Return")
    story.BoxGone("Return")
    Check(story.program.Running(), "the program ended")
    # The box gone, Vue has the keyboard again, with its button focused.
    story.VueTakesKeys()


def KeysPressTheButton(story):
    for key in ("Return", "space"):
        story.VueTakesKeys()
        story.desktop.Press(key)
        story.Wait(f"{key} to press the button", lambda: story.desktop.Shown(wine_driver.BOX))
        story.BoxTakesKeys()
        story.desktop.Press("Return")
        story.BoxGone("Return")
        story.VueTakesKeys()
    Check(story.program.Running(), "the program ended")


def Dance(story):
    shutil.copy(story.picture, story.work / "mademoiselle.bmp")
    story.VueTakesKeys()
    story.Click(story.f["click"])
    opening = story.f["opening"]
    story.WaitPixel("opening", opening, story.first, what="the picture's corner where the dance opens")
    beside = (opening[0] - 1, opening[1])
    Check(story.At("opening", beside) == WHITE, f"left of the opening corner is {story.At('opening', beside)}")


def Breathing(story):
    x, y, width, height = story.Client()
    def sampled():
        story.desktop.Screenshot("frame")
        return density_check.breathe(str(story.out / "frame.png"), str(story.picture), x, y, story.ppi,
                                     width, height) == 0
    story.Wait("a breathing frame sampled at the screen's pixels", sampled)


def Trail(story):
    # The end of the dance: the program handles messages again, and every frame was on the X
    # server before that, so the screenshot is the last one.
    story.Wait("the dance to end", lambda: story.desktop.Answers(story.window), 300)
    story.Shot("danced")
    path, (x, y) = str(story.out / "danced.png"), story.corner
    _, _, width, height = story.Client()
    Check(density_check.trail(path, x, y, story.ppi) == 0, "the trail is gone")
    Check(density_check.colours(path, str(story.picture), x, y, story.ppi, width, height) == 0,
          "colours not the picture's")
    left, top, right, bottom = story.f["button"]
    for point in ((left, top), (right - 1, bottom - 1), story.f["face"], story.f["click"]):
        Check(story.At("danced", point) == story.At("start", point), f"the button painted over at {point}")
    Check(story.program.Running(), "the program ended after the dance")


def Closed(story):
    story.AltF4()


# The README's pictures, each cut from a screenshot a row of the story took, to the X window that
# shows the window with the frame Wine draws: (its name, the density, the screenshot, the window,
# the picture of the step before, which it must differ from). Vue's have the window's outer size.
PICTURES = [
    ("windows-box", 96, "box", wine_driver.BOX, None),
    ("windows-rest", 96, "rest", "Vue", None),
    ("windows-dance", 96, "stretched", "Vue", "windows-rest"),
    ("windows-trail", 96, "danced", "Vue", "windows-dance"),
]


def BoxPainted(story):
    """The box paints its icon with its text and button: once its red is on screen, it is drawn."""
    frame = story.desktop.XGeometry(story.box)
    Check(frame, "no X window for the box")
    story.Wait("the box painted", lambda: readme.HasRed(story.Shot("box"), frame))


def CaptionActive(story):
    """Vue at rest again, its caption drawn as Windows draws an active one: with no window manager,
    Wine draws the caption of a window it has just opened as inactive, and as active only once the
    window is activated again, after the box."""
    story.VueTakesKeys()
    caption = story.desktop.Field(story.desktop.Said(story.window), "active-caption")
    Check(caption, "Windows tells no active caption's colour")
    x, y, width, _ = story.desktop.XGeometry(story.window)
    def drawn():
        return desktops.Pixel(story.Shot("rest"), x + width // 2, y + 10) == caption
    story.Wait(f"the caption drawn active ({caption})", drawn)
    background = story.At("rest", story.f["background"])
    Check(background == WHITE, f"the window is {background} at rest, not white")


def Picture(shot, before=None):
    """The README's pictures of Windows PICTURES cuts from the screenshot shot, as the desktop rows cut theirs."""
    return desktop_check.Picture(shot, before, PICTURES)


def PicturedAt(shot):
    """The densities where PICTURES cuts a picture from the screenshot shot."""
    return frozenset(ppi for _, ppi, taken, _, _ in PICTURES if taken == shot)


ALL = frozenset((96, 144, 192))
DENSER = frozenset((144, 192))
TWICE = frozenset((192,))
AT_1X = frozenset((96,))

# (what a row shows, the row, the densities it runs at, whether it needs the icon file)
STORY = [
    ("at Wine's own density first, for the 1x button", OnceAt1x, TWICE, False),
    ("the prefix's density", SetDensity, DENSER, False),
    ("the start in a folder without the picture: Vue active, its button focused", StartWithoutPicture, ALL, False),
    ("the outer frame, as X and Windows say, and the native button where the layout puts it", Geometry, ALL, False),
    ("the window's icons: the 16 and the 32 of the program's MAINICON", Icons, AT_1X, True),
    ("the window drawn: white, the button", Drawn, ALL, False),
    ("the caption drawn at the screen's resolution", Caption, TWICE, False),
    ("a click with no picture: the error box, active with OK focused", TheBox, ALL, False),
    ("the README's picture of the box, once painted", Picture("box", BoxPainted), PicturedAt("box"), False),
    ("Return dismisses the box; Vue has the keys again", ReturnDismisses, ALL, False),
    ("the README's picture of the window at rest, active again", Picture("rest", CaptionActive),
     PicturedAt("rest"), False),
    ("the keyboard presses the focused button too: Return, then space", KeysPressTheButton, AT_1X, False),
    ("a click with the picture: a dance", Dance, ALL, False),
    ("a breathing frame: the picture sampled at the screen's pixels", Breathing, ALL, False),
    ("a stretched frame at its far point", Stretched, ALL, False),
    ("the README's picture mid-dance", Picture("stretched"), PicturedAt("stretched"), False),
    ("the dance's end: the trail, the button, only the picture's colours", Trail, ALL, False),
    ("the README's picture of the trail", Picture("danced"), PicturedAt("danced"), False),
    ("Alt+F4: ended, status 0", Closed, ALL, False),
]


# Copies of danse.exe under other names: a copy's file name | the title of its box.
RENAMED = (
    ("danse.exe", "danse"),
    ("dänse.exe", "dänse"),
    ("danse (1).exe", "danse (1)"),
    ("ÉTÉ.EXE", "ÉTÉ"),
)


def RenamedCopy(name, title):
    """Started with no picture, a press shows the box titled with the copy's own name, Return
    dismisses it, and a WM_CLOSE sent by another program (as a task manager or the session's end
    does) ends it within 5 s, status 0."""
    def row(story):
        desktop = story.desktop
        copy = story.out / name
        shutil.copy(story.danse, copy)
        desktop.tools["danse"] = str(copy)
        try:
            story.Launch()
            story.Click(story.f["click"])
            titles = lambda: desktop.Probe("boxes")
            story.Wait("an error box", titles, 60, titles)
            Check(titles() == [title], f"the box is titled {titles()}, not {title!r}")
            print(f"   box titled {title!r}")
            box = desktop.Box(title)
            try:
                desktop.WaitKeys(box)
            except sessions.TimedOut as error:
                raise Failed(f"the box does not have the keyboard: {error}") from None
            desktop.Press("Return")
            story.Wait("Return to dismiss the box", lambda: not desktop.Probe("boxes"), 60, titles)
            Check(desktop.Probe("close", "Vue") is not None, "no window Vue to close")
            ended = story.program.Ended(5)
            Check(ended, "still running 5 s after a sent WM_CLOSE")
            Check(ended[0] == 0, f"exit status {ended[0]}")
            story.program = None
        finally:
            desktop.tools["danse"] = story.danse
            copy.unlink()
    return row


def RunRenamed(story):
    # File names reach Wine as UTF-8 whatever the caller's locale.
    story.desktop.env["LC_ALL"] = "C.UTF-8"
    rows = [(f"a copy named {name}", RenamedCopy(name, title)) for name, title in RENAMED]
    return RunRows(story, rows, "renamed copies under Wine", (Failed, sessions.TimedOut, subprocess.CalledProcessError))


def StoryRows(story):
    """The rows of STORY that run at the story's density, with what it was given."""
    return [(what, row) for what, row, densities, needsIcon in STORY
            if story.ppi in densities and (story.icon or not needsIcon)
            and (story.pictures or not getattr(row, "picture", False))]


def Run(story):
    return RunRows(story, StoryRows(story), f"{story.ppi} under Wine",
                   (Failed, sessions.TimedOut, subprocess.CalledProcessError))


# The Windows files as a user gets them. What they hold, by name, sorted: the install rules' tree,
# the zip's top level, the installed folder; and the uninstall key's values.
INSTALL_RULES = ["bin/danse.exe", "bin/mademoiselle.bmp"]
ZIPPED = ["LISEZMOI.txt", "danse.exe", "mademoiselle.bmp"]
INSTALLED = ["danse.exe", "mademoiselle.bmp", "uninstall.exe"]
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\danse"


def UninstallValues(folder, version):
    """The uninstall key's values the installer writes: as Windows' Apps list reads them."""
    return {
        "DisplayName": "danse",
        "DisplayIcon": f"{folder}\\danse.exe",
        "DisplayVersion": version,
        "Publisher": "danse maintainers",
        "UninstallString": f'"{folder}\\uninstall.exe"',
        "NoModify": "0x1",
        "NoRepair": "0x1",
    }


class TPackages:
    """The files built from one mingw build, and where the rows put and find them."""

    def __init__(self, build, source, out):
        self.build = Path(build).resolve()
        self.source = Path(source).resolve()
        self.out = Path(out)
        cache = (self.build / "CMakeCache.txt").read_text()
        found = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache, re.M)
        Check(found, f"no project version in {self.build}/CMakeCache.txt")
        self.version = found.group(1)
        self.zip = self.out / "dist" / f"danse-{self.version}-windows-x64.zip"
        self.setup = self.out / "dist" / f"danse-{self.version}-setup.exe"
        self.unzipped = self.out / "unzipped"
        self.folder = None  # the installed folder, as Windows names it
        self.installed = None  # and as Linux does
        self.shortcut = None


def Tool(command, what, bound=300, cwd=None):
    """A Linux tool run to its end; what it printed, or the row fails with it."""
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=bound, cwd=cwd)
    except subprocess.TimeoutExpired:
        raise Failed(f"{what}: still running after {bound} s") from None
    Check(done.returncode == 0, f"{what} failed ({done.returncode}): {(done.stdout + done.stderr)[-500:]}")
    return done.stdout


def Files(folder):
    return sorted(str(path.relative_to(folder)) for path in Path(folder).rglob("*") if path.is_file())


def InstallRules(story):
    """The Windows install rules: the program and its picture, nothing for a Linux desktop."""
    packages, tree = story.packages, story.packages.out / "install"
    Tool(["cmake", "--install", str(packages.build), "--prefix", str(tree)], "cmake --install")
    print(f"   {' '.join(Files(tree))}")
    Check(Files(tree) == INSTALL_RULES, f"cmake --install gives {Files(tree)}, not {INSTALL_RULES}")


def BuildPackages(story):
    packages = story.packages
    Tool(["bash", str(packages.source / "packaging" / "windows" / "build.sh"), str(packages.out / "dist"),
          str(packages.build)], "packaging/windows/build.sh")
    for path in (packages.zip, packages.setup):
        Check(path.is_file(), f"build.sh did not leave {path}")


def Zipped(story):
    """The zip's top level: the program, its picture and LISEZMOI.txt, no folder; then unpacked,
    as a user does, for the story run from there."""
    packages = story.packages
    listed = sorted(Tool(["unzip", "-Z1", str(packages.zip)], "unzip -Z1").split())
    print(f"   {' '.join(listed)}")
    Check(listed == ZIPPED, f"the zip holds {listed}, not {ZIPPED}")
    Tool(["unzip", "-q", str(packages.zip), "-d", str(packages.unzipped)], "unzip")
    story.desktop.tools["danse"] = str(packages.unzipped / "danse.exe")
    story.picture = packages.unzipped / "mademoiselle.bmp"
    with Image.open(story.picture) as image:
        story.first = desktops.Pixel(image.convert("RGB"), 0, 0)


def WindowsPath(desktop, text):
    """What Windows makes of a path with %VARIABLES%, as a Linux path too: (Windows', Linux')."""
    status, said = desktop._Wine(["wine", "cmd", "/c", f"echo {text}"], 120)
    lines = [line.strip("\r ") for line in said.splitlines() if line.strip("\r ")]
    Check(status == 0 and lines, f"cmd /c echo {text} ({status}): {said[-300:]}")
    status, unix = desktop._Wine(["winepath", "-u", lines[-1]], 120)
    Check(status == 0 and unix.strip(), f"winepath -u {lines[-1]} ({status}): {unix[-300:]}")
    return lines[-1], Path(unix.strip().splitlines()[-1])


def Install(story):
    """setup.exe /S in the prefix: the program, the bundled picture and the uninstaller in the
    user's programs folder, the Start menu's shortcut."""
    desktop, packages = story.desktop, story.packages
    status, said = desktop._Wine(["wine", str(packages.setup), "/S"], 300)
    Check(status == 0, f"setup.exe /S failed ({status}): {said[-300:]}")
    folder, _ = WindowsPath(desktop, "%LOCALAPPDATA%")
    packages.folder = folder + "\\Programs\\danse"
    _, packages.installed = WindowsPath(desktop, packages.folder)
    _, menu = WindowsPath(desktop, "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs")
    packages.shortcut = menu / "danse.lnk"
    print(f"   {packages.installed}: {' '.join(Files(packages.installed))}")
    Check(Files(packages.installed) == INSTALLED, f"installed: {Files(packages.installed)}, not {INSTALLED}")
    bundled = packages.source / "samples" / "mademoiselle.bmp"
    Check((packages.installed / "mademoiselle.bmp").read_bytes() == bundled.read_bytes(), "not the bundled picture")
    Check(packages.shortcut.is_file(), f"no Start menu shortcut {packages.shortcut}")


def RegistryValues(desktop, key):
    """A key's values as reg query prints them: {name: value}; None when there is no such key."""
    status, said = desktop._Wine(["wine", "reg", "query", key], 120)
    if status != 0:
        return None
    values = {}
    for line in said.splitlines():
        fields = line.strip("\r").split(None, 2)
        if len(fields) == 3 and fields[1].startswith("REG_"):
            values[fields[0]] = fields[2]
    return values


def UninstallKey(story):
    values = RegistryValues(story.desktop, UNINSTALL_KEY)
    Check(values is not None, f"no key {UNINSTALL_KEY}")
    print("\n".join(f"   {name}={value}" for name, value in sorted(values.items())))
    expected = UninstallValues(story.packages.folder, story.packages.version)
    wrong = {name: values.get(name) for name, value in expected.items() if values.get(name) != value}
    Check(not wrong, f"the uninstall key has {wrong}, not {[expected[name] for name in wrong]}")


def FromShortcut(story):
    """Started from the Start menu's shortcut, a press dances the installed picture; closed by a
    sent WM_CLOSE, handled once the dance is over, the program then ends."""
    desktop = story.desktop
    with Image.open(story.packages.installed / "mademoiselle.bmp") as image:
        first = desktops.Pixel(image.convert("RGB"), 0, 0)
    # From a folder without the picture: the one the dance shows is the shortcut's folder's.
    status, said = desktop._Wine(["wine", "start", "/unix", str(story.packages.shortcut)], 120, cwd=story.out)
    Check(status == 0, f"wine start of the shortcut failed ({status}): {said[-300:]}")
    story.window = desktop.FindWindow("Vue", 60)
    Check(story.window, "no window Vue")
    # A click before the window is active and its button made would be lost.
    story.VueTakesKeys()
    story.corner = story.Client()[:2]
    story.Click(story.f["click"])
    story.WaitPixel("installed", story.f["opening"], first, what="the installed picture where the dance opens")
    boxes = desktop.Probe("boxes")
    Check(not boxes, f"an error box: {boxes}")
    Check(desktop.Probe("close", "Vue") is not None, "no window Vue to close")
    story.Wait("the program to end", lambda: not desktop.Shown("Vue"), 120)


def Uninstall(story):
    """uninstall.exe /S: no file, folder, shortcut or key left. It runs a copy of itself from the
    temporary folder and returns at once."""
    desktop, packages = story.desktop, story.packages
    status, said = desktop._Wine(["wine", str(packages.installed / "uninstall.exe"), "/S"], 300)
    Check(status == 0, f"uninstall.exe /S failed ({status}): {said[-300:]}")
    left = lambda: Files(packages.installed) if packages.installed.exists() else None
    story.Wait(f"{packages.installed} to go", lambda: not packages.installed.exists(), 60, left)
    Check(not packages.shortcut.exists(), "the shortcut is still there")
    Check(RegistryValues(desktop, UNINSTALL_KEY) is None, "the uninstall key is still there")


def PackageRows(story):
    """The rows of the packages, the story at 1x run from the unpacked zip among them."""
    unzipped = [(f"the unzipped program: {what}", row) for what, row in StoryRows(story)]
    return [
        ("the Windows install rules: the program and its picture", InstallRules),
        ("the zip and the installer built", BuildPackages),
        ("the zip: the program, its picture and LISEZMOI.txt at the top level", Zipped),
        *unzipped,
        ("setup.exe /S: the files and the Start menu's shortcut", Install),
        ("the uninstall key", UninstallKey),
        ("started from the Start menu's shortcut, a press dances the installed picture", FromShortcut),
        ("uninstall.exe /S: nothing left", Uninstall),
    ]


def RunPackages(story):
    return RunRows(story, PackageRows(story), "the Windows packages under Wine",
                   (Failed, sessions.TimedOut, subprocess.CalledProcessError))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ppi", type=int, default=96, choices=sorted(ALL))
    parser.add_argument("--out", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--danse", required=True)
    parser.add_argument("--win32-probe", required=True)
    parser.add_argument("--icon", help="the .ico built into danse.exe, to check the window's icons against")
    parser.add_argument("--shots", help="a folder for the README's pictures this density takes")
    parser.add_argument("--renamed", action="store_true", help="the rows of copies under other names instead")
    parser.add_argument("--packages", metavar="MINGW-BUILD", help="the rows of that build's Windows files instead")
    parser.add_argument("--source", default=str(HERE.parent.parent),
                        help="the sources the packages are built from (their scripts and bundled picture)")
    args = parser.parse_args()
    if args.packages and (args.renamed or args.ppi != 96 or args.shots):
        parser.error("--packages runs at 96, without --renamed or --shots")
    # Ended from outside, it still ends the prefix's programs and its session.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    out = Path(args.out).resolve()
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    tools = {"danse": str(Path(args.danse).resolve()), "win32-probe": str(Path(args.win32_probe).resolve())}
    desktop = wine_driver.TWineDesktop(out, tools, SCREENS[args.ppi])
    story = None
    try:
        print(f"-- display {desktop.env['DISPLAY']}, Wine prefix {desktop.env['WINEPREFIX']}", flush=True)
        pictures = readme.TPictures(Path(args.shots).resolve()) if args.shots else None
        story = TStory(desktop, args.ppi, out, args.picture, args.icon, pictures)
        story.danse = tools["danse"]
        if args.packages:
            story.packages = TPackages(args.packages, args.source, out)
            return RunPackages(story)
        return RunRenamed(story) if args.renamed else Run(story)
    finally:
        if story and story.program:
            story.program.Kill()
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
