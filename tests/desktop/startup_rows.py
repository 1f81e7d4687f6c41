#!/usr/bin/python3
"""The program's start, and its end where the session fails it, as rows over session.py's
sessions and desktop.py's drivers: no display, no font, a display that never answers, no session
bus, every kind of bus an accessibility bus may or may not be on, a bus that comes late or is
stopped, descriptor limits, the display lost under the program, and a reader's whole visit with
its bus killed mid-dance. GROUPS names each group of rows; a ctest runs one group.

   startup_rows.py display_lost --out DIR --danse D --close-window C --picture P

Exit 0: every row passed; 1: a row failed (its name, why, and the program's last lines);
77: the group needs what this machine lacks (it says what)."""
import argparse
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent / "figures"))
import desktop as desktops  # noqa: E402
import session as sessions  # noqa: E402
import wayland_driver  # noqa: E402
from desktop_check import BLACK, MISSING_TEXT, WHITE, Check, Failed, RunRows  # noqa: E402
from figures import Figures  # noqa: E402
from session import WaitFor  # noqa: E402

from PIL import Image  # noqa: E402

FACE = "D4D0C8"
LAUNCHER = Path("/usr/libexec/at-spi-bus-launcher")
# The program's own bound on a display that does not answer is a few seconds: a hang guard.
REFUSAL_BOUND = 20


class Skipped(Exception):
    pass


class TStart:
    """One group's run: where its logs go, the built programs, the picture, the sessions it
    started (closed at its end) and the program as the rows leave it."""

    def __init__(self, out, tools, picture):
        self.out = Path(out)
        self.tools = tools
        self.picture = Path(picture)
        self.f = Figures(96)
        with Image.open(picture) as image:
            self.first = desktops.Pixel(image.convert("RGB"), 0, 0)
        self.program = None
        self.opened = []
        self.shared = {}

    def Folder(self, name):
        folder = self.out / name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        return folder

    def Opened(self, thing):
        self.opened.append(thing)
        return thing

    def Session(self, name, screen=None):
        return self.Opened(sessions.TSession(self.Folder(name), screen))

    def Desktop(self, name, screen="1024x768x24", kind=None):
        """An X screen with no window manager, in a folder name of its own; kind: its driver."""
        return self.Opened((kind or desktops.TX11Desktop)("nowm", self.Folder(name), self.tools, screen))

    def Shared(self, name, start):
        """What the rows of a group share (a session, its buses), started by the first that asks."""
        if name not in self.shared:
            self.shared[name] = start()
        return self.shared[name]

    def Launch(self, desktop, folder, env=None):
        self.program = desktop.Launch(folder, env)
        return self.program

    def Stop(self):
        """The program ended (asked, then made to), its status left alone."""
        if self.program:
            self.program.Kill()
        self.program = None

    def close(self):
        self.Stop()
        for thing in reversed(self.opened):
            thing.close()
        self.opened = []


def Work(story, name, picture=False):
    """A folder for the program to start in, with or without the picture."""
    folder = story.Folder(f"{name}-work")
    if picture:
        shutil.copy(story.picture, folder / "mademoiselle.bmp")
    return folder


def ScreenPixel(desktop, name, x, y):
    image = desktop.Screenshot(name)
    return desktops.Pixel(image, x, y) if image else None


def Corner(desktop, window):
    client = desktop.ClientGeometry(window)
    Check(client, f"no client geometry for {window}")
    return client[:2]


def ClickButton(story, desktop, corner):
    """A click on Danses where the screen shows it, as a person clicks what they see."""
    x, y = story.f["button"][:2]
    WaitFor("the button drawn", lambda: ScreenPixel(desktop, "drawn", corner[0] + x, corner[1] + y) == BLACK, 60,
            lambda: ScreenPixel(desktop, "drawn", corner[0] + x, corner[1] + y))
    x, y = story.f["click"]
    desktop.Click(corner[0] + x, corner[1] + y)


def OneLine(status, printed, pattern, what):
    """The program ended with status 1 (no signal), having printed one line that matches pattern."""
    lines = printed.splitlines()
    for line in lines:
        print(f"   {line}")
    Check(status == 1, f"exit status {status}: {printed.strip()[:300]}")
    Check(len(lines) == 1, f"not one line: {lines[:5]}")
    Check(re.search(pattern, lines[0]), f"the line does not say {what}: {lines[0]}")


def Refused(done, pattern, what):
    """As OneLine, of standard error."""
    OneLine(done.returncode, done.stderr, pattern, what)


def RunRefused(story, env, folder):
    story.program = None
    try:
        return subprocess.run([story.tools["danse"]], cwd=folder, env=env, timeout=REFUSAL_BOUND,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    except subprocess.TimeoutExpired:
        raise Failed(f"still waiting after {REFUSAL_BOUND} s") from None


# The session's environment with no display named, nor a video driver.
NO_DISPLAY = dict.fromkeys(("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"))


# No display, no font: one line, status 1.

def NoDisplay(story):
    # A session of the test's own, without a display: its runtime folder holds no Wayland socket.
    session = story.Session("no-display")
    Refused(RunRefused(story, sessions.Environment(session.env, NO_DISPLAY), session.out), r"^cannot start: no display",
            "that there is no display")


EMPTY_FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
"""


def NoFont(story):
    session = story.Session("no-font", "1024x768x24")
    fonts = session.out / "fonts.conf"
    fonts.write_text(EMPTY_FONTS)
    Refused(RunRefused(story, {**session.env, "FONTCONFIG_FILE": str(fonts)}, session.out), r"^cannot start: .*font",
            "what is missing")


# A display that takes the connection and never answers: the program gives up after its bound.

class TSilentDisplay:
    """A socket that listens as a display's would and never answers: it only listens, accepts
    and never reads, or reads what it is sent and never answers. An X display is the abstract
    socket Xlib tries first for :N (from 177 on, no file left behind); a Wayland one is a socket
    in folder."""

    def __init__(self, kind, way, folder):
        self.way = way
        self.path = None
        self.held = []
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        if kind == "x11":
            for number in range(177, 200):
                try:
                    self.socket.bind(f"\0/tmp/.X11-unix/X{number}")
                    break
                except OSError:
                    continue
            else:
                raise RuntimeError("no X display number free from 177 to 199")
            self.name = f":{number}"
        else:
            self.name = "wayland-silent"
            self.path = Path(folder) / self.name
            self.path.unlink(missing_ok=True)
            self.socket.bind(str(self.path))
        self.socket.listen(8)
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._Serve, daemon=True)
        if way != "listens":
            self.thread.start()

    def _Serve(self):
        while not self.done.is_set():
            ready, _, _ = select.select([self.socket, *self.held], [], [], 0.1)
            for s in ready:
                if s is self.socket:
                    self.held.append(self.socket.accept()[0])
                elif self.way == "reads" and not s.recv(4096):
                    self.held.remove(s)
                    s.close()

    def close(self):
        self.done.set()
        if self.thread.is_alive():
            self.thread.join()
        for s in (*self.held, self.socket):
            s.close()
        if self.path:
            self.path.unlink(missing_ok=True)


def Silent(kind, way, driver):
    def row(story):
        session = story.Shared("session", lambda: story.Session("silent"))
        runtime = session.env["XDG_RUNTIME_DIR"]
        display = TSilentDisplay(kind, way, runtime)
        try:
            named = "DISPLAY" if kind == "x11" else "WAYLAND_DISPLAY"
            env = sessions.Environment(session.env, {**NO_DISPLAY, named: display.name})
            if driver:
                env["SDL_VIDEODRIVER"] = driver
            done = RunRefused(story, env, session.out)
        finally:
            display.close()
        Refused(done, rf"^cannot start: .*{re.escape(display.name)}.* did not answer within [0-9]* s",
                "what happened")
    return row


# Started without a session bus, the program starts none.

def BusesOf(display):
    """The bus daemons and launchers started for display: they carry its DISPLAY."""
    found = set()
    for process in Path("/proc").iterdir():
        try:
            if (process / "comm").read_text().strip() not in ("dbus-daemon", "dbus-launch"):
                continue
            if f"DISPLAY={display}".encode() in (process / "environ").read_bytes().split(b"\0"):
                found.add(int(process.name))
        except (OSError, ValueError):
            continue
    return found


def RestsInItsWait(pid):
    """Whether pid blocks in its loop's endless wait: poll (7) with no timeout (-1)."""
    try:
        fields = Path(f"/proc/{pid}/syscall").read_text().split()
    except OSError:
        return False
    return len(fields) > 3 and fields[0] == "7" and fields[3].endswith("ffffffff")


READERS_ONLY = re.compile(r"lib(atk|atk-bridge|atspi|gobject|glib)-[0-9.]+\.so")


def NoSessionBus(story):
    desktop = story.Desktop("no-session-bus", "640x480x24")
    if not shutil.which("dbus-launch"):
        print("   note: no dbus-launch here, so nothing could autolaunch a bus anyway")
    # The session's own bus carries the display too, and is no business of the program's.
    before = BusesOf(desktop.session.display)
    runtime = desktop.session.folder / "bare-runtime"
    runtime.mkdir(mode=0o700)
    story.Launch(desktop, Work(story, "no-session-bus"),
                 {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": str(runtime)})
    Check(desktop.FindWindow("Vue", 60), "no window Vue")
    # At rest, it maps none of the libraries that only a reader's bus needs.
    pid = story.program.pid
    WaitFor("its loop's wait", lambda: RestsInItsWait(pid), 60,
            state=lambda: Path(f"/proc/{pid}/syscall").read_text().strip())
    mapped = sorted(set(READERS_ONLY.findall(Path(f"/proc/{pid}/maps").read_text())))
    Check(not mapped, f"with no bus, it maps lib{', lib'.join(mapped)}")
    printed = story.program.Printed()
    story.Stop()
    left = BusesOf(desktop.session.display) - before
    for pid in left:
        # Ours to end: the program started them.
        os.kill(pid, signal.SIGTERM)
    Check(not left, f"bus processes left behind: {sorted(left)}")
    Check(not printed, f"it printed: {printed[:300]}")


# Whatever the state of D-Bus and the accessibility bus, the window appears and nothing is printed.

def StartupSession(story):
    desktop = story.Desktop("a11y-startup")
    session = desktop.session
    bare, _ = session.StartBareBus("bare")
    stopped, stoppedBus = session.StartBareBus("stopped")
    stoppedBus.send_signal(signal.SIGSTOP)
    gone = f"unix:path={session.env['XDG_RUNTIME_DIR']}/gone"
    return desktop, {"bare": bare, "stopped": stopped, "gone": gone, "runtime": str(Work(story, "no-bus-runtime"))}


def StartsIn(changes, read=True):
    """changes: the program's environment over the session's, from the session's buses; read:
    whether a reader may find it there."""
    def row(story):
        desktop, buses = story.Shared("session", lambda: StartupSession(story))
        story.Launch(desktop, Work(story, "a11y-startup"), changes(buses))
        Check(desktop.FindWindow("Vue", 60), "no window Vue")
        if not read:
            status, seen = desktop.Reader("show", "danse", bound=2)
            Check(status != 0, f"on the accessibility bus: {seen[:300]}")
        printed = story.program.Printed()
        story.Stop()
        WaitFor("the window gone", lambda: not desktop.Shown("Vue"), 60)
        Check(not printed, f"it printed: {printed[:300]}")
    return row


# An accessibility bus that comes after the program, or a session bus stopped while it starts.

def LateSession(story, where):
    if not LAUNCHER.exists():
        raise Skipped(f"no {LAUNCHER} (at-spi2-core)")
    if where == "wayland":
        desktop = story.Opened(wayland_driver.Start("mutter_wayland", story.Folder("late-wayland"), story.tools))
    else:
        desktop = story.Desktop("late-x11", "800x600x24")
    bus, process = desktop.session.StartBareBus("late")
    # The program, its launcher and its reader on the bare bus, with no accessibility bus named.
    return desktop, bus, process, {"DBUS_SESSION_BUS_ADDRESS": bus, "AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}


def StartLauncher(desktop, env):
    desktop.session.StartProcess([str(LAUNCHER), "--launch-immediately"], "launcher.log", env)


def LateBus(where, stopped):
    def row(story):
        desktop, bus, process, env = LateSession(story, where)
        session = desktop.session
        if stopped:
            StartLauncher(desktop, env)
            WaitFor("the accessibility bus's name", lambda: session.A11yBusOwner(bus), 30,
                    lambda: session.LogTail("launcher.log"))
            process.send_signal(signal.SIGSTOP)
        story.Launch(desktop, Work(story, "late"), env)
        Check(desktop.FindWindow("Vue", 60), "no window Vue")
        if stopped:
            process.send_signal(signal.SIGCONT)
        else:
            StartLauncher(desktop, env)
        status, seen = desktop.Reader("show", "danse", bound=20, env=env)
        print("\n".join(f"   {line}" for line in seen.splitlines()))
        Check(status == 0, f"danse is not on the accessibility bus: {seen[-300:]}")
        Check('frame "Vue"' in seen, "no frame Vue")
        Check(re.search(r'push button "Danses".*actions=click', seen), "no button Danses with its click")
        Check(not story.program.Printed(), f"it printed: {story.program.Printed()[:300]}")
    return row


# Under a descriptor limit it runs, read or saying it is not, or ends naming the cause.

class TLimitedDesktop(desktops.TX11Desktop):
    """The program started under a descriptor limit, as ulimit -n leaves it, with no descriptor
    open but the standard three, as a desktop starts it."""

    limit = None

    def Command(self):
        return ["prlimit", f"--nofile={self.limit}", "--", *super().Command()]


REFUSED, UNREAD, READ = "refused", "runs without readers", "runs, read by readers"


def Limit(limit, outcomes):
    def row(story):
        desktop = story.Shared("desktop", lambda: story.Desktop("fd-limit", kind=TLimitedDesktop))
        desktop.limit = limit
        program = story.Launch(desktop, Work(story, "fd-limit", picture=True))
        WaitFor("a window or an end", lambda: desktop.Shown("Vue") or not program.Running(), 60)
        printed = program.Printed()
        if not program.Running():
            status, printed = program.Ended(10)
            story.program = None
            OneLine(status, printed, r"^cannot start: too many open files", "too many open files")
            outcome = REFUSED
        elif printed:
            Check(len(printed.splitlines()) == 1
                  and re.match(r"no accessibility bridge, .*too many open files", printed),
                  f"runs, and printed {printed[:300]}")
            outcome = UNREAD
        else:
            Check(Read(desktop), "silent, yet readers see no button Danses")
            outcome = READ
            if not story.shared.get("restarted"):
                # At the smallest limit that lets readers in: their bus ends, another comes.
                desktop.session.EndA11yBus()
                Check(desktop.session.AskA11yBus(), "no new accessibility bus")
                Check(Read(desktop), "not read on the new bus")
                Check(not program.Printed(), f"on the new bus, it printed {program.Printed()[:300]}")
                story.shared["restarted"] = limit
        again = ", again on a new bus" if story.shared.get("restarted") == limit else ""
        print(f"   ulimit -n {limit}: {outcome}{again} {printed.strip()[:120]}")
        Check(outcome in outcomes, f"ulimit -n {limit}: {outcome}, not {' or '.join(outcomes)}")
        if outcome != REFUSED:
            Dances(story, desktop)

    return row


def Read(desktop):
    status, seen = desktop.Reader("show", "danse", bound=20)
    return status == 0 and 'push button "Danses"' in seen


def Dances(story, desktop):
    """The picture can still be opened: a dance, not the box saying it cannot be; then the end."""
    window = desktop.FindWindow("Vue")
    x, y = Corner(desktop, window)
    ClickButton(story, desktop, (x, y))
    dx, dy = story.f["opening"]
    WaitFor("a dance or a box", lambda: desktop.Shown("danse") or ScreenPixel(desktop, "dance", x + dx, y + dy)
            == story.first, 60)
    Check(not desktop.Shown("danse"), "a box instead of the dance")
    story.Stop()
    WaitFor("the window gone", lambda: not desktop.Shown("Vue"), 60)


def ReadersGotIn(story):
    Check(story.shared.get("restarted"), "no limit let readers in")


# The display going away under the program: it ends within seconds, status 1, one line naming
# the display; never a signal, never a box on a display that is gone.

LOST_BOUND = 10


def Threads(pid):
    """Where a program that should have ended waits, for the failure's message."""
    try:
        done = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"], timeout=60,
                              capture_output=True, text=True)
    except (subprocess.TimeoutExpired, FileNotFoundError):
        return "(gdb could not read its threads)"
    return "\n".join(f"     {l}" for l in done.stdout.splitlines() if l.startswith(("Thread", "#")))


def EndsAfterTheDisplay(story, program, line):
    ended = program.Ended(LOST_BOUND)
    if not ended:
        raise Failed(f"still running {LOST_BOUND} s after the display went; its threads:\n{Threads(program.pid)}")
    story.program = None
    OneLine(*ended, line, "the lost display")


def LostX11(what):
    def row(story):
        desktop = story.Desktop(f"lost-x11-{what}")
        program = story.Launch(desktop, Work(story, f"lost-x11-{what}", picture=what == "dancing"))
        window = desktop.FindWindow("Vue", 60)
        Check(window, "no window Vue")
        corner = Corner(desktop, window)
        if what != "idle":
            ClickButton(story, desktop, corner)
        if what == "dancing":
            x, y = story.f["opening"]
            WaitFor("a dance", lambda: ScreenPixel(desktop, "frame", corner[0] + x, corner[1] + y)
                    not in (None, WHITE), 60)
        if what == "box":
            Check(desktop.FindWindow("danse", 60), "no error box")
        Check(program.Running(), "ended before the display went")
        desktop.session.EndDisplay()
        EndsAfterTheDisplay(story, program, r"^lost the connection to the display :[0-9]+$")
    return row


def LostWayland(what, how):
    def row(story):
        desktop = story.Opened(wayland_driver.Start("mutter_wayland", story.Folder(f"lost-wayland-{what}-{how.name}"),
                                                    story.tools))
        program = story.Launch(desktop, Work(story, f"lost-wayland-{what}", picture=what == "dancing"))
        vue = desktop.FindWindow("Vue", 30)
        Check(vue, "no window Vue")
        WaitFor("Vue shown", lambda: desktop.Commits("Vue") > 0, 30)
        if what != "idle":
            WaitFor("Vue to have the keyboard", lambda: desktop.HasKeyboard(vue), 30)
            before = desktop.Commits("Vue")
            desktop.Press("Return")
        if what == "dancing":
            WaitFor("a dance", lambda: desktop.Commits("Vue") > before + 20, 60)
        if what == "box":
            Check(desktop.FindWindow("danse", 30), "no error box")
        Check(program.Running(), "ended before the compositor went")
        sessions.EndProcess(desktop.input)
        desktop.input = None
        desktop.session.desktopProcess.send_signal(how)
        EndsAfterTheDisplay(story, program, r"^lost the connection to the display wayland-danse$")
        Check(what == "box" or not desktop.Shown("danse"), "a box on a display that is gone")
    return row


# A reader's whole visit: the program found, its button pressed and its box read through AT-SPI,
# a dance by the same action, no CPU spent while it waits, and the accessibility bus killed mid-
# dance while a reader listens: the program goes on, and is read again on the next bus.

def A11ySession(story):
    desktop = story.Desktop("a11y")
    story.work = Work(story, "a11y")
    story.Launch(desktop, story.work)
    story.window = desktop.FindWindow("Vue", 60)
    Check(story.window, "no window Vue on screen")
    story.client = desktop.ClientGeometry(story.window)
    Check(story.client, "no client geometry for Vue")
    return desktop


def A11yDesktop(story):
    return story.Shared("desktop", lambda: A11ySession(story))


def FrameRead(story, desktop):
    """The reader's tree, once it has the frame showing where X has the client area."""
    x, y, width, height = story.client
    frame = f'  frame "Vue" {width}x{height}+{x}+{y} '

    def read():
        status, tree = desktop.Reader("show", "danse", bound=5)
        return tree if status == 0 and any(l.startswith(frame) and "showing" in l for l in tree.splitlines()) else None
    return WaitFor(f"a frame Vue at {width}x{height}+{x}+{y} showing", read, 60,
                   lambda: desktop.Reader("show", "danse", bound=5)[1])


def ReaderSeesDanse(story):
    desktop = A11yDesktop(story)
    tree = FrameRead(story, desktop)
    print("\n".join(f"   {line}" for line in tree.splitlines()))
    lines = tree.splitlines()
    Check(lines[0] == 'application "danse" toolkit=danse', f"no application named danse: {lines[0]}")
    button = next((l for l in lines if l.startswith('    push button "Danses" ')), None)
    Check(button, "no push button Danses in the frame")
    left, top, right, bottom = story.f["button"]
    place = f"{right - left}x{bottom - top}+{story.client[0] + left}+{story.client[1] + top}"
    Check(f" {place} " in button, f"Danses is not {place}: {button}")
    Check("focusable" in button, "Danses is not focusable")
    Check("actions=click" in button, "Danses has no click action")


def Idle(story):
    A11yDesktop(story)
    stat = Path(f"/proc/{story.program.pid}/stat")

    def cpu():
        fields = stat.read_text().rpartition(")")[2].split()
        return int(fields[11]) + int(fields[12])  # utime and stime, the 14th and 15th fields
    before = cpu()
    # A span to watch over, not a wait for a state: idle, the count does not move.
    time.sleep(2)
    after = cpu()
    print(f"   utime+stime: {before} -> {after} ticks")
    Check(before == after, f"the idle program used CPU ({before} -> {after} ticks)")


def BoxAnnounced(story):
    desktop = A11yDesktop(story)
    status, alert = desktop.Reader("press", "danse", "Danses", "--expect-alert")
    print(f"   {alert}")
    Check(status == 0, f"no alert after Danses' action: {alert}")
    Check(alert == f'alert "danse" modal=True text="{MISSING_TEXT}"', f"the alert: {alert}")
    box = desktop.FindWindow("danse", 60)
    Check(box, "the box is not on screen")
    x, y, _, _ = desktop.ClientGeometry(box)
    WaitFor("the box drawn", lambda: ScreenPixel(desktop, "box", x + 2, y + 2) == FACE, 60,
            lambda: ScreenPixel(desktop, "box", x + 2, y + 2))


def OkCloses(story):
    desktop = A11yDesktop(story)
    status, said = desktop.Reader("press", "danse", "OK")
    Check(status == 0, f"OK has no action: {said}")
    status, said = desktop.Reader("gone", "danse", "alert", "danse")
    Check(status == 0, f"the alert stayed: {said}")
    WaitFor("the box gone from the screen", lambda: not desktop.Shown("danse"), 60)
    Check(story.program.Running(), "the program ended")


def ActionDances(story):
    desktop = A11yDesktop(story)
    shutil.copy(story.picture, story.work / "mademoiselle.bmp")
    status, said = desktop.Reader("press", "danse", "Danses")
    Check(status == 0, f"Danses refused its action: {said}")
    x, y = story.client[:2]
    ox, oy = story.f["opening"]
    sx, sy = story.f["stretched"]
    WaitFor("the picture where the dance opens",
            lambda: ScreenPixel(desktop, "opening", x + ox, y + oy) == story.first, 60)
    WaitFor("a stretched frame at its far point", lambda: ScreenPixel(desktop, "stretched", x + sx, y + sy)
            not in (None, WHITE), 120)
    # Nothing is handled during a dance; once it is over, readers are answered again.
    WaitFor("the reader answered after the dance", lambda: desktop.Reader("show", "danse", bound=2)[0] == 0, 300)


def BusKilledMidDance(story):
    desktop = A11yDesktop(story)
    session = desktop.session
    # A reader that stays and listens to keys: the program then hands each key to the bus, which
    # is where a bus that died used to take the program with it.
    log = session.out / "listener.log"
    session.StartProcess(["/usr/bin/python3", str(desktops.ATSPI_PROBE), "listen"], log.name)
    WaitFor("the listening reader", lambda: "ready" in log.read_text(errors="replace").splitlines(), 60,
            lambda: session.LogTail(log.name))
    x, y = story.client[:2]
    ClickButton(story, desktop, (x, y))
    ox, oy = story.f["opening"]
    WaitFor("a dance", lambda: ScreenPixel(desktop, "killed", x + ox, y + oy) == story.first, 60)
    session.EndA11yBus()
    (story.work / "mademoiselle.bmp").unlink()
    # Taken once the dance is over: the box for the missing picture.
    ClickButton(story, desktop, (x, y))
    Check(desktop.FindWindow("danse", 300), "no box after the dance")
    desktop.Press("Return")
    WaitFor("Return to dismiss the box", lambda: not desktop.Shown("danse"), 60)
    Check(story.program.Running(), "the program ended")


def ReadOnTheNewBus(story):
    desktop = A11yDesktop(story)
    Check(desktop.session.AskA11yBus(), "the session started no new accessibility bus")
    tree = FrameRead(story, desktop)
    Check(re.search(r'^    push button "Danses" .*actions=click', tree, re.M),
          f"no button Danses on the new bus: {tree}")


def CloseEnds(story):
    desktop = A11yDesktop(story)
    desktop.Close(story.window)
    ended = story.program.Ended(60)
    Check(ended, "the program did not end")
    status, printed = ended
    story.program = None
    Check(status == 0, f"exit status {status}: {printed[:300]}")
    Check(not printed, f"it printed: {printed[:300]}")


LIMITS = range(5, 21)
# What each limit may give: 5 is too few to run, 20 leaves room for readers.
LIMIT_OUTCOMES = {5: (REFUSED,), 20: (READ,)}

GROUPS = {
    "no_display": [("no display: one line, status 1", NoDisplay)],
    "no_font": [("no usable font (an empty fontconfig): one line naming it, status 1", NoFont)],
    "silent_display": [
        (f"{kind} {way}, SDL_VIDEODRIVER={driver or 'unset'}: given up after its bound", Silent(kind, way, driver))
        for kind, way, driver in [
            ("x11", "listens", "x11"),          # a listening socket that never accepts
            ("wayland", "listens", "wayland"),
            ("wayland", "accepts", "wayland"),  # accepts and never reads
            ("wayland", "reads", "wayland"),    # reads what it is sent and never answers
            ("wayland", "reads", None),         # no driver asked and no X display: SDL tries Wayland
        ]],
    "no_session_bus": [("no session bus: the window, and no bus left behind", NoSessionBus)],
    "a11y_startup": [
        (f"{what}: the window, nothing printed", StartsIn(changes, read))
        for what, changes, read in [
            ("no session bus", lambda b: {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": b["runtime"]}, True),
            ("a bus without the accessibility service", lambda b: {"DBUS_SESSION_BUS_ADDRESS": b["bare"]}, True),
            ("NO_AT_BRIDGE=1, and off the accessibility bus", lambda b: {"NO_AT_BRIDGE": "1"}, False),
            ("a stale address", lambda b: {"DBUS_SESSION_BUS_ADDRESS": b["gone"]}, True),
            ("a stopped session bus", lambda b: {"DBUS_SESSION_BUS_ADDRESS": b["stopped"]}, True),
            ("a stale accessibility bus address", lambda b: {"AT_SPI_BUS_ADDRESS": b["gone"]}, True),
        ]],
    "a11y_late": [("X11: the accessibility bus comes after the program; read there", LateBus("x11", False))],
    "a11y_late_wayland": [("Wayland: the accessibility bus comes after the program; read there",
                           LateBus("wayland", False))],
    "a11y_stopped_session_bus": [("X11: the session bus stopped while the program starts; read once it answers",
                                  LateBus("x11", True))],
    "fd_limit": [(f"ulimit -n {limit}: {' or '.join(outcomes)}", Limit(limit, outcomes))
                 for limit, outcomes in ((n, LIMIT_OUTCOMES.get(n, (REFUSED, UNREAD, READ))) for n in LIMITS)]
    + [("some limit let readers in, and they read it again on a new bus", ReadersGotIn)],
    "display_lost": [(f"X11, {what}: the X server stopped", LostX11(what)) for what in ("idle", "dancing", "box")]
    + [(f"Wayland, {what}: the compositor ended by SIG{how.name[3:]}", LostWayland(what, how))
       for what, how in [("idle", signal.SIGTERM), ("dancing", signal.SIGKILL), ("dancing", signal.SIGTERM),
                         ("box", signal.SIGKILL)]],
    "e2e_a11y": [
        ("what a screen reader sees: the frame where X has it, the button Danses", ReaderSeesDanse),
        ("idle with the bridge loaded: no CPU", Idle),
        ("its action with no picture: the error box, announced and read", BoxAnnounced),
        ("OK's action closes it; the program goes on", OkCloses),
        ("with the picture, the action plays the dance", ActionDances),
        ("the accessibility bus killed during a dance; a box raised and dismissed after it", BusKilledMidDance),
        ("a new accessibility bus: the program is read there", ReadOnTheNewBus),
        ("the window closed: status 0, nothing printed", CloseEnds),
    ],
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("group", choices=GROUPS)
    parser.add_argument("--out", required=True)
    parser.add_argument("--picture", required=True)
    for tool in ("danse", "close-window"):
        parser.add_argument(f"--{tool}", required=True)
    args = parser.parse_args()
    out = Path(args.out).resolve()
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    tools = {tool: str(Path(getattr(args, tool.replace("-", "_"))).resolve()) for tool in ("danse", "close-window")}
    story = TStart(out, tools, args.picture)
    try:
        return RunRows(story, GROUPS[args.group], args.group)
    except Skipped as why:
        print(f"SKIP ({args.group}): {why}")
        return 77
    finally:
        story.close()


if __name__ == "__main__":
    sys.exit(main())
