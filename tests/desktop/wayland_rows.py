"""The story's rows natively on Wayland (wayland_driver.py), read through the program's own
traffic where no other client may read a window: its title and keyboard, a reader's view and
keys, the box parented (and modal where the compositor has the protocol for it), a click under
the box, a dance and its trail, a close mid-dance with the compositor's pings answered; and at
scale 2, through mutter's screen cast, the window and its button at the output's pixels, a
dance sampled at them, and the output back at scale 1. desktop_check.py runs them with the
others; DECIDES says what each compositor decides."""
import shutil
import subprocess
import sys

import density_check
import desktop as desktops
import session as sessions

import wayland_driver

WHITE, FACE, DARK, GREY = "FFFFFF", "D4D0C8", "404040", "808080"
MISSING_TEXT = "Impossible d'ouvrir le fichier mademoiselle.bmp."
ALL = frozenset(wayland_driver.WAYLAND)
SHOWN = frozenset(("gnome_wayland", "kwin_wayland"))  # the screen seen at 1x: mutter shows none there
GNOME = frozenset(("gnome_wayland",))
MUTTER = frozenset(("mutter_wayland",))

# A Wayland density: the output's scale, given by the desktop's display settings.
DENSITIES = {"scale2": {"ppi": 192, "resources": None, "env": {}}}

# What each compositor decides, beside what DECIDES says of the X desktops.
DECIDES = {
    # Wayland tells no client of a minimise offered on its dialog.
    "minimise on the box": {"mutter_wayland": None, "gnome_wayland": None, "kwin_wayland": None},
    "dims the box's owner": {"mutter_wayland": False, "gnome_wayland": True, "kwin_wayland": False},
    "the second press": {d: "Return" for d in wayland_driver.WAYLAND},
    # The compositor places the window: no client may ask for a place.
    "places": {d: "compositor" for d in wayland_driver.WAYLAND},
    # GNOME's protocol (gtk_shell1) marks a dialog modal: mutter and GNOME Shell offer it, KWin 5.27
    # does not, and xdg-shell has no modal dialogs.
    "marks the box modal": {"mutter_wayland": True, "gnome_wayland": True, "kwin_wayland": False},
    # Where a click on Vue under its box puts the keyboard: the shell keeps it on a modal dialog,
    # KWin, with no modal dialogs for Wayland clients, gives it to Vue (alt+Tab takes it back).
    "a click under the box gives the keyboard to": {"mutter_wayland": None, "gnome_wayland": "danse",
                                                     "kwin_wayland": "Vue"},
    # Whether the compositor pings the program during a dance: each asks whether a window it is
    # told to close is alive, headless mutter too (it sends no other ping, having no clicks here).
    "pings during a dance": {"mutter_wayland": True, "gnome_wayland": True, "kwin_wayland": True},
}


class Failed(AssertionError):
    pass


def Check(condition, message):
    if not condition:
        raise Failed(message)


def Alive(story):
    Check(story.program.Running(), f"the program ended: {story.program.Printed()[:300]}")


def WhileAlive(story, check):
    """check, failing at once when the program has ended."""
    def checked():
        Alive(story)
        return check()
    return checked


def HasKeyboard(story, title):
    Alive(story)
    desktop = story.desktop
    return desktop.HasKeyboard(desktop.Traffic().toplevel(title))


def Reader(story, *arguments, bound=60):
    return story.desktop.Reader(*arguments, bound=bound)


def Locate(story, name, ppi=None):
    """The client area's corner on the screen, found by its button; kept as story.corner."""
    ppi = ppi or story.ppi
    story.corner = story.Wait(f"the window on the screen, its button at {ppi} pixels per inch",
                              lambda: story.desktop.Locate(name, ppi), 60)
    return story.corner


# The rows at 1x, in the story's order.

def StartWithKeyboard(story):
    story.Launch()
    story.vue = story.window
    story.Wait("Vue to have the keyboard", lambda: HasKeyboard(story, "Vue"))
    print(f"   Vue: {story.window} on {story.desktop.Surface(story.window)}, has the keyboard")


def ShellListsVue(story):
    def focused():
        return [l for l in story.desktop.ShellWindows() if l.startswith("Vue|") and l.endswith("|focus|wayland")]
    lines = story.Wait("GNOME Shell to list a Vue of ours with the focus", focused)
    print(f"   GNOME Shell: {lines[0]}")


def WindowOnScreen(story):
    f = story.f
    x, y = Locate(story, "start")
    print(f"   client area at ({x}, {y})")
    story.Shot("start")
    if story.Decides("places") == "compositor":
        # No client may ask for a place: wherever the compositor puts the window, it is whole on the screen.
        screen, (width, height) = story.shots["start"].size, f["client"][2:]
        Check(x >= 0 and y >= 0 and x + width <= screen[0] and y + height <= screen[1],
              f"the client area {width}x{height} at ({x}, {y}) is not whole on the {screen[0]}x{screen[1]} screen")
    for point, colour, what in ((f["background"], WHITE, "the background"), (f["face"], FACE, "the button's face")):
        Check(story.At("start", point) == colour, f"{what} at {point} is {story.At('start', point)}, not {colour}")


def ReaderSeesVue(story):
    f = story.f
    left, top, right, bottom = f["button"]
    frame = f'  frame "Vue" {f["client"][2]}x{f["client"][3]}+'
    button = f'    push button "Danses" {right - left}x{bottom - top}+'

    def seen():
        status, tree = Reader(story, "show", "danse", bound=5)
        lines = tree.splitlines()
        found = status == 0 and any(l.startswith(frame) and "showing" in l for l in lines) \
            and any(l.startswith(button) and "actions=click" in l for l in lines)
        return tree if found else None
    tree = story.Wait("the frame Vue with its button Danses on the reader's view", seen, 60)
    for line in tree.splitlines():
        print(f"   {line}")


def ReaderHearsKeys(story):
    desktop = story.desktop
    out = story.out / "keys"
    with open(out, "w") as said, open(story.out / "keys.err", "w") as errors:
        reader = subprocess.Popen(["/usr/bin/python3", str(desktops.ATSPI_PROBE), "--timeout", "60", "keys", "3"],
                                  env=desktop.env, stdout=said, stderr=errors)
    try:
        story.Wait("a reader listening", lambda: reader.poll() is None and "listening\n" in out.read_text(), 60)
        # Keys that do nothing in danse: "a", and shift+1, "!" on the layout's US keyboard.
        desktop.Press("a", "shift+1")
        status = reader.wait(90)
    finally:
        sessions.EndProcess(reader)
    heard = out.read_text().splitlines()
    for line in heard[1:]:
        print(f"   {line}")
    Check(status == 0, f"the reader did not hear three keys: {(story.out / 'keys.err').read_text()[-300:]}")
    # XKB's keycodes (evdev's plus 8), as X's and readers' are.
    for line, what in (("keysym=0x61 keycode=38 text=a modifiers=0", "a"),
                       ("keysym=0xffe1 keycode=50 text=Shift_L modifiers=1", "Shift"),
                       ("keysym=0x21 keycode=10 text=! modifiers=1", "shift+1 as !")):
        Check(line in heard, f"the reader did not hear {what}: {line}")


def TheBox(story):
    desktop = story.desktop
    desktop.Press("Return")
    def alert():
        status, said = Reader(story, "alert", "danse")
        return said if status == 0 else None
    text = story.Wait("an alert on the reader's view", alert)
    print(f"   {text}")
    Check(text == f'alert "danse" modal=True text="{MISSING_TEXT}"', f"the reader's alert: {text}")
    story.box = desktop.FindWindow("danse")
    Check(story.box, "no toplevel titled danse")
    facts = desktop.Facts(story.box)
    Check(facts["owner"] == desktop.Traffic().toplevel("Vue"), f"the box's parent is {facts['owner']}, not Vue")
    story.Wait("the box to have the keyboard", lambda: HasKeyboard(story, "danse"))
    Check(facts["modal"] == story.Decides("marks the box modal"),
          f"the box is {'' if facts['modal'] else 'not '}marked modal for the compositor")
    if story.Decides("dims the box's owner"):
        # The shell lists an attached dialog with its parent's, or not at all: Vue has lost the focus.
        story.Wait("GNOME Shell to take the focus off Vue",
                   lambda: any(l.startswith("Vue|") and l.endswith("|-|wayland") for l in desktop.ShellWindows()))


def Dimmed(story):
    story.WaitPixel("dimmed", story.f["behind"], WHITE, equal=False, what="Vue dimmed under its box")
    print(f"   Vue's background under the box: {story.At('dimmed', story.f['behind'])}")


def ClickUnderTheBox(story):
    desktop = story.desktop
    vue = desktop.Surface(desktop.Traffic().toplevel("Vue"))
    x, y = story.f["behind"]
    desktop.Click(story.corner[0] + x, story.corner[1] + y)
    # The compositor takes input in turn: once the pointer has left Vue after the click, the
    # click is dealt with, and the keyboard where it goes.
    width, height = wayland_driver.TWaylandDesktop.SCREENS["1x"]
    desktop.Move(width - 1, height - 1)
    story.Wait("the pointer to leave Vue", WhileAlive(story, lambda: desktop.Pointer() != vue))
    goes = story.Decides("a click under the box gives the keyboard to")
    on = desktop.Traffic().keyboard
    Check(HasKeyboard(story, goes), f"the click gave the keyboard to {on}, not to {goes}")
    print(f"   the keyboard is on {goes}")
    if goes == "danse":
        listed = desktop.ShellWindows()
        Check(any(l.startswith("Vue|") and l.endswith("|-|wayland") for l in listed), f"the click gave Vue the focus: {listed}")
    else:
        desktop.Press("alt+Tab")
        story.Wait("the box to get the keyboard back", lambda: HasKeyboard(story, "danse"))


def ReturnDismisses(story):
    story.desktop.Press("Return")
    story.Wait("Return to dismiss the box", WhileAlive(story, lambda: not story.desktop.Shown("danse")))
    status, said = Reader(story, "gone", "danse", "alert", "danse")
    Check(status == 0, f"the alert stayed for readers: {said}")
    story.Wait("Vue to have the keyboard again", lambda: HasKeyboard(story, "Vue"))


def Dance(story):
    desktop = story.desktop
    shutil.copy(story.picture, story.work / "mademoiselle.bmp")
    before = desktop.Commits("Vue")
    desktop.Press("Return")
    story.Wait("a dance: 100 frames committed", WhileAlive(story, lambda: desktop.Commits("Vue") > before + 100), 120)
    if desktop.shows:
        story.WaitPixel("stretched", story.f["stretched"], WHITE, equal=False, bound=120,
                        what="a stretched frame at its far point")
    # Nothing is handled during a dance; once it is over, readers are answered again.
    story.Wait("the reader answered after the dance", lambda: Reader(story, "show", "danse", bound=2)[0] == 0, 300)
    if desktop.shows:
        story.Shot("danced")
        Check(density_check.trail(str(story.out / "danced.png"), *story.corner, story.ppi) == 0, "the trail is gone")


def CloseMidDance(story):
    desktop = story.desktop
    before = desktop.Commits("Vue")
    desktop.Press("Return")
    story.Wait("a second dance", WhileAlive(story, lambda: desktop.Commits("Vue") > before + 100), 120)
    if desktop.shows:
        # A click on the busy window: the compositor asks a window that is clicked whether it is alive.
        x, y = story.f["behind"]
        desktop.Click(story.corner[0] + x, story.corner[1] + y)
    desktop.Press("alt+F4")
    atClose = desktop.Commits("Vue")
    ended = story.program.Ended(300)
    Check(ended, "the program did not end")
    status, printed = ended
    story.program = None
    Check(status == 0, f"exit status {status}{' (a signal: the compositor gave up on it)' if status < 0 else ''}: "
                       f"{printed[-300:]}")
    Check(desktop.Requested(r"xdg_toplevel@\d+\.close\(\)"), "it did not end on the close")
    total = desktop.Commits("Vue")
    print(f"   {before} commits before Return, {atClose} at the close, {total} in all")
    Check(total > atClose, "the dance did not go on after the close")
    # Each ping answered by the next frame at the latest, not after the dance. (The log shows a
    # pong when it is queued, not when it is sent: wayland_alive_test checks that it leaves at once.)
    pings = desktop.Pings("Vue")
    print(f"   pings (serial, at frame, frames before the pong): {pings}")
    late = [p for p in pings if p[2] is None or p[2] > 1]
    Check(not late, f"a ping was answered late: {late}")
    during = [p for p in pings if before < p[1] < total - 1]
    Check(bool(during) == story.Decides("pings during a dance"),
          f"{desktop.name} {'pinged' if during else 'did not ping'} the program during its dance")


# The rows at scale 2, through mutter's screen cast.

def MadeForTheScale(story):
    desktop = story.desktop
    shutil.copy(story.picture, story.work / "mademoiselle.bmp")
    story.Launch()
    story.Wait("the window to have the keyboard", lambda: HasKeyboard(story, "Vue"))
    story.surface = desktop.Surface(story.window)
    Check(desktop.Requested(rf"-> {story.surface}\.set_buffer_scale\(2\)"), "its buffers are not at scale 2")
    print(f"   {story.surface}, buffers at scale 2")


def ClientAtTheScale(story):
    f = story.f
    x, y = Locate(story, "start")
    width, height = f["client"][2:]
    print(f"   client at ({x}, {y}), {width}x{height}")
    story.Shot("start")
    Check(story.At("start", (width - 1, height - 1)) == WHITE, "the client area is smaller")
    Check(story.At("start", (width, height // 2)) != WHITE or story.At("start", (width - 1, height)) != WHITE,
          "the client area is larger")
    right, line, faceY = f["button"][2], f["line"], f["face"][1]
    for point, colour, what in (((right - line - 1, faceY), DARK, "the bevel's dark line"),
                                ((right - 2 * line - 1, faceY), GREY, "the bevel's grey line")):
        Check(story.At("start", point) == colour, f"{what} at {point} is {story.At('start', point)}: not {line} wide")


def DanceAtTheScale(story):
    desktop, f = story.desktop, story.f
    x, y = story.corner
    width, height = f["client"][2:]
    before = desktop.Commits("Vue")
    desktop.Press("Return")

    def breathing():
        desktop.Screenshot("frame")
        return density_check.breathe(str(story.out / "frame.png"), str(story.picture), x, y, story.ppi,
                                     width, height) == 0
    story.Wait("a frame of the picture sampled at the screen's pixels", breathing, 60)
    # The opening placement and the 400 frames, each put on screen by one commit.
    story.Wait("the dance's end: 401 commits", WhileAlive(story, lambda: desktop.Commits("Vue") >= before + 401), 300)
    story.Shot("danced")
    path = str(story.out / "danced.png")
    Check(density_check.colours(path, str(story.picture), x, y, story.ppi, width, height) == 0,
          "colours not the picture's")
    Check(density_check.trail(path, x, y, story.ppi) == 0, "the trail is gone")


def BackAtScale1(story):
    desktop = story.desktop
    desktop.Scale(1)
    Locate(story, "back", 96)
    Check(desktop.Requested(rf"-> {story.surface}\.set_buffer_scale\(1\)"), "its buffers are not at scale 1")


def Closed(story):
    story.desktop.Press("alt+F4")
    ended = story.program.Ended(60)
    Check(ended, "the program did not end")
    story.program = None
    Check(ended[0] == 0, f"exit status {ended[0]}: {ended[1][-300:]}")


ONCE = frozenset(("1x",))
SCALED = frozenset(DENSITIES)

# (what a row shows, the row, the desktops it runs on, the densities it runs at)
STORY = [
    ("the start in a folder without the picture: Vue has the keyboard", StartWithKeyboard, ALL, ONCE),
    ("GNOME Shell lists Vue, focused", ShellListsVue, GNOME, ONCE),
    ("the window on the screen: white, the button's face", WindowOnScreen, SHOWN, ONCE),
    ("the reader's view: the frame Vue, its button Danses", ReaderSeesVue, ALL, ONCE),
    ("a reader hears the keys, with their keysyms and keycodes", ReaderHearsKeys, ALL, ONCE),
    ("Return with no picture: the error box, parented, with the keyboard", TheBox, ALL, ONCE),
    ("the box attached to Vue: the shell dims it", Dimmed, GNOME, ONCE),
    ("a click on Vue under the box", ClickUnderTheBox, SHOWN, ONCE),
    ("Return dismisses the box, and Vue has the keyboard again", ReturnDismisses, ALL, ONCE),
    ("Return with the picture: a dance, its trail, the reader answered after", Dance, ALL, ONCE),
    ("clicked, then closed mid-dance: the pings answered, ended after the dance", CloseMidDance, ALL, ONCE),
    ("the window made for the output's scale", MadeForTheScale, MUTTER, SCALED),
    ("on the screen: the client area and the button at the scale's figures", ClientAtTheScale, MUTTER, SCALED),
    ("a dance at the screen's pixels: its frames, colours and trail", DanceAtTheScale, MUTTER, SCALED),
    ("the output back at scale 1: the window follows", BackAtScale1, MUTTER, SCALED),
    ("alt+F4: ended", Closed, MUTTER, SCALED),
]

if __name__ == "__main__":
    sys.exit("run by desktop_check.py")
