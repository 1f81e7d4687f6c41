#!/usr/bin/python3
"""The real danse on a desktop, checked as a person would see and use it: one desktop of
desktop.py's drivers at one density of DENSITIES, through the story of STORY, whose columns say
where a row runs. The start without the picture, the window where it asks and as drawn, the
reader's view, the error box and a click behind it, the dance, its frames and its trail, a close
mid-dance, the window destroyed by another client, and one synthetic key one action; with --shots,
the README's pictures of PICTURES cut out of the rows' screenshots. Where the desktop decides,
DECIDES says what it decides. Every size and place comes from the table of
figures (tests/figures/density.json); every wait is for a state read from the desktop, its
bound only a hang guard.

   desktop_check.py --desktop openbox --density xft192 --out DIR [--shots DIR] \\
       --danse D --close-window C --wm-message W --held-key H --picture P

Exit 0: every row passed; 1: a row failed (its name, why, and the program's last lines)."""
import argparse
import shutil
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent / "figures"))
import density_check  # noqa: E402
import desktop as desktops  # noqa: E402
import pictures as readme  # noqa: E402
import session as sessions  # noqa: E402
import wayland_driver  # noqa: E402
import wayland_rows  # noqa: E402
from figures import Figures  # noqa: E402

from PIL import Image  # noqa: E402

WHITE, BLACK = "FFFFFF", "000000"
FACE, DARK, GREY = "D4D0C8", "404040", "808080"
MISSING_TEXT = "Impossible d'ouvrir le fichier mademoiselle.bmp."
# Every driver that reads the program's windows through X: Xvfb's and the Xwaylands.
THROUGH_X = frozenset(desktops.DESKTOPS)

# A density as a desktop's settings give it: its pixels per inch (the figures' row), the root
# window's resources that tell it, and the program's environment.
DENSITIES = {
    "1x": {"ppi": 96, "resources": None, "env": {}},
    "xft192": {"ppi": 192, "resources": "Xft.dpi: 192\n", "env": {}},
    "xft144": {"ppi": 144, "resources": "Xft.dpi: 144\n", "env": {}},
    "gdk2": {"ppi": 192, "resources": None, "env": {"GDK_SCALE": "2"}},
}
# 2800 x 2000 for a denser screen: the window at 3x the layout's would still fit.
SCREENS = {96: "1024x768x24", 144: "2800x2000x24", 192: "2800x2000x24"}

# Where the desktop decides, what each decides.
DECIDES = {
    # openbox and KWin let any dialog be minimised (with its owner), whatever it asks: KWin 5.27
    # offers it on every normal or dialog window that takes the focus, and of the Motif functions
    # reads only close on a typed window. The others take the box's word.
    "minimise on the box": {"nowm": None, "openbox": True, "xfwm4": False, "mutter": False, "kwin_x11": True,
                            "gnome_x11": False, "gnome_xwayland": False, "kwin_xwayland": True},
    # GNOME Shell's own: a modal dialog attached to its parent, which it dims.
    "dims the box's owner": {"nowm": False, "openbox": False, "xfwm4": False, "mutter": False,
                             "kwin_x11": False, "gnome_x11": True, "gnome_xwayland": True, "kwin_xwayland": False},
    # With a manager the button has the focus in the active window again once the box is gone,
    # and Return presses it; with none, a click does.
    "the second press": {"nowm": "click", "openbox": "Return", "xfwm4": "Return", "mutter": "Return",
                         "kwin_x11": "Return", "gnome_x11": "Return", "gnome_xwayland": "Return",
                         "kwin_xwayland": "Return"},
    # Each manager places Vue where it asks to be, frame and all; with none, the client is there.
    "places": {"nowm": "client", "openbox": "outer", "xfwm4": "outer", "mutter": "outer", "kwin_x11": "outer",
               "gnome_x11": "outer", "gnome_xwayland": "outer", "kwin_xwayland": "outer"},
}


class Failed(AssertionError):
    pass


def Check(condition, message):
    if not condition:
        raise Failed(message)


class TStory:
    """One run: the desktop, the density's figures, and the program as the rows leave it."""

    def __init__(self, desktop, density, out, picture, pictures=None):
        self.desktop = desktop
        self.pictures = pictures  # a TPictures when the README's are asked for
        self.density = DENSITIES[density]
        self.pictured = (desktop.name, density)  # where PICTURES names a run
        self.ppi = self.density["ppi"]
        self.f = Figures(self.ppi)
        self.out = Path(out)
        self.picture = Path(picture)
        self.work = self.out / "work"
        self.empty = self.out / "empty"
        for folder in (self.work, self.empty):
            folder.mkdir(parents=True, exist_ok=True)
        with Image.open(picture) as image:
            self.first = desktops.Pixel(image.convert("RGB"), 0, 0)
        self.program = None
        self.window = None
        self.box = None
        self.corner = None
        self.shots = {}

    def Decides(self, what):
        return DECIDES[what][self.desktop.name]

    # The program.

    def Launch(self, folder=None, plain=False):
        """danse started in folder (the work folder), with the density's environment unless plain."""
        self.program = self.desktop.Launch(folder or self.work, None if plain else self.density["env"])
        self.window = self.desktop.FindWindow("Vue")
        Check(self.window, "no window Vue")
        return self.window

    def EndedCleanly(self, bound=300):
        """The program ends within bound, with status 0, having printed nothing."""
        ended = self.program.Ended(bound)
        Check(ended, "the program did not end")
        status, printed = ended
        Check(status == 0, f"exit status {status}")
        Check(not printed, f"it printed: {printed[:300]}")
        self.program = None

    # The screen, in the client area's coordinates.

    def Corner(self):
        client = self.desktop.ClientGeometry(self.window)
        Check(client, f"no client geometry for {self.window}")
        self.corner = client[:2]
        return client

    def Shot(self, name):
        image = sessions.WaitFor("a screenshot", lambda: self.desktop.Screenshot(name), 90)
        self.shots[name] = image
        return image

    def At(self, name, point):
        x, y = point
        return desktops.Pixel(self.shots[name], self.corner[0] + x, self.corner[1] + y)

    def WaitPixel(self, name, point, colour, equal=True, bound=20, what=None):
        def seen():
            self.Shot(name)
            return (self.At(name, point) == colour) == equal
        try:
            sessions.WaitFor(what or f"{point} {'' if equal else 'not '}{colour}", seen, bound,
                             lambda: self.At(name, point))
        except sessions.TimedOut as error:
            raise Failed(str(error)) from None

    def WaitDrawn(self, name, figures=None):
        """The window drawn: its background white, the button's black frame at its corner."""
        f = figures or self.f
        def drawn():
            self.Shot(name)
            return self.At(name, f["background"]) == WHITE and self.At(name, f["button"][:2]) == BLACK
        try:
            sessions.WaitFor("the window drawn", drawn, 20,
                             lambda: f"background {self.At(name, f['background'])}, "
                                     f"button corner {self.At(name, f['button'][:2])}")
        except sessions.TimedOut as error:
            raise Failed(str(error)) from None

    def Wait(self, what, check, bound=20):
        try:
            return sessions.WaitFor(what, check, bound)
        except sessions.TimedOut as error:
            raise Failed(str(error)) from None

    def PressButton(self):
        """The button pressed as the desktop lets a person press it again."""
        if self.Decides("the second press") == "Return":
            self.Wait("Vue active again", lambda: self.desktop.Active() == self.window)
            self.desktop.Press("Return")
        else:
            self.ClickButton()

    def ClickButton(self):
        x, y = self.f["click"]
        self.desktop.Click(self.corner[0] + x, self.corner[1] + y)

    def Close(self):
        self.desktop.Close(self.window)

    def Frame(self, window):
        """The window with its frame, as the README's pictures show it."""
        return self.desktop.FrameGeometry(window)


# The rows, in the story's order: each leaves the program as the next needs it.

def OnceAt1x(story):
    f = Figures(96)
    story.Launch(plain=True)
    story.Corner()
    story.WaitDrawn("once", f)
    story.onceCorner = story.corner
    story.desktop.Destroy(story.window)
    story.EndedCleanly(60)


def SetDensity(story):
    resources = story.density["resources"]
    if resources:
        said = story.desktop.SetResources(resources)
        Check(resources.strip().split()[-1] in said, f"the root's resources are {said!r}")
    print(f"   {story.ppi} pixels per inch; the program's environment {story.density['env']}")


def StartWithoutPicture(story):
    story.Launch()
    names = story.desktop.Titles(story.window)
    Check(names["_NET_WM_NAME"] == '"Vue"', f"_NET_WM_NAME is {names['_NET_WM_NAME']}")


def WhereItAsks(story):
    desktop, f = story.desktop, story.f
    if story.Decides("places") == "outer":
        story.Wait(f"{desktop.name} to frame the window", lambda: desktop.FrameExtents(story.window))
        left, top, right, bottom = f["outer"]
        expected = (left, top, right - left, bottom - top)
        try:
            sessions.WaitFor(f"the frame at {expected}", lambda: desktop.FrameGeometry(story.window) == expected, 20)
        except sessions.TimedOut:
            raise Failed(f"frame {desktop.FrameGeometry(story.window)} (extents {desktop.FrameExtents(story.window)})"
                         f", not {expected}") from None
        print(f"   frame {expected}, extents {desktop.FrameExtents(story.window)}")
        story.Wait("Vue the active window", lambda: desktop.Active() == story.window)
    else:
        Check(desktop.ClientGeometry(story.window) == f["client"],
              f"client {desktop.ClientGeometry(story.window)}, not {f['client']}")
    Check(desktop.Facts(story.window)["pinged"] is False, "the window asks to be pinged")
    story.Corner()


def Drawn(story):
    f = story.f
    story.WaitDrawn("start")
    left, top, right, bottom = f["button"]
    line = f["line"]
    face_y = f["face"][1]
    cases = [
        ((left - 1, top), WHITE, "left of the button"),
        ((right - 1, bottom - 1), BLACK, "the button's bottom-right corner"),
        ((right, bottom), WHITE, "past the button"),
        (f["face"], FACE, "the button's face"),
        # The classic lines as wide as a layout pixel: black, dark grey, grey from the right edge in.
        ((right - line, face_y), BLACK, "the bevel's black line"),
        ((right - line - 1, face_y), DARK, "the bevel's dark line, outer pixel"),
        ((right - 2 * line, face_y), DARK, "the bevel's dark line, inner pixel"),
        ((right - 2 * line - 1, face_y), GREY, "the bevel's grey line"),
    ]
    for point, colour, what in cases:
        Check(story.At("start", point) == colour, f"{what} at {point} is {story.At('start', point)}, not {colour}")


def Caption(story):
    x0, y0 = story.corner
    x1, y1 = story.onceCorner
    Check(density_check.caption(str(story.out / "start.png"), x0, y0, str(story.out / "once.png"), x1, y1) == 0,
          "the caption is the 1x one doubled")


def ReaderSeesTheButton(story):
    f = story.f
    left, top, right, bottom = f["button"]
    x, y = story.corner
    place = f"{right - left}x{bottom - top}+{x + left}+{y + top}"
    def button():
        status, tree = story.desktop.Reader("show", "danse", bound=5)
        lines = [l for l in tree.splitlines() if l.strip().startswith('push button "Danses" ')]
        return lines[0] if status == 0 and lines else None
    try:
        line = sessions.WaitFor('the push button "Danses" on the reader\'s view', button, 60,
                                lambda: story.desktop.Reader("show", "danse", bound=5)[1])
    except sessions.TimedOut as error:
        raise Failed(str(error)) from None
    print(f"   {line.strip()}")
    Check(f" {place} " in line, f"Danses is not {place}: {line.strip()}")
    Check("focusable" in line and "actions=click" in line, f"Danses is not a focusable button: {line.strip()}")


def TheBox(story):
    desktop, f = story.desktop, story.f
    story.ClickButton()
    box = desktop.FindWindow("danse")
    Check(box, "no box titled danse")
    story.box = box
    status, text = desktop.Reader("alert", "danse")
    print(f"   {text}")
    Check(status == 0 and text == f'alert "danse" modal=True text="{MISSING_TEXT}"', f"the reader's alert: {text}")
    facts = desktop.Facts(box)
    Check(facts["owner"] == story.window, f"the box's owner is {facts['owner']}, not Vue {story.window}")
    for fact in ("dialog", "modal", "icon", "fixedSize"):
        Check(facts[fact], f"the box has no {fact}")
    _, _, width, height = desktop.ClientGeometry(box)
    least = f["boxMinimum"]
    print(f"   box client {width}x{height}")
    Check(width >= least[0] and height >= least[1], f"the box is {width}x{height}, less than {least}")
    if not desktop.managed:
        return
    story.Wait("the box the active window", lambda: desktop.Active() == box)
    offers = desktop.Facts(box)["offers"]
    print(f"   offered: {sorted(offers)}")
    for action in ("MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"):
        Check(action not in offers, f"{desktop.name} offers {action} on the box")
    Check(("MINIMIZE" in offers) == story.Decides("minimise on the box"),
          f"{desktop.name} {'does not offer' if 'MINIMIZE' not in offers else 'offers'} MINIMIZE on the box")
    Check("CLOSE" in offers, "the box cannot be closed")
    said = [l for l in desktop.DesktopSaid().splitlines() if "timestamp of 0" in l]
    Check(not said, f"activated with no timestamp: {said[:2]}")


def Dimmed(story):
    story.WaitPixel("dimmed", story.f["behind"], WHITE, equal=False, what="Vue dimmed under its box")
    print(f"   Vue's background under the box: {story.At('dimmed', story.f['behind'])}")


def ClickBehindTheBox(story):
    desktop = story.desktop
    x, y = story.f["behind"]
    desktop.Click(story.corner[0] + x, story.corner[1] + y)
    if desktop.managed:
        desktop.KeepAbove(story.box)
    Check(desktop.Active() == story.box, f"the click gave the keyboard to {desktop.Active()}, not the box")


def ReturnDismisses(story):
    story.desktop.Press("Return")
    story.Wait("the box gone", lambda: not story.desktop.Shown("danse"))
    Check(story.program.Running(), "the program ended")


def Dance(story):
    shutil.copy(story.picture, story.work / "mademoiselle.bmp")
    story.PressButton()
    opening = story.f["opening"]
    story.WaitPixel("opening", opening, story.first, what="the picture's corner where the dance opens")
    left = (opening[0] - 1, opening[1])
    Check(story.At("opening", left) == WHITE, f"left of the opening corner is {story.At('opening', left)}")


def Breathing(story):
    x, y, width, height = story.desktop.ClientGeometry(story.window)
    def sampled():
        story.desktop.Screenshot("frame")
        return density_check.breathe(str(story.out / "frame.png"), str(story.picture), x, y, story.ppi,
                                     width, height) == 0
    story.Wait("a breathing frame sampled at the screen's pixels", sampled, 60)


def Stretched(story):
    story.WaitPixel("stretched", story.f["stretched"], WHITE, equal=False, bound=120,
                    what="a stretched frame at its far point")


def AnswersAfter(story):
    story.Wait("the reader answered after the dance", lambda: story.desktop.Reader("show", "danse", bound=2)[0] == 0,
               300)


def Trail(story):
    story.Shot("danced")
    path, x, y = str(story.out / "danced.png"), *story.corner
    _, _, width, height = story.desktop.ClientGeometry(story.window)
    Check(density_check.trail(path, x, y, story.ppi) == 0, "the trail is gone")
    Check(density_check.colours(path, str(story.picture), x, y, story.ppi, width, height) == 0,
          "colours not the picture's")
    left, top, right, bottom = story.f["button"]
    for point in ((left, top), (right - 1, bottom - 1), story.f["face"]):
        Check(story.At("danced", point) == story.At("start", point), f"the button painted over at {point}")


def CloseMidDance(story):
    desktop = story.desktop
    before = desktop.Windows()
    story.PressButton()
    story.WaitPixel("closing", story.f["opening"], story.first, what="a second dance")
    # A click on the frozen window: some managers ask a window that is clicked whether it is alive.
    x, y = story.f["behind"]
    desktop.Click(story.corner[0] + x, story.corner[1] + y)
    story.Close()
    went_on = False
    while story.program.Running():
        new = desktop.Windows() - before
        Check(not new, f"a window came up during the dance: {[desktop.Titles(w)['WM_NAME'] for w in new]}")
        for name, title in desktop.Titles(story.window).items():
            Check(title in ("", '"Vue"'), f"{name} became {title}")
        if not went_on:
            current = desktop.Screenshot("current")
            went_on = current is not None and current.tobytes() != story.shots["closing"].tobytes()
        time.sleep(0.2)
    Check(went_on, "the dance did not go on after the close")
    story.EndedCleanly()


def Destroyed(dancing):
    def row(story):
        story.Launch()
        story.Corner()
        story.WaitDrawn("again")
        if dancing:
            story.ClickButton()
            story.WaitPixel("destroyed", story.f["opening"], story.first, what="a dance")
        story.desktop.Destroy(story.window)
        story.EndedCleanly()
    return row


def OneKeyOneAction(key):
    # As scripts and some input tools send keys. When the box has the focus, xdotool presses the
    # key through the server (XTEST) and, the box gone, sends its release to a window that no
    # longer exists: the key stays down, and the server repeats it to whatever window is under it.
    def row(story):
        desktop = story.desktop
        story.Launch(story.empty)
        story.Corner()
        story.WaitDrawn("keys")
        story.ClickButton()
        box = desktop.FindWindow("danse")
        Check(box, "no box titled danse")
        if desktop.managed:
            story.Wait("the box the active window", lambda: desktop.Active() == box)
        desktop.SendKey(box, key)
        story.Wait(f"{key} to close the box", lambda: not desktop.Shown("danse"))
        # Once the server has the key up, or has repeated it to Vue, every press it sends for this
        # one is on its way to danse, before the close below.
        held = desktop.HeldKey(key, story.window)
        Check(held, f"{key} neither released nor repeated")
        desktop.KeyUp(key)
        story.Close()
        # A new box would hold the close back (it is modal): danse would stay.
        story.Wait("the close to end danse, or a new box", lambda: not story.program.Running() or desktop.Shown("danse"),
                   60)
        Check(not story.program.Running(), f"{key} acted twice: a new box (the key {held})")
        story.EndedCleanly(60)
        print(f"   {key}: the box closed, the key {held}, no new box")
    return row


# The README's pictures, each cut from a screenshot a row of the story took, to its window's frame:
# (its name, the desktop and density it is taken at, the screenshot, the window, the picture of
# the step before, which it must differ from). Vue's have the window's outer size.
PICTURES = [
    ("linux-rest", ("openbox", "1x"), "start", "Vue", None),
    ("linux-box", ("openbox", "1x"), "box", "danse", None),
    ("linux-dance", ("openbox", "1x"), "stretched", "Vue", "linux-rest"),
    ("linux-trail", ("openbox", "1x"), "danced", "Vue", "linux-dance"),
    ("linux-dance-2x", ("openbox", "xft192"), "stretched", "Vue", None),
]


def BoxPainted(story):
    """The box's face is presented whole: once its icon's red is on screen, so is the rest."""
    client = story.desktop.ClientGeometry(story.box)
    Check(client, "no client geometry for the box")
    story.Wait("the box painted", lambda: readme.HasRed(story.Shot("box"), client), 30)


def Picture(shot, before=None, table=PICTURES):
    """The README's pictures the table cuts from the screenshot shot where the story runs
    (story.pictured), each kept and checked; before, what the screenshot first waits for."""
    def row(story):
        if before:
            before(story)
        for name, where, taken, title, unlike in table:
            if (where, taken) != (story.pictured, shot):
                continue
            frame = story.Frame(story.window if title == "Vue" else story.box)
            Check(frame, f"no frame geometry for {title}")
            left, top, right, bottom = story.f["outer"]
            size = (right - left, bottom - top) if title == "Vue" else None
            faults = story.pictures.Keep(name, story.shots[shot], frame, size, unlike)
            Check(not faults, "; ".join(faults))
    row.picture = True
    return row


def PicturedAt(shot):
    """The desktops and densities where PICTURES cuts a picture from the screenshot shot."""
    taken = [where for _, where, s, _, _ in PICTURES if s == shot]
    return frozenset(d for d, _ in taken), frozenset(d for _, d in taken)


ALL_DENSITIES = frozenset(DENSITIES)
DENSER = frozenset(d for d in DENSITIES if DENSITIES[d]["ppi"] != 96)
TWICE = frozenset(d for d in DENSITIES if DENSITIES[d]["ppi"] == 192)
DIMMING = frozenset(d for d, dims in DECIDES["dims the box's owner"].items() if dims)

# (what a row shows, the row, the desktops it runs on, the densities it runs at)
STORY = [
    ("the 1x window, for its button", OnceAt1x, THROUGH_X, TWICE),
    ("the desktop's density", SetDensity, THROUGH_X, DENSER),
    ("the start in a folder without the picture", StartWithoutPicture, THROUGH_X, ALL_DENSITIES),
    ("the window where it asks, not pinged", WhereItAsks, THROUGH_X, ALL_DENSITIES),
    ("the window drawn: white, the button and its bevel", Drawn, THROUGH_X, ALL_DENSITIES),
    ("the README's picture of the window at rest", Picture("start"), *PicturedAt("start")),
    ("the caption drawn at the screen's resolution", Caption, THROUGH_X, TWICE),
    ("the reader's view: the button Danses where it is", ReaderSeesTheButton, THROUGH_X, ALL_DENSITIES),
    ("a click with no picture: the error box", TheBox, THROUGH_X, ALL_DENSITIES),
    ("the README's picture of the box, once painted", Picture("box", BoxPainted), *PicturedAt("box")),
    ("the box attached to Vue: the shell dims it", Dimmed, DIMMING, ALL_DENSITIES),
    ("a click on Vue under the box leaves the box the keyboard", ClickBehindTheBox, THROUGH_X, ALL_DENSITIES),
    ("Return dismisses the box", ReturnDismisses, THROUGH_X, ALL_DENSITIES),
    ("the button pressed with the picture: a dance", Dance, THROUGH_X, ALL_DENSITIES),
    ("a breathing frame: the picture sampled at the screen's pixels", Breathing, THROUGH_X, ALL_DENSITIES),
    ("a stretched frame at its far point", Stretched, THROUGH_X, ALL_DENSITIES),
    ("the README's picture mid-dance", Picture("stretched"), *PicturedAt("stretched")),
    ("the reader answered after the dance", AnswersAfter, THROUGH_X, ALL_DENSITIES),
    ("the trail, the button, only the picture's colours", Trail, THROUGH_X, ALL_DENSITIES),
    ("the README's picture of the trail", Picture("danced"), *PicturedAt("danced")),
    ("clicked, then closed mid-dance: no 'not responding', ended after the dance", CloseMidDance, THROUGH_X,
     ALL_DENSITIES),
    ("destroyed by another client, idle: ends as if closed", Destroyed(False), THROUGH_X, ALL_DENSITIES),
    ("destroyed by another client, dancing: ends as if closed", Destroyed(True), THROUGH_X, ALL_DENSITIES),
    ("one synthetic Return sent to the box: it closes, and no new box opens", OneKeyOneAction("Return"), THROUGH_X,
     ALL_DENSITIES),
    ("one synthetic space sent to the box: it closes, and no new box opens", OneKeyOneAction("space"), THROUGH_X,
     ALL_DENSITIES),
    ("one synthetic Escape sent to the box: it closes, and no new box opens", OneKeyOneAction("Escape"), THROUGH_X,
     ALL_DENSITIES),
]


# Natively on Wayland: its own rows, its compositors' decisions, its density.
STORY += wayland_rows.STORY
DENSITIES.update(wayland_rows.DENSITIES)
for what, decides in wayland_rows.DECIDES.items():
    DECIDES.setdefault(what, dict.fromkeys(desktops.DESKTOPS)).update(decides)


def RunRows(story, rows, where, failures=(Failed, sessions.TimedOut)):
    """Runs each (what, row) in turn until one fails, which is told with the program's last lines;
    where names the run in its closing line. Returns the exit status."""
    for what, row in rows:
        print(f"-- {what}", flush=True)
        try:
            row(story)
        except failures as error:
            print(f"FAIL ({where}): {what}: {error}", file=sys.stderr)
            if story.program:
                for line in story.program.Printed().splitlines()[-5:]:
                    print(f"   danse: {line}", file=sys.stderr)
            return 1
    print(f"PASS ({where})")
    return 0


def Run(story, label):
    rows = [(what, row) for what, row, where, densities in STORY
            if story.desktop.name in where and label in densities
            and (story.pictures or not getattr(row, "picture", False))]
    return RunRows(story, rows, f"{label} on {story.desktop.name}",
                   (Failed, wayland_rows.Failed, sessions.TimedOut))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--desktop", required=True, choices=(*desktops.DESKTOPS, *wayland_driver.WAYLAND))
    parser.add_argument("--density", default="1x", choices=DENSITIES)
    parser.add_argument("--out", required=True)
    parser.add_argument("--shots", help="a folder for the README's pictures this desktop and density take")
    parser.add_argument("--picture", required=True)
    for tool in ("danse", "close-window", "wm-message", "held-key"):
        parser.add_argument(f"--{tool}", required=True)
    args = parser.parse_args()
    undecided = [what for what, decides in DECIDES.items() if args.desktop not in decides]
    if undecided:
        sys.exit(f"DECIDES says nothing of {args.desktop}: {', '.join(undecided)}")
    out = Path(args.out).resolve()
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    tools = {tool: str(Path(getattr(args, tool.replace("-", "_"))).resolve())
             for tool in ("danse", "close-window", "wm-message", "held-key")}
    ppi = DENSITIES[args.density]["ppi"]
    if args.desktop in wayland_driver.WAYLAND:
        desktop = wayland_driver.Start(args.desktop, out, tools, args.density)
    else:
        desktop = desktops.Start(args.desktop, out, tools, SCREENS[ppi])
    story = None
    try:
        print(f"-- display {desktop.env.get('DISPLAY') or desktop.env['WAYLAND_DISPLAY']}, desktop {args.desktop}, density {args.density}", flush=True)
        pictures = readme.TPictures(Path(args.shots).resolve()) if args.shots else None
        story = TStory(desktop, args.density, out, args.picture, pictures)
        return Run(story, args.density)
    finally:
        if story and story.program:
            story.program.Kill()
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
