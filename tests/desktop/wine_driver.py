"""The Wine driver of the Desktop interface: danse.exe on an Xvfb screen of its own with no window
manager (Wine frames and places its windows itself), in a Wine prefix of its own. Windows tells
the windows' rectangles, which is active and which control has the focus (win32-probe.exe); the
X server takes a person's clicks and keys (XTest) and gives the screenshots.

   desktop = TWineDesktop(out, {"danse": EXE, "win32-probe": PROBE}, "1280x1024x24")
   desktop.SetLogPixels(192)           # read by each program as it starts
   program = desktop.Launch(folder)
   window = desktop.FindWindow("Vue")
   desktop.WaitKeys(window)            # Vue active, its button focused, X's focus on it
   ...
   desktop.close()

A window is its X window's id; what Windows says of it is asked by its title."""
import subprocess
from pathlib import Path

import desktop as desktops
import session as sessions

# What a key pressed now reaches, as the probe names the default control of each.
BOX = "danse"


class TWineDesktop(desktops.TX11Desktop):
    """Wine on an Xvfb screen: TX11Desktop's screen, input and X properties, Windows' own word on
    geometry, activation and focus."""

    def __init__(self, out, tools, screen="1280x1024x24"):
        self.name = "wine"
        self.managed = False
        self.out = Path(out)
        self.tools = tools
        self.launched = 0
        self.log = "wine.log"
        self.titles = {}  # X window id -> its Windows title, for the probe
        self.boxes = {BOX}  # the titles the probe asks of as message boxes
        self.server = None
        # Its display first: Wine's desktop process binds to the display it meets first.
        self.session = sessions.TSession(out, screen)
        try:
            self._StartPrefix()
        except BaseException:
            self.close()
            raise

    def _StartPrefix(self):
        prefix = self.session.folder / "w"
        self.session.env.update(
            WINEPREFIX=str(prefix), WINEARCH="win64",
            # Silence, and no debugger dialog: a crash must end the program with a failing status.
            WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d")
        prefix.mkdir()
        # A persistent server, started before wineboot: each program then starts in milliseconds.
        with open(self.out / self.log, "ab") as log:
            self.server = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env, stdout=log,
                                           stderr=subprocess.STDOUT)
        status, said = self._Wine(["wineboot", "--init"], 600)
        if status != 0:
            raise RuntimeError(f"wineboot failed ({status}): {said[-500:]}")
        # Wine does not look in the fonts-wine package by itself; without these, "MS Sans Serif"
        # falls back to another face.
        fonts = prefix / "drive_c" / "windows" / "Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        for font in Path("/usr/share/wine/fonts").glob("*"):
            link = fonts / font.name
            if not link.exists():
                link.symlink_to(font)
        # No manager: Wine draws the frames, and places windows without waiting for one.
        for value in ("Decorated", "Managed"):
            self._Registry(r"HKCU\Software\Wine\X11 Driver", value, "REG_SZ", "N")

    def _Registry(self, key, value, kind, data):
        status, said = self._Wine(["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", str(data), "/f"], 120)
        if status != 0:
            raise RuntimeError(f"reg add {key} {value} ({status}): {said[-300:]}")

    def _Wine(self, command, bound, cwd=None):
        """A Wine tool run to its end: (its status, or None past bound; what it printed). Into a
        file, not a pipe: the prefix's services a first start leaves running hold a pipe open."""
        said = self.out / "wine-tool.out"
        with open(said, "wb") as output:
            process = subprocess.Popen(command, env=self.env, stdout=output, stderr=subprocess.STDOUT, cwd=cwd)
        try:
            status = process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            sessions.EndProcess(process, 10)
            status = None
        return status, said.read_text(errors="replace")

    def SetLogPixels(self, ppi):
        """The prefix's density, as Windows' display settings set it; each program reads it as it starts."""
        self._Registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", ppi)

    def Command(self):
        return ["wine", self.tools["danse"]]

    # What Windows says.

    def Probe(self, *arguments):
        """win32-probe's "key value" lines, the CR of its text mode taken off; None when it
        knows no such visible window."""
        status, said = self._Wine(["wine", self.tools["win32-probe"], *arguments], 60)
        return [line.rstrip("\r") for line in said.splitlines()] if status == 0 else None

    def Said(self, window):
        """What Windows says of the window or box: its probe lines, or None."""
        title = self.titles.get(window)
        if title is None:
            return None
        return self.Probe("box" if title in self.boxes else "window", title)

    @staticmethod
    def Field(lines, key):
        """The value after key on the first line that starts with it; None when none does."""
        for line in lines or ():
            if line.startswith(key + " "):
                return line[len(key) + 1:]
        return None

    def FindWindow(self, title, bound=20):
        window = super().FindWindow(title, bound)
        if window:
            # The probe asks by title: a title names the newest window that has it.
            self.titles = {w: t for w, t in self.titles.items() if t != title}
            self.titles[window] = title
        return window

    def Box(self, title):
        """A message box known by Windows' title alone, for what Windows says of it (a copy of the
        program under another name titles its box with that name, which X's search would take for
        a pattern)."""
        self.boxes.add(title)
        self.titles[f"box {title}"] = title
        return f"box {title}"

    def _Rectangle(self, window, key):
        value = self.Field(self.Said(window), key)
        return tuple(int(v) for v in value.split()) if value else None

    def ClientGeometry(self, window):
        return self._Rectangle(window, "client")

    def FrameGeometry(self, window):
        return self._Rectangle(window, "outer")

    def XGeometry(self, window):
        """The X window that shows it, as the X server has it: (x, y, width, height)."""
        return super().ClientGeometry(window)

    def Children(self, window):
        """The window's child controls as the probe writes them: "Class x y w h "text" style=… focus=…"."""
        return [line[len("child "):] for line in self.Said(window) or () if line.startswith("child ")]

    def IconProperty(self, window):
        """_NET_WM_ICON as xprop prints it in decimal: what Wine hands the X server."""
        return self._Output(["xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON"], 30)

    def XFocus(self):
        found = self._Output(["xdotool", "getwindowfocus"], 10).strip()
        return f"0x{int(found):x}" if found.isdigit() else None

    def TakesKeys(self, window):
        """Whether a key pressed now reaches the window's default control, as Windows and the X
        server both say: (yes or no, what they said). For Vue: active, its button focused, X's
        focus on its X window. For the box: active with OK focused (Wine may leave X's focus on
        the owner; keys then still go to the active window)."""
        said = self.Said(window)
        if said is None:
            return False, f"Windows knows no visible {self.titles.get(window)}"
        focus = self.XFocus()
        state = [f"X focus {focus}", *said]
        if self.titles[window] in self.boxes:
            ready = "active yes" in said and 'focus "OK"' in said
        else:
            ready = "active yes" in said and any(l.startswith("child Button ") and l.endswith(" focus=yes")
                                                 for l in said) \
                and self.Field(said, "x11-window") == focus
        if not ready:
            state += [f"keys go to: {line}" for line in self.Probe("keyboard") or ()]
        return ready, "\n".join(state)

    def WaitKeys(self, window, bound=60):
        """Waits until a key pressed now reaches the window's default control; its facts then."""
        last = [""]
        def ready():
            ok, last[0] = self.TakesKeys(window)
            return ok
        sessions.WaitFor(f"{self.titles.get(window)} to take the keys", ready, bound, lambda: last[0])
        return last[0]

    def Active(self):
        """The window Windows has active, as an X window id: the one the probe finds active."""
        for window, title in self.titles.items():
            if "active yes" in (self.Said(window) or ()):
                return window
        return None

    def Facts(self, window):
        """A box's facts as Windows tells them: its owner (as an X window id), modal (its owner
        disabled), its icon; a message box is a dialog. What a window manager would be told
        (fixed size, the actions offered, pings) has no meaning without one: None."""
        said = self.Said(window) or []
        owner = (self.Field(said, "owner") or '""').strip('"')
        return {
            "owner": next((w for w, title in self.titles.items() if title == owner), None) if owner else None,
            "dialog": self.titles.get(window) == BOX,
            "modal": "owner-enabled no" in said,
            "icon": "icon yes" in said,
            "fixedSize": None,
            "offers": None,
            "pinged": None,
        }

    def Answers(self, window):
        """Whether its thread handles a sent message within a second (not mid-dance)."""
        return self.Probe("answers", self.titles[window]) is not None

    def Close(self, window):
        """Alt+F4, as a person closes the active window (wait for it to take the keys first)."""
        self.Press("alt+F4")

    def Reader(self, *arguments, bound=60, env=None):
        return 1, "no reader under Wine"

    def DesktopSaid(self):
        return ""

    def close(self):
        if self.server:
            # Ends every program of this prefix, then its server.
            self._Wine(["wineserver", "-k"], 60)
            sessions.EndProcess(self.server)
            self.server = None
        self.session.close()
