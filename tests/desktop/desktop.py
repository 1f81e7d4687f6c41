"""The desktops the end-to-end story runs on, behind one interface, as engines.py has the
browsers: a session started, the program launched in it, its windows found by title with their
client and frame geometry, screenshots and their pixels, a person's clicks and keys, the error
box's facts, the reader's view, a close as the desktop asks for one, and the program's end.

   desktop = Start("openbox", out, screen="1024x768x24")
   program = desktop.Launch(folder)
   window = desktop.FindWindow("Vue")
   ...
   status, printed = program.Ended(300)
   desktop.close()

TDesktop says what every driver gives; TX11Desktop is the driver for an X server with no window
manager or with one of session.DESKTOP_COMMANDS, TXwaylandDesktop for the program as an X client
of GNOME Shell's or KWin's Wayland compositor. A driver for a native Wayland compositor or Wine
implements the same methods; where it cannot tell a fact (an X property, say) it answers None,
and a row that needs the fact says on which desktops it runs."""
import select
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from PIL import Image

import session as sessions

E2E = sessions.E2E
ATSPI_PROBE = E2E / "atspi_probe.py"
GNOME_SHELL = E2E / "gnome_shell.py"
OPENBOX_THEME = sessions.HERE / "openbox_theme.xml"
OPENBOX_RC = Path("/etc/xdg/openbox/rc.xml")
OPENBOX_NAMESPACE = "http://openbox.org/3.4/rc"


class TProgram:
    """The program started in a session: its pid, and what it printed into its log."""

    def __init__(self, process, log):
        self.process = process
        self.log = log

    @property
    def pid(self):
        return self.process.pid

    def Running(self):
        return self.process.poll() is None

    def Printed(self):
        return self.log.read_text(errors="replace") if self.log.exists() else ""

    def Ended(self, bound):
        """Waits up to bound seconds for the program's end: (its exit status, what it printed),
        or None when it still runs."""
        try:
            status = self.process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            return None
        return status, self.Printed()

    def Kill(self):
        sessions.EndProcess(self.process, 10)


class TDesktop:
    """What every driver gives the story. Places and sizes are in screen pixels; a window is
    whatever handle the driver hands out, printable."""

    name = "?"
    # Whether a window manager places, frames and activates the windows.
    managed = False

    def Launch(self, folder, env=None):
        """The program started in folder, in the session, with env added to the session's (a
        name given None is taken away)."""
        raise NotImplementedError

    def FindWindow(self, title, bound=20):
        """The program's visible window titled title, waited for; None when none came."""
        raise NotImplementedError

    def Shown(self, title):
        """Whether a window titled title is visible now."""
        raise NotImplementedError

    def ClientGeometry(self, window):
        """The client area: (x, y, width, height)."""
        raise NotImplementedError

    def FrameGeometry(self, window):
        """The frame as the desktop reports it, (x, y, width, height); None before it frames it."""
        raise NotImplementedError

    def Screenshot(self, name):
        """The whole screen as the desktop composes it: a PIL image, kept as name.png."""
        raise NotImplementedError

    def Click(self, x, y):
        """A person's click of the first button at (x, y)."""
        raise NotImplementedError

    def Press(self, *keys):
        """A person's key presses, each a key or a chord as xdotool names them (Return, alt+F4)."""
        raise NotImplementedError

    def SendKey(self, window, key):
        """A synthetic key sent to the window, as scripts and some input tools send them."""
        raise NotImplementedError

    def Active(self):
        """The window that has the keyboard: the active one, or with no manager the focused one."""
        raise NotImplementedError

    def Windows(self):
        """The top-level windows the desktop lists now, as a set."""
        raise NotImplementedError

    def Titles(self, window):
        """Every title the window shows, by the name the desktop gives it."""
        raise NotImplementedError

    def Facts(self, window):
        """What the desktop is told of a window: a dict of owner, dialog, modal, icon,
        fixedSize, offers (the actions the desktop offers on it), pinged; None where unknown."""
        raise NotImplementedError

    def Close(self, window):
        """The window closed as the desktop's close button closes it."""
        raise NotImplementedError

    def Destroy(self, window):
        """The window destroyed by another client."""
        raise NotImplementedError

    def DesktopSaid(self):
        """What the desktop's own programs printed, for lines a row refuses."""
        raise NotImplementedError

    def Reader(self, *arguments, bound=60, env=None):
        """A screen reader's view (atspi_probe.py): (its exit status, what it printed); env over
        the program's session, as Launch takes it, for a reader on another bus."""
        raise NotImplementedError

    def close(self):
        raise NotImplementedError


def ThemeOpenbox(config):
    """openbox's settings in the session's config folder: the machine's, their theme replaced by
    OPENBOX_THEME's, so that the README's pictures look the same whatever the machine's theme and
    fonts, and openbox still behaves as the machine's settings say."""
    ElementTree.register_namespace("", OPENBOX_NAMESPACE)
    theme = ElementTree.parse(OPENBOX_THEME).getroot().find(f"{{{OPENBOX_NAMESPACE}}}theme")
    settings = ElementTree.parse(OPENBOX_RC).getroot() if OPENBOX_RC.exists() else \
        ElementTree.Element(f"{{{OPENBOX_NAMESPACE}}}openbox_config")
    for old in settings.findall(f"{{{OPENBOX_NAMESPACE}}}theme"):
        settings.remove(old)
    settings.append(theme)
    (config / "openbox").mkdir(parents=True, exist_ok=True)
    ElementTree.ElementTree(settings).write(config / "openbox" / "rc.xml", encoding="UTF-8", xml_declaration=True)


def Pixel(image, x, y):
    """The colour at (x, y) as RRGGBB; "outside" off the image."""
    if not (0 <= x < image.width and 0 <= y < image.height):
        return "outside"
    r, g, b = image.getpixel((x, y))[:3]
    return f"{r:02X}{g:02X}{b:02X}"


class TX11Desktop(TDesktop):
    """An Xvfb screen, with no window manager or one of session.DESKTOP_COMMANDS; windows read
    through X, input through XTest (xdotool), the close asked of the manager as a taskbar asks
    (wm-message) or, with none, of the window as a close box does (close-window)."""

    def __init__(self, desktop, out, tools, screen="1024x768x24"):
        self.name = desktop
        self.managed = desktop != "nowm"
        self.out = Path(out)
        self.tools = tools  # the built helpers: close-window, wm-message, held-key
        self.launched = 0
        self.log = f"{desktop}.log"
        self.session = sessions.TSession(out, screen)
        try:
            if desktop == "openbox":
                ThemeOpenbox(Path(self.session.env["XDG_CONFIG_HOME"]))
            self.session.StartDesktop(desktop)
        except BaseException:
            self.session.close()
            raise

    # The program's X display and what reads its windows; the screen a person's keyboard,
    # mouse and eyes are on (the same display, but for a nested compositor).
    @property
    def env(self):
        return self.session.env

    @property
    def screenEnv(self):
        return self.session.env

    def _Run(self, command, bound=60, env=None, **options):
        return subprocess.run(command, env=env or self.env, timeout=bound, capture_output=True, text=True, **options)

    def _Output(self, command, bound=30):
        try:
            done = self._Run(command, bound)
        except subprocess.TimeoutExpired:
            return ""
        return done.stdout if done.returncode == 0 else ""

    def _Person(self, *arguments):
        """xdotool's XTest input on the screen."""
        self._Run(["xdotool", *arguments], env=self.screenEnv, check=True)

    # What a launch gives: the process and what it printed.
    Program = TProgram

    def Command(self):
        """The command that starts the program."""
        return [self.tools["danse"]]

    def Launch(self, folder, env=None):
        self.launched += 1
        log = self.out / f"danse-{self.launched}.log"
        with open(log, "wb") as output:
            process = subprocess.Popen(self.Command(), cwd=folder, env=sessions.Environment(self.env, env),
                                       stdout=output, stderr=subprocess.STDOUT)
        return self.Program(process, log)

    def _Search(self, title):
        found = self._Output(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], 10).split()
        return f"0x{int(found[0]):x}" if found else None

    def FindWindow(self, title, bound=20):
        try:
            return sessions.WaitFor(f"a window titled {title}", lambda: self._Search(title), bound)
        except sessions.TimedOut:
            return None

    def Shown(self, title):
        return self._Search(title) is not None

    def Property(self, window, name):
        """A property's value as xprop prints it after its = or #; "" when it or the window is not there."""
        line = self._Output(["xprop", "-id", str(window), name], 10).strip()
        for mark in (" = ", " # "):
            if mark in line:
                return line.split(mark, 1)[1]
        return ""

    def ClientGeometry(self, window):
        fields = {}
        for line in self._Output(["xwininfo", "-id", str(window)], 10).splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        try:
            return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                    int(fields["Width"]), int(fields["Height"]))
        except (KeyError, ValueError):
            return None

    def FrameExtents(self, window):
        """The manager's frame around the client: (left, right, top, bottom); None before it frames it."""
        value = self.Property(window, "_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in value.split(",")) if value else None

    def FrameGeometry(self, window):
        extents, client = self.FrameExtents(window), self.ClientGeometry(window)
        if not extents or not client:
            return None
        left, right, top, bottom = extents
        x, y, width, height = client
        return (x - left, y - top, width + left + right, height + top + bottom)

    def Screenshot(self, name):
        path = self.out / f"{name}.png"
        # Bounded: an X server can leave a new client unanswered, and a wait asks again.
        if not self._Shoot(path):
            return None
        with Image.open(path) as image:
            return image.convert("RGB")

    def _Shoot(self, path):
        try:
            return self._Run(["import", "-window", "root", str(path)], 30, env=self.screenEnv).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def Click(self, x, y):
        self._Person("mousemove", str(x), str(y), "click", "1")

    def Press(self, *keys):
        self._Person("key", *keys)

    def KeyUp(self, key):
        """The key let go on the program's display, where a synthetic press left it down."""
        self._Run(["xdotool", "keyup", key], check=True)

    def SendKey(self, window, key):
        # xdotool says it cannot send to a window of another client; it sends nonetheless.
        self._Run(["xdotool", "key", "--window", str(window), key])

    def HeldKey(self, key, window):
        """What the server does with a key a synthetic press left down: "up" or "repeated"; None
        when neither came."""
        done = self._Run([self.tools["held-key"], key, str(window)], 90)
        return done.stdout.strip() if done.returncode == 0 else None

    def Active(self):
        if not self.managed:
            found = self._Output(["xdotool", "getwindowfocus"], 10).strip()
            return f"0x{int(found):x}" if found.isdigit() else None
        value = self._Output(["xprop", "-root", "_NET_ACTIVE_WINDOW"], 10)
        ids = value.rpartition("# ")[2].split(",")[0].strip()
        return f"0x{int(ids, 16):x}" if ids.startswith("0x") else None

    def Windows(self):
        value = self._Output(["xprop", "-root", "_NET_CLIENT_LIST"], 10).rpartition("# ")[2]
        return {f"0x{int(v.strip(), 16):x}" for v in value.split(",") if v.strip().startswith("0x")}

    def Titles(self, window):
        return {name: self.Property(window, name) for name in ("_NET_WM_VISIBLE_NAME", "_NET_WM_NAME", "WM_NAME")}

    def Facts(self, window):
        hints = self._Output(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], 10)
        client = self.ClientGeometry(window)
        fixed = bool(client) and f"minimum size: {client[2]} by {client[3]}" in hints \
            and f"maximum size: {client[2]} by {client[3]}" in hints
        icon = self._Output(["xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON"], 10)[:100]
        icon_fields = icon.partition(" = ")[2].split(",")[:2]
        owner = self.Property(window, "WM_TRANSIENT_FOR").rpartition("# ")[2] or \
            self.Property(window, "WM_TRANSIENT_FOR")
        actions = self.Property(window, "_NET_WM_ALLOWED_ACTIONS")
        return {
            "owner": f"0x{int(owner, 16):x}" if owner.startswith("0x") else None,
            "dialog": "_NET_WM_WINDOW_TYPE_DIALOG" in self.Property(window, "_NET_WM_WINDOW_TYPE"),
            "modal": "_NET_WM_STATE_MODAL" in self.Property(window, "_NET_WM_STATE"),
            "icon": len(icon_fields) == 2 and all(f.strip().isdigit() and int(f) > 0 for f in icon_fields),
            "fixedSize": fixed,
            "offers": {a.strip().removeprefix("_NET_WM_ACTION_") for a in actions.split(",") if a.strip()}
            if self.managed else None,
            "pinged": "_NET_WM_PING" in self._Output(["xprop", "-id", str(window), "WM_PROTOCOLS"], 10),
        }

    def Close(self, window):
        if self.managed:
            self._Run([self.tools["wm-message"], "close", str(window)], check=True)
        else:
            self._Run([self.tools["close-window"], str(window)], check=True)

    def KeepAbove(self, window):
        """Asks the manager to keep the window above; once it shows the state, it has answered
        every request before (it answers in turn)."""
        self._Run([self.tools["wm-message"], "above", str(window)], check=True)
        return sessions.WaitFor("the manager to keep the box above",
                                lambda: "_NET_WM_STATE_ABOVE" in self.Property(window, "_NET_WM_STATE"), 20)

    def Destroy(self, window):
        self._Run(["xdotool", "windowclose", str(window)], check=True)

    def SetResources(self, text):
        """Settings in the root window's resources, as a desktop sets them (xrdb)."""
        self._Run(["xrdb", "-nocpp", "-merge"], input=text, check=True)
        return self._Output(["xrdb", "-query"], 10)

    def DesktopSaid(self):
        log = self.out / self.log
        return log.read_text(errors="replace") if self.managed and log.exists() else ""

    def Reader(self, *arguments, bound=60, env=None):
        try:
            done = self._Run(["/usr/bin/python3", str(ATSPI_PROBE), "--timeout", f"{bound:g}", *arguments],
                             bound + 30, sessions.Environment(self.env, env))
        except subprocess.TimeoutExpired:
            return 1, f"the reader did not answer within {bound + 30:g} s"
        return done.returncode, (done.stdout + done.stderr).strip()

    def close(self):
        self.session.close()


class TXwaylandDesktop(TX11Desktop):
    """The program as an X client of a Wayland compositor's Xwayland: KWin's, nested in a window
    on an Xvfb screen (input and screenshots through that screen), or GNOME Shell's, headless
    (input through its remote-desktop service, screenshots from the shell). Windows are read
    through the Xwayland display, as on any X server."""

    SIZE = (1024, 768)

    def __init__(self, desktop, out, tools, screen=None):
        self.name = desktop
        self.managed = True
        self.out = Path(out)
        self.tools = tools
        self.launched = 0
        self.input = None
        gnome = desktop == "gnome_xwayland"
        self.log = "gnome-shell.log" if gnome else "kwin_wayland.log"
        width, height = self.SIZE
        self.session = sessions.TSession(out, None if gnome else f"{width}x{height}x24")
        try:
            if gnome:
                display, authority = self.session.StartGnomeWayland(width, height)
            else:
                display, authority = self.session.StartKwinWayland(width, height)
            # Wayland's stays set, as in a Wayland session: X11 is the program's default.
            self.programEnv = {**self.session.env, "DISPLAY": display}
            if authority:
                self.programEnv["XAUTHORITY"] = authority
            if gnome:
                self._StartInput(width, height)
                self._LeaveOverview()
        except BaseException:
            self.close()
            raise

    @property
    def env(self):
        return self.programEnv

    def _StartInput(self, width, height):
        with open(self.out / "input.log", "ab") as log:
            self.input = subprocess.Popen(["/usr/bin/python3", str(E2E / "remote_desktop.py"), f"{width}x{height}"],
                                          env=self.session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                          stderr=log, text=True)
        self._Answer("ready", "the remote-desktop session")

    def _Answer(self, expected, what):
        # The service of a shell still starting may take long: the bound is a hang guard.
        ready, _, _ = select.select([self.input.stdout], [], [], 300)
        said = self.input.stdout.readline().strip() if ready else ""
        if said != expected:
            raise RuntimeError(f"{what} not done ({said or 'no answer'}): {self.session.LogTail('input.log')}")

    def _Say(self, *words):
        self.input.stdin.write(" ".join(words) + "\n")
        self.input.stdin.flush()
        self._Answer("ok", f"input {' '.join(words)!r}")

    def _LeaveOverview(self):
        """GNOME Shell opens in its overview; once its start is complete, Escape leaves it."""
        log = self.out / self.log
        sessions.WaitFor("GNOME Shell's start to complete", lambda: "GNOME Shell started at" in
                         log.read_text(errors="replace"), 300, lambda: self.session.LogTail(self.log))
        overview = lambda: self.session.Output([str(GNOME_SHELL), "overview"], 300).strip()
        if overview() == "true":
            self.Press("Escape")
            sessions.WaitFor("the overview to go", lambda: overview() == "false", 300, overview)

    def Click(self, x, y):
        if self.input:
            self._Say("click", str(x), str(y))
        else:
            super().Click(x, y)

    def Press(self, *keys):
        if self.input:
            for key in keys:
                self._Say("key", key)
        else:
            super().Press(*keys)

    def _Shoot(self, path):
        if not self.input:
            return super()._Shoot(path)
        try:
            return self.session.Run([str(GNOME_SHELL), "shot", str(path)], 300).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        if self.input:
            sessions.EndProcess(self.input)
            self.input = None
        self.session.close()


XWAYLAND = ("gnome_xwayland", "kwin_xwayland")
DESKTOPS = (*sessions.DESKTOPS, *XWAYLAND)


def Start(desktop, out, tools, screen="1024x768x24"):
    """A session on the named desktop (DESKTOPS)."""
    if desktop in sessions.DESKTOPS:
        return TX11Desktop(desktop, out, tools, screen)
    if desktop in XWAYLAND:
        return TXwaylandDesktop(desktop, out, tools)
    sys.exit(f"no driver for the desktop {desktop}")
