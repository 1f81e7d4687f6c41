#!/usr/bin/python3
"""Whole dances natively on Wayland, timed from outside for danse_bench: headless mutter at a
scale (the Wayland rows' driver, tests/desktop/wayland_driver.py), danse started on it with its
protocol traffic logged (WAYLAND_DEBUG), Return pressed as a person's keyboard does, and the
close asked at once, which waits in the program's queue until the dance is over. A dance lasts
from the press as the program heard it to the last frame it sent the compositor, both read from
its log: the time on each line is when the program took that event or sent that request.

   wayland_dance.py serve --program DANSE --picture BMP --out DIR [--density scale2] [--program-cpu N]
       (N: the one processor the program runs on, the session on the others this process may use)
       prints "ready" once the session is up (or "skip WHY" when this machine cannot run one),
       then answers each line "dance" with "danced MS FRAMES CPU COMPOSITOR WAITED" (FRAMES: the
       frames it committed after the press; CPU, COMPOSITOR: the processor ms the program and
       mutter had from the press to the program's end; WAITED: the ms the program was ready to
       run and waited for a processor) or "failed WHY"; ends the session when its input ends.
   wayland_dance.py time LOG     the dance in a log, "MS FRAMES"
"""
import argparse
import os
import re
import shutil
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "desktop"))
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
import wayland_log  # noqa: E402

# libwayland's debug time: microseconds of the real-time clock in 32 bits, printed in ms.
TIMED = re.compile(r"^\[\s*([0-9]+\.[0-9]+)\]")
WRAP_MS = 2 ** 32 / 1000
ENTER = 28  # the evdev code of Return
# The commands a launch, a press and an end may take, each a hang guard only.
WINDOW_BOUND = 120
DANCE_BOUND = 600


def Since(start, end):
    """Milliseconds from start to end on the log's clock, which wraps every 71.6 minutes."""
    return (end - start) % WRAP_MS


def DanceIn(lines, title="Vue"):
    """(ms, frames) of the dance a log tells: from the first press of Return to the last buffer
    the window titled title committed after it; None when there is no press or no frame after."""
    traffic = wayland_log.Traffic("/dev/null")
    timed = []
    for line in lines:
        time, message = TIMED.match(line), wayland_log.LINE.match(line)
        if time and message:
            request, obj, name, args = bool(message.group(1)), f"{message.group(2)}@{message.group(3)}", \
                message.group(4), message.group(5)
            traffic.take(request, obj, name, args)
            timed.append((float(time.group(1)), request, obj, name, args))
    surface = traffic.surface_titled.get(title)
    press, last, frames, attached = None, None, 0, False
    for time, request, obj, name, args in timed:
        if press is None:
            if not request and obj.startswith("wl_keyboard@") and name == "key" \
                    and [a.strip() for a in args.split(",")][2:] == [str(ENTER), "1"]:
                press = time
        elif request and obj == surface and name == "attach":
            # A window taken down (at the close) attaches nothing: no frame.
            attached = not args.startswith("nil")
        elif request and obj == surface and name == "commit" and attached:
            last, frames, attached = time, frames + 1, False
    if press is None or last is None:
        return None
    return Since(press, last), frames


# The system calls a loop waits in for input: poll, ppoll, epoll_wait, epoll_pwait (x86-64).
POLL, PPOLL, EPOLL_WAIT, EPOLL_PWAIT = 7, 271, 232, 281
# A bounded wait longer than this is a loop's (beside GLib's timers), not one of a start's steps.
FAR_MS = 2000


def WaitsForInput(syscall):
    """Whether a line of /proc/PID/syscall is a wait for input: one with no end, or over more than
    one descriptor with a far end."""
    fields = syscall.split()
    if len(fields) < 5 or not fields[0].isdigit():
        return False
    number, args = int(fields[0]), [int(f, 16) for f in fields[1:7]]
    timeout = lambda value: int.from_bytes((value & 0xFFFFFFFF).to_bytes(4, "little"), "little", signed=True)
    if number == POLL:
        return timeout(args[2]) < 0 or (args[1] > 1 and timeout(args[2]) > FAR_MS)
    if number == PPOLL:
        return args[2] == 0
    if number in (EPOLL_WAIT, EPOLL_PWAIT):
        return timeout(args[3]) < 0 or timeout(args[3]) > FAR_MS
    return False


def Resting(pid):
    """Whether the program's main thread waits for input now."""
    try:
        return WaitsForInput(Path(f"/proc/{pid}/syscall").read_text())
    except OSError:
        return False


def CpuMs(pid):
    """The processor time a live process has had, in ms."""
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def RunDelayMs(pid):
    """How long the process's main thread has waited, runnable, for a processor, in ms; None
    once it is gone."""
    try:
        return int(Path(f"/proc/{pid}/schedstat").read_text().split()[1]) / 1e6
    except (OSError, IndexError, ValueError):
        return None


def Reaped(process):
    """(exit status, resource usage) of a process that ended, reaped; None while it runs."""
    pid, status, usage = os.wait4(process.pid, os.WNOHANG)
    if pid == 0:
        return None
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, usage


def Serve(args):
    try:
        import wayland_driver
    except ImportError as missing:
        print(f"skip the Wayland rows' driver cannot load: {missing}", flush=True)
        return 0
    for tool in ("mutter", "dbus-daemon", "pipewire", "setsid"):
        if not shutil.which(tool):
            print(f"skip needs {tool}", flush=True)
            return 0
    out = Path(args.out)
    folder = out / "work"
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copy(args.picture, folder / "mademoiselle.bmp")
    if args.program_cpu is not None:
        # What the session starts runs where this process may: the processors but the program's.
        others = os.sched_getaffinity(0) - {args.program_cpu}
        if not others:
            print(f"skip no processor but {args.program_cpu} for the compositor", flush=True)
            return 0
        os.sched_setaffinity(0, others)
    # Each in a session of its own, as a desktop keeps its programs apart: the kernel shares the
    # processors between sessions first, and the compositor's software renderer, a thread a
    # processor, would otherwise leave the program a small part of what one session has on its
    # processor, where the pauses timed by the benchmark in a session of their own have it all.
    os.setsid()
    desktop = wayland_driver.Start("mutter_wayland", out, {"danse": str(Path(args.program).resolve())},
                                   args.density)
    program = desktop.Command()
    desktop.Command = lambda: ["setsid", *program]
    try:
        print("ready", flush=True)
        for line in sys.stdin:
            if line.strip() == "dance":
                print(Dance(desktop, folder, args.program_cpu), flush=True)
            else:
                print(f"failed no command {line.strip()!r}", flush=True)
    finally:
        desktop.close()
    return 0


def Dance(desktop, folder, programCpu=None):
    """One launch and its dance: "danced ..." or "failed WHY"; with programCpu, the program's
    threads all on that processor from before the press on."""
    import session as sessions
    program = desktop.Launch(folder)
    try:
        vue = desktop.FindWindow("Vue", WINDOW_BOUND)
        if vue is None:
            return f"failed no window Vue: {program.Printed()[-300:]!r}"
        # Pressed once it is back in its loop with the keyboard: its start is no part of the dance.
        sessions.WaitFor("Vue to have the keyboard and wait for input",
                         lambda: (desktop.HasKeyboard(vue) and Resting(program.pid)) or not program.Running(),
                         WINDOW_BOUND)
        if not program.Running():
            return f"failed danse ended: {program.Printed()[-300:]!r}"
        if programCpu is not None:
            for task in Path(f"/proc/{program.pid}/task").iterdir():
                os.sched_setaffinity(int(task.name), {programCpu})
        compositor = desktop.session.desktopProcess.pid
        compositorBefore, programBefore, delayBefore = CpuMs(compositor), CpuMs(program.pid), RunDelayMs(program.pid)
        desktop.Press("Return", "alt+F4")
        delay = [delayBefore]

        def ended():
            # Its wait for a processor is read while it lives: the last reading is at most a
            # step before its end, which follows its dance at once.
            delay[0] = RunDelayMs(program.pid) or delay[0]
            return Reaped(program.process)
        try:
            status, usage = sessions.WaitFor("danse to end after its dance", ended, DANCE_BOUND, step=0.02)
        except sessions.TimedOut:
            return "failed danse still runs after its close"
        compositorMs = CpuMs(compositor) - compositorBefore
        programMs = (usage.ru_utime + usage.ru_stime) * 1000 - programBefore
        if status != 0:
            return f"failed exit status {status}"
        danced = DanceIn(program.log.read_text(errors="replace").splitlines())
        if danced is None:
            return "failed no press and frame in its log"
        return f"danced {danced[0]:.3f} {danced[1]} {programMs:.0f} {compositorMs:.0f} {delay[0] - delayBefore:.0f}"
    finally:
        if program.Running():
            program.Kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    serve = commands.add_parser("serve")
    serve.add_argument("--program", required=True)
    serve.add_argument("--picture", required=True)
    serve.add_argument("--out", required=True)
    serve.add_argument("--density", default="scale2")
    serve.add_argument("--program-cpu", type=int)
    time = commands.add_parser("time")
    time.add_argument("log")
    args = parser.parse_args()
    if args.command == "serve":
        return Serve(args)
    danced = DanceIn(Path(args.log).read_text(errors="replace").splitlines())
    if danced is None:
        print("no press and frame in the log", file=sys.stderr)
        return 1
    print(f"{danced[0]:.3f} {danced[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
