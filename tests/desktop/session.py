"""A desktop session of a test's own, for the desktop rows and the browsers: an Xvfb display that
never resets, a private D-Bus session bus (which starts the accessibility bus when a program or
a reader asks for it), and, if asked, a window manager or GNOME Shell on that display.

   session = TSession(out, "1024x768x24")   # out: where the logs go; None: no Xvfb
   session.StartDesktop("openbox")
   session.StartKwinWayland(1024, 768)      # or on no Xvfb: session.StartGnomeWayland(1024, 768),
                                            # session.StartMutterWayland(1280, 1024)
   subprocess.run(["xdotool", ...], env=session.env)
   address, bus = session.StartBareBus("bare")   # a bus with no services, for the start-up rows
   session.EndA11yBus(); session.AskA11yBus()    # the accessibility bus ended, then asked for again
   session.close()

   session.py run --screen 1280x1024x24 -- COMMAND   # a shell script's display, buses and runtime
                                                     # folder, the session ended after COMMAND

Beside GNOME Shell runs a watch that ends a forked copy of the shell stuck before its exec
(GnomeUnstick). The runtime folder (the buses' and the desktop's sockets) is a short folder of
its own under /tmp, never under the build tree, so that a session starts from a checkout at any path and two
runs on one machine never meet. Every wait prints the state it waited for when it ends at its
bound; close() ends what the session started, by pid, and nothing else."""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
E2E = HERE.parent / "e2e"
# The buses' settings; each listens where it is told (--address), in the session's own folder.
SYSTEM_BUS_CONFIG = HERE / "system-bus.conf"
BARE_BUS_CONFIG = HERE / "bare-session-bus.conf"

# The window managers, as each desktop starts its own.
DESKTOP_COMMANDS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--sm-client-disable"],
    "mutter": ["mutter", "--x11", "--sm-disable"],
    "kwin_x11": ["kwin_x11"],
    "gnome_x11": ["gnome-shell", "--x11", "--replace", "--sm-disable"],
}
DESKTOPS = ("nowm", *DESKTOP_COMMANDS)


def Environment(env, changes):
    """env with changes made: a name given None is taken away."""
    merged = {**env, **(changes or {})}
    return {name: value for name, value in merged.items() if value is not None}


class TimedOut(AssertionError):
    pass


def WaitFor(what, check, bound=60.0, state=None, step=0.1):
    """Polls check() until it returns something true, which it returns. The bound is a hang
    guard only; at it, the error tells what state() (or the last value) said."""
    end = time.monotonic() + bound
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            said = state() if state else value
            raise TimedOut(f"waited {bound:g} s for {what}; the state: {said!r}")
        time.sleep(step)


def EndProcess(process, bound=30):
    """Ends a process the session started: asked first, then made to, as a shell still starting
    may not get round to its signals. A stopped one (a row may stop a bus) is continued, or the
    request would wait for it."""
    if process.poll() is None:
        process.terminate()
        process.send_signal(signal.SIGCONT)
        try:
            process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def ReadLine(reader, bound, what):
    """One line written to the pipe reader within bound seconds (a program's -displayfd or
    --print-address), or an error naming what did not start."""
    line = b""
    end = time.monotonic() + bound
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([reader], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(reader, 256) if ready else b""
        if not chunk:
            raise RuntimeError(f"{what} did not start within {bound} s")
        line += chunk
    return line.decode().strip()


# GNOME Shell 43 starts ibus-daemon with GLib.spawn_async and a child-setup function in
# JavaScript, which runs in the forked copy of the shell before its exec. A lock that another
# thread of the shell held at the fork (GObject's type lock, in the hang seen on 2 loaded cores)
# is never released in that copy, so the copy waits forever, and the shell's main loop with it,
# waiting for the exec: no D-Bus call is answered, Xwayland gets no roundtrip, the shell never
# starts. Such a copy shows itself: a child of the shell still running the shell's program, with
# one thread, asleep on a futex that no thread is left to wake. Ended, it lets the shell go on as
# after a child that ran (GLib takes the closed pipe for an exec).

def ReadProc(path):
    try:
        return Path(path).read_text(errors="replace")
    except OSError:
        return ""


def StuckCopy(child, program):
    """Whether process child is a copy of program that can never wake: one thread, on a futex."""
    try:
        exe = os.readlink(f"/proc/{child}/exe")
    except OSError:
        return False
    threads = [line.split(":", 1)[1].strip() for line in ReadProc(f"/proc/{child}/status").splitlines()
               if line.startswith("Threads:")]
    return exe == program and threads == ["1"] and "futex" in ReadProc(f"/proc/{child}/wchan")


def Children(pid):
    """The children of every thread of pid (a thread that forked is their parent)."""
    return [int(c) for task in Path(f"/proc/{pid}/task").glob("*") for c in ReadProc(task / "children").split()]


def Alive(pid):
    """Whether pid runs: a zombie has ended, only its parent has not read its status yet."""
    stat = ReadProc(f"/proc/{pid}/stat")
    return bool(stat) and stat.rpartition(") ")[2][:1] not in ("Z", "X")


def GnomeProgram():
    """The program GNOME Shell runs as, its link followed as /proc/PID/exe names it."""
    found = shutil.which("gnome-shell")
    return os.path.realpath(found) if found else None


def GnomeUnstick(shell, program, stop, say, step=0.2):
    """Ends each child of shell stuck as StuckCopy tells, until shell ends or stop is set;
    says each it ended."""
    while Alive(shell) and not stop.is_set():
        for child in Children(shell):
            if not StuckCopy(child, program):
                continue
            try:
                os.kill(child, signal.SIGKILL)
            except ProcessLookupError:
                continue
            say(f"{program}'s forked child {child} waited forever before its exec: ended it")
        stop.wait(step)


class TGnomeWatch:
    """GnomeUnstick in a thread of its own, beside the shell whose pid it is given."""

    def __init__(self, shell, program=None, say=print):
        self.stop = threading.Event()
        self.thread = threading.Thread(target=GnomeUnstick, args=(shell, program or GnomeProgram(), self.stop, say),
                                       daemon=True)
        self.thread.start()

    def Ended(self, bound):
        """Whether the watch has ended (its shell gone) within bound seconds."""
        self.thread.join(bound)
        return not self.thread.is_alive()

    def close(self):
        self.stop.set()
        self.thread.join()


class TSession:
    def __init__(self, out, screen="1024x768x24"):
        self.out = Path(out)
        self.out.mkdir(parents=True, exist_ok=True)
        self.folder = Path(tempfile.mkdtemp(prefix="dn-", dir="/tmp"))
        self.processes = []  # in the order started; ended the other way round
        self.desktop = "nowm"
        self.desktopProcess = None
        self.unstick = None
        runtime = self.folder / "r"
        runtime.mkdir(mode=0o700)
        # Nothing of the machine's own session: its display, its buses, its desktop's name.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                 "DBUS_SYSTEM_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                 "AT_SPI_BUS_ADDRESS", "GDK_SCALE", "QT_QPA_PLATFORM")}
        self.env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(self.folder / "c"),
                        XDG_CACHE_HOME=str(self.folder / "k"), GSETTINGS_BACKEND="memory")
        self.display = None
        try:
            if screen:
                self.display = self._StartXvfb(screen)
                self.env["DISPLAY"] = self.display
            # After DISPLAY: the bus hands its environment to what it starts.
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._StartReporting(
                ["dbus-daemon", "--session", "--nofork", "--nosyslog"], "--print-address=", "dbus.log",
                "the session bus")
        except BaseException:
            self.close()
            raise

    def _Start(self, command, log, env=None, **options):
        with open(self.out / log, "ab") as output:
            process = subprocess.Popen(command, env=Environment(self.env, env), stdout=output,
                                       stderr=subprocess.STDOUT, **options)
        self.processes.append(process)
        return process

    def StartProcess(self, command, log, env=None):
        """A program of the session's (a bus launcher, a reader that stays), its output in log,
        env over the session's as Environment makes it; ended by close()."""
        return self._Start(command, log, env)

    def _StartReporting(self, command, option, log, what, bound=30):
        """Starts a program that writes one line (its display or address) to the descriptor
        its option names, and returns that line."""
        reader, writer = os.pipe()
        try:
            told = [f"{option}{writer}"] if option.endswith("=") else [option, str(writer)]
            self._Start(command[:1] + told + command[1:], log, pass_fds=[writer])
            os.close(writer)
            writer = None
            return ReadLine(reader, bound, what)
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)

    def _StartXvfb(self, screen):
        # -displayfd picks a free display and takes no lock file, so another X server that picks
        # its number by lock files may think ours free and remove our socket file as it tries it.
        # A server that resets when its last client goes then makes that socket anew, and never
        # reads the next client accepted on the old one: that client waits for ever. A reset
        # would also drop the accessibility bus's root property. -noreset: nothing made anew.
        number = self._StartReporting(["Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                                      "-displayfd", "xvfb.log", "Xvfb")
        self.xvfb = self.processes[-1]
        return ":" + number

    def EndDisplay(self):
        """The X server stopped, as a display that goes away under its clients."""
        EndProcess(self.xvfb)

    def Run(self, command, bound=60, **options):
        """A tool run in the session (its display and buses), bounded; its CompletedProcess."""
        return subprocess.run(command, env=self.env, timeout=bound, capture_output=True, text=True, **options)

    def Output(self, command, bound=60):
        """What a tool run in the session printed, or "" when it failed."""
        try:
            done = self.Run(command, bound)
        except subprocess.TimeoutExpired:
            return ""
        return done.stdout if done.returncode == 0 else ""

    # The buses.

    def StartBareBus(self, name):
        """A session bus with no services at all, where nobody provides an accessibility bus:
        (its address, its process). Its socket in a folder name of the session's own."""
        folder = Path(self.env["XDG_RUNTIME_DIR"]) / name
        folder.mkdir()
        address = self._StartReporting(
            ["dbus-daemon", f"--config-file={BARE_BUS_CONFIG}", f"--address=unix:dir={folder}", "--nofork",
             "--nosyslog"], "--print-address=", f"{name}-bus.log", f"the bus {name}")
        return address, self.processes[-1]

    def _AskBus(self, method, *arguments, bus=None):
        """What the session bus (or the bus at address bus) answers to one of its own methods."""
        env = {**self.env, "DBUS_SESSION_BUS_ADDRESS": bus} if bus else self.env
        try:
            done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                   "/org/freedesktop/DBus", f"org.freedesktop.DBus.{method}", *arguments],
                                  env=env, timeout=10, capture_output=True, text=True)
        except subprocess.TimeoutExpired:
            return ""
        return done.stdout if done.returncode == 0 else ""

    def A11yBusOwner(self, bus=None):
        """Who owns org.a11y.Bus (the accessibility bus's launcher), or None."""
        said = self._AskBus("GetNameOwner", "string:org.a11y.Bus", bus=bus).split('"')
        return said[1] if len(said) > 2 else None

    def EndA11yBus(self, bound=60):
        """Ends the accessibility bus (the launcher's daemon, a child of the launcher the session
        bus started) and returns once the launcher has followed it."""
        owner = self.A11yBusOwner()
        launcher = self._AskBus("GetConnectionUnixProcessID", "string:org.a11y.Bus").rpartition("uint32 ")[2].strip()
        children = "".join(Path(task, "children").read_text() for task in Path(f"/proc/{launcher}/task").glob("*")) \
            if launcher.isdigit() else ""
        if not children.split():
            raise RuntimeError(f"no accessibility bus under the launcher {launcher or '(none)'}")
        for daemon in children.split():
            os.kill(int(daemon), signal.SIGTERM)
        # A reader may have made the session start the next launcher already.
        WaitFor("the launcher to follow its bus", lambda: self.A11yBusOwner() != owner, bound, self.A11yBusOwner)

    def AskA11yBus(self):
        """Asks the session for an accessibility bus, as a reader starting does: the session bus
        starts the launcher if need be, which starts a bus. Whether it answered."""
        return self.Run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                         "org.a11y.Bus.GetAddress"], 60).returncode == 0

    # The desktop.

    def WindowManagerRunning(self):
        """Whether a window manager runs: the root names a window that names itself (EWMH)."""
        root = self.Output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], 10)
        child = root.rpartition("window id # ")[2].strip()
        return bool(child) and self.Output(["xprop", "-id", child, "_NET_SUPPORTING_WM_CHECK"], 10) \
            .strip().endswith("# " + child)

    def StartDesktop(self, name, bound=300):
        """Starts NAME's window manager or shell on the display; returns once it manages the screen."""
        self.desktop = name
        if name == "nowm":
            return
        if name not in DESKTOP_COMMANDS:
            raise ValueError(f"no desktop {name}; the desktops: {', '.join(DESKTOPS)}")
        config = Path(self.env["XDG_CONFIG_HOME"])
        config.mkdir(exist_ok=True)
        if name == "kwin_x11":
            # Plasma's own decoration, as a Plasma desktop has it; Qt on this display.
            (config / "kwinrc").write_text("[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n")
            self.env["QT_QPA_PLATFORM"] = "xcb"
            # Xvfb tells no refresh rate, and KWin's compositor would then show nothing.
            self.env["KWIN_X11_REFRESH_RATE"] = "60000"
        if name == "gnome_x11":
            self._PrepareGnome()
        log = f"{name}.log"
        self.desktopProcess = self._Start(DESKTOP_COMMANDS[name], log)
        if name == "gnome_x11":
            self._WatchGnome(self.desktopProcess)

        def started():
            if self.desktopProcess.poll() is not None:
                raise RuntimeError(f"{name} ended: {self.LogTail(log)}")
            return self.WindowManagerRunning()
        WaitFor(f"{name} to manage the screen", started, bound, lambda: self.LogTail(log))
        if name == "gnome_x11":
            self._LeaveOverview(log, bound)

    def LogTail(self, log, lines=3):
        path = self.out / log
        return " | ".join(path.read_text(errors="replace").splitlines()[-lines:]) if path.exists() else "(no log)"

    def _PrepareGnome(self):
        """GNOME Shell's environment: a system bus of the session's own (the shell does not start
        without one, and the machine's is none of a test's business), and the desktop's name,
        without which GNOME's own settings (modal dialogs attached to their parent) are not taken."""
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._StartReporting(
            ["dbus-daemon", f"--config-file={SYSTEM_BUS_CONFIG}", f"--address=unix:dir={self.env['XDG_RUNTIME_DIR']}",
             "--nofork", "--nosyslog"], "--print-address=", "system-bus.log", "the system bus")
        self.env.update(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome")

    def _WatchGnome(self, shell):
        """The watch beside GNOME Shell for a forked copy of it stuck before its exec (GnomeUnstick),
        for as long as the shell runs; close() stops it after the shell, which may fork again as
        it ends."""
        said = open(self.out / "gnome-unstick.log", "a")
        self.unstick = TGnomeWatch(shell.pid, say=lambda line: (said.write(line + "\n"), said.flush()))
        self.unstickLog = said

    def _LeaveOverview(self, log, bound):
        """GNOME Shell opens in its overview; once its start is complete (its log says so),
        Escape leaves it, typed as a person's would be."""
        def started():
            if self.desktopProcess.poll() is not None:
                raise RuntimeError(f"gnome-shell ended: {self.LogTail(log)}")
            return "GNOME Shell started at" in (self.out / log).read_text(errors="replace")
        WaitFor("GNOME Shell's start to complete", started, bound, lambda: self.LogTail(log))
        overview = lambda: self.Output([str(E2E / "gnome_shell.py"), "overview"], bound).strip()
        if overview() != "true":
            return
        self.Run(["xdotool", "key", "Escape"])
        WaitFor("the overview to go", lambda: overview() == "false", bound, overview)

    # Wayland compositors with their Xwayland, for the program as an X client on Wayland.

    WAYLAND = "wayland-danse"  # a socket in the session's own runtime folder

    def StartKwinWayland(self, width, height, bound=300):
        """KWin's Wayland compositor in a window on the Xvfb screen, with its Xwayland; returns
        (the Xwayland display, its XAUTHORITY or None)."""
        config = Path(self.env["XDG_CONFIG_HOME"])
        config.mkdir(exist_ok=True)
        (config / "kwinrc").write_text("[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n")
        # The program's file capability (to raise its own limits) keeps it from starting where
        # that capability cannot be had, in a container: a copy has none.
        kwin = self.folder / "kwin_wayland"
        shutil.copy("/usr/bin/kwin_wayland", kwin)
        self.env["WAYLAND_DISPLAY"] = self.WAYLAND
        # The session KWin runs for as long as it lives: a process that tells the Xwayland display
        # it was given (and its own id, to be ended), and waits.
        told = self.folder / "kwin-session"
        script = 'echo $$ >"$1.pid"; echo "$DISPLAY $XAUTHORITY" >"$1.tmp" && mv "$1.tmp" "$1"; exec sleep infinity'
        self.desktopProcess = self._Start(
            [str(kwin), "--x11-display", self.display, "--width", str(width), "--height", str(height), "--xwayland",
             "--socket", self.WAYLAND, "--exit-with-session", f"sh -c '{script}' sh {told}"], "kwin_wayland.log")

        def started():
            if self.desktopProcess.poll() is not None:
                raise RuntimeError(f"kwin_wayland ended: {self.LogTail('kwin_wayland.log')}")
            return told.exists() and told.stat().st_size > 0
        WaitFor("kwin_wayland to start its session", started, bound, lambda: self.LogTail("kwin_wayland.log"))
        self.kwinSession = int((self.folder / "kwin-session.pid").read_text())
        # KWin's Xwayland may need no key: then its session has no XAUTHORITY.
        display, *authority = told.read_text().split()
        return display, (authority or [None])[0]

    def StartGnomeWayland(self, width, height, bound=300):
        """GNOME Shell headless on Wayland, with its Xwayland; returns (the Xwayland display, its
        XAUTHORITY). A person's keyboard and mouse are then GNOME's remote-desktop service's."""
        self._PrepareGnome()
        self.env["WAYLAND_DISPLAY"] = self.WAYLAND
        log = "gnome-shell.log"
        self.desktopProcess = self._Start(
            ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", f"{width}x{height}",
             f"--wayland-display={self.WAYLAND}", "--sm-disable"], log)
        self._WatchGnome(self.desktopProcess)
        self._WaitCompositor("gnome-shell", log, bound)
        runtime = Path(self.env["XDG_RUNTIME_DIR"])
        text = (self.out / log).read_text(errors="replace")
        display = text.partition("Using public X11 display ")[2].split(",")[0].split()[:1]
        authority = sorted(runtime.glob(".mutter-Xwaylandauth.*"))
        if not display or not authority:
            raise RuntimeError(f"gnome-shell has no Xwayland: {self.LogTail(log)}")
        return display[0], str(authority[0])

    def _WaitCompositor(self, name, log, bound):
        """Its input service is up once the compositor is, and its socket before."""
        done = self.Run(["gdbus", "wait", "--session", "--timeout", str(bound), "org.gnome.Mutter.RemoteDesktop"],
                        bound + 30)
        if done.returncode != 0 or not (Path(self.env["XDG_RUNTIME_DIR"]) / self.WAYLAND).is_socket():
            raise RuntimeError(f"{name} did not start: {self.LogTail(log)}")

    def StartMutterWayland(self, width, height, bound=300):
        """mutter as a headless Wayland compositor with no X at all, on a virtual monitor of
        width x height. A person's keyboard and mouse are its remote-desktop service's."""
        self.env["WAYLAND_DISPLAY"] = self.WAYLAND
        self.desktopProcess = self._Start(
            ["mutter", "--headless", "--wayland", "--no-x11", f"--wayland-display={self.WAYLAND}",
             "--virtual-monitor", f"{width}x{height}"], "mutter.log")
        self._WaitCompositor("mutter", "mutter.log", bound)

    def StartPipeWire(self, bound=60):
        """The session's media server, for a compositor's screen cast: its socket in the runtime
        folder, its session manager beside it."""
        pipewire = self._Start(["pipewire"], "pipewire.log")
        socket = Path(self.env["XDG_RUNTIME_DIR"]) / "pipewire-0"

        def started():
            if pipewire.poll() is not None:
                raise RuntimeError(f"pipewire ended: {self.LogTail('pipewire.log')}")
            return socket.is_socket()
        WaitFor("PipeWire's socket", started, bound, lambda: self.LogTail("pipewire.log"))
        self._Start(["wireplumber"], "wireplumber.log")

    def close(self):
        if getattr(self, "kwinSession", None):
            try:
                os.kill(self.kwinSession, 15)
            except ProcessLookupError:
                pass
            self.kwinSession = None
        for process in reversed(self.processes):
            EndProcess(process)
        self.processes = []
        # The shell's watch after the shell: it may fork again as it ends.
        if self.unstick:
            self.unstick.close()
            self.unstickLog.close()
            self.unstick = None
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def Run(command, screen, out=None):
    """COMMAND in a session of its own (an Xvfb screen of screen, the buses, a runtime folder),
    its environment the session's; the session ended after it, or when this is asked to end.
    The command's exit status."""
    logs = Path(out) if out else None
    folder = None
    if logs is None:
        folder = tempfile.mkdtemp(prefix="dn-run-", dir="/tmp")
        logs = Path(folder)
    child = None

    def End(number, _frame):
        # Asked to end (a test's bound): the command first, then the session, by the finally below.
        if child and child.poll() is None:
            child.terminate()
        raise SystemExit(128 + number)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, End)
    try:
        with TSession(logs, screen) as session:
            child = subprocess.Popen(command, env=session.env)
            status = child.wait()
            return status if status >= 0 else 128 - status
    finally:
        if child and child.poll() is None:
            EndProcess(child)
        if folder:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    import argparse
    parser = argparse.ArgumentParser(description="A command in a desktop session of its own.")
    commands = parser.add_subparsers(dest="what", required=True)
    run = commands.add_parser("run", help="run COMMAND with DISPLAY, the session bus and XDG_RUNTIME_DIR "
                                          "of a session of its own, ended after it")
    run.add_argument("--screen", default="1280x1024x24", help="the Xvfb screen, WxHxD")
    run.add_argument("--out", help="where the session's logs go (else a folder removed after)")
    run.add_argument("command", nargs="+")
    arguments = parser.parse_args()
    return Run(arguments.command, arguments.screen, arguments.out)


if __name__ == "__main__":
    import sys
    sys.exit(main())
