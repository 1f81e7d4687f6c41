"""The driver for danse natively on a Wayland compositor (SDL_VIDEODRIVER=wayland): headless
mutter, GNOME Shell headless, KWin's in a window on an Xvfb screen. No other client may read a
window there, so the program's own protocol traffic (WAYLAND_DEBUG, read by wayland_log.py)
tells its toplevels, keyboard, pointer, parents and frames; GNOME Shell tells its window list;
the screen comes from the shell's screenshots, mutter's screen cast or KWin's Xvfb screen, and
a person's keys and clicks from the compositor's remote-desktop service or XTest on that screen.

   desktop = Start("kwin_wayland", out, tools, "1x")
   program = desktop.Launch(folder)
   vue = desktop.FindWindow("Vue")        # "xdg_toplevel@N"
   desktop.HasKeyboard(vue), desktop.Traffic().pings ...

Wayland tells no client where its window is: Locate finds the client area on a screenshot by
its button, at the figures of a density."""
import contextlib
import io
import os
import re
import subprocess
from pathlib import Path

import density_check
import desktop as desktops
import session as sessions
import wayland_log

GNOME_SHELL = desktops.GNOME_SHELL
MUTTER_SCREEN = sessions.E2E / "mutter_screen.py"

WAYLAND = ("mutter_wayland", "gnome_wayland", "kwin_wayland")


class TTraffic(wayland_log.Traffic):
    """The program's traffic, read on as its log grows: each Read takes the lines written since."""

    def __init__(self, path):
        self.path = Path(path)
        self.offset = 0
        self.rest = b""
        super().__init__(os.devnull)

    def Read(self):
        if self.path.exists():
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                data = self.rest + log.read()
                self.offset = log.tell()
            *lines, self.rest = data.split(b"\n")
            for line in lines:
                found = wayland_log.LINE.match(line.decode(errors="replace"))
                if found:
                    self.take(bool(found.group(1)), f"{found.group(2)}@{found.group(3)}", found.group(4),
                              found.group(5))
        return self

    def Requests(self, pattern):
        """Whether the program sent a request matching pattern (a regular expression of the log's line)."""
        return re.search(pattern, self.path.read_text(errors="replace"), re.M) is not None


class TWaylandProgram(desktops.TProgram):
    """The program with its protocol traffic in its log: what it printed is the rest."""

    def Printed(self):
        return "\n".join(l for l in super().Printed().splitlines() if not l.startswith("["))


class TWaylandDesktop(desktops.TXwaylandDesktop):
    """A window is its xdg_toplevel as the traffic names it; the compositors' own facts (which
    surface has the keyboard, whether a dialog was given a parent or marked modal) come from
    what the program was told and asked."""

    # The screen's pixels at each density: at scale 2 mutter's monitor is 1360 x 882 logical
    # pixels, room for the window and its frame.
    SCREENS = {"1x": (1280, 1024), "scale2": (2720, 1764)}
    SCALES = {"1x": 1, "scale2": 2}

    def __init__(self, desktop, out, tools, density="1x"):
        self.name = desktop
        self.managed = True
        self.out = Path(out)
        self.tools = tools
        self.launched = 0
        self.input = None
        self.program = None
        self.traffic = None
        self.log = {"mutter_wayland": "mutter.log", "gnome_wayland": "gnome-shell.log",
                    "kwin_wayland": "kwin_wayland.log"}[desktop]
        width, height = self.SCREENS[density]
        scale = self.SCALES[density]
        kwin = desktop == "kwin_wayland"
        self.session = sessions.TSession(out, f"{width}x{height}x24" if kwin else None)
        try:
            if desktop == "mutter_wayland":
                self.session.StartMutterWayland(width, height)
            elif desktop == "gnome_wayland":
                self.session.StartGnomeWayland(width, height)
            else:
                self.session.StartKwinWayland(width, height)
            # Natively on Wayland: no X display to fall back on.
            self.programEnv = {k: v for k, v in self.session.env.items() if k not in ("DISPLAY", "XAUTHORITY")}
            # Under the sanitizers: Mesa's EGL, libdecor and SDL's Wayland driver keep allocations
            # to the end; the X11 rows check our own code for leaks.
            asan = self.programEnv.get("ASAN_OPTIONS")
            self.programEnv.update(SDL_VIDEODRIVER="wayland", WAYLAND_DEBUG="1",
                                   ASAN_OPTIONS=f"{asan}:detect_leaks=0" if asan else "detect_leaks=0")
            # mutter headless shows its screen only through a screen cast, which needs PipeWire:
            # the denser rows read it; at 1x there is no screen to see.
            self.screencast = desktop == "mutter_wayland" and scale != 1
            if self.screencast:
                self.session.StartPipeWire()
                self.Scale(scale)
            if not kwin:
                self._StartInput(width // scale, height // scale)
            if desktop == "gnome_wayland":
                self._LeaveOverview()
        except BaseException:
            self.close()
            raise

    @property
    def shows(self):
        """Whether the driver can see the screen."""
        return self.name != "mutter_wayland" or self.screencast

    Program = TWaylandProgram

    def Launch(self, folder, env=None):
        self.program = super().Launch(folder, env)
        self.traffic = TTraffic(self.program.log)
        return self.program

    def Traffic(self):
        """The program's traffic so far."""
        return self.traffic.Read()

    def FindWindow(self, title, bound=20):
        try:
            return sessions.WaitFor(f"a toplevel titled {title}", lambda: self.Traffic().toplevel(title), bound)
        except sessions.TimedOut:
            return None

    def Shown(self, title):
        return self.Traffic().toplevel(title) is not None

    def Surface(self, window):
        return self.Traffic().toplevel_surface.get(window)

    def HasKeyboard(self, window):
        traffic = self.Traffic()
        return traffic.keyboard is not None and traffic.keyboard == traffic.toplevel_surface.get(window)

    def Active(self):
        traffic = self.Traffic()
        live = [t for t, surface in traffic.toplevel_surface.items() if surface and surface == traffic.keyboard]
        return live[-1] if live else None

    def Pointer(self):
        """The surface the pointer is on, as the program was told."""
        return self.Traffic().pointer

    def Commits(self, title):
        """How many times the surface last titled title was committed: one a frame."""
        traffic = self.Traffic()
        return traffic.commits.get(traffic.surface_titled.get(title), 0)

    def Pings(self, title):
        """Each ping the compositor sent: (serial, commits of title's surface when it came, how
        many more before the pong, or None for never)."""
        traffic = self.Traffic()
        frame = traffic.surface_titled.get(title)
        return [(serial, at.get(frame, 0), None if pong is None else pong.get(frame, 0) - at.get(frame, 0))
                for serial, at, pong in traffic.pings]

    def Requested(self, pattern):
        return self.Traffic().Requests(pattern)

    def Facts(self, window):
        traffic = self.Traffic()
        return {"owner": traffic.parent.get(window), "dialog": None,
                "modal": traffic.toplevel_surface.get(window) in traffic.modal,
                "icon": None, "fixedSize": None, "offers": None,
                "pinged": None}

    def Titles(self, window):
        return {"xdg_toplevel": self.Traffic().title.get(window)}

    def ShellWindows(self):
        """GNOME Shell's window list: lines TITLE|WIDTHxHEIGHT|focus or -|x11 or wayland."""
        return self.session.Output([str(GNOME_SHELL), "windows"], 300).splitlines()

    def Scale(self, scale):
        """The monitor given a scale, as the desktop's display settings do."""
        done = self.session.Run(["/usr/bin/python3", str(MUTTER_SCREEN), "scale", str(scale)], 120)
        if done.returncode != 0:
            raise RuntimeError(f"the monitor did not take scale {scale}: {done.stderr.strip()}")

    def _Shoot(self, path):
        if self.screencast:
            try:
                return self.session.Run(["/usr/bin/python3", str(MUTTER_SCREEN), "shot", str(path)], 120) \
                    .returncode == 0
            except subprocess.TimeoutExpired:
                return False
        if not self.shows:
            return False
        return super()._Shoot(path)

    def Screenshot(self, name):
        return super().Screenshot(name) if self.shows else None

    def Locate(self, name, ppi):
        """The client area's corner on a screenshot taken as name, found by its button at the
        figures of ppi; None when it is not there."""
        if self.Screenshot(name) is None:
            return None
        said = io.StringIO()
        with contextlib.redirect_stdout(said), contextlib.redirect_stderr(io.StringIO()):
            found = density_check.client(str(self.out / f"{name}.png"), ppi)
        return tuple(int(v) for v in said.getvalue().split()) if found == 0 else None

    def ClientGeometry(self, window):
        return None

    def FrameGeometry(self, window):
        return None

    def Move(self, x, y):
        """The pointer moved there, as a person's mouse."""
        if self.input:
            self._Say("move", str(x), str(y))
        else:
            self._Person("mousemove", str(x), str(y))

    def Close(self, window):
        # The compositor's close, as its window menu's or a person's alt+F4.
        self.Press("alt+F4")

    def Destroy(self, window):
        raise NotImplementedError("no client may destroy another's window on Wayland")

    def SendKey(self, window, key):
        raise NotImplementedError("no client may send keys to another's window on Wayland")


def Start(desktop, out, tools, density="1x"):
    return TWaylandDesktop(desktop, out, tools, density)
