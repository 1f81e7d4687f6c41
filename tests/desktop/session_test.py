#!/usr/bin/python3
"""The session starter's promises, on real Xvfb and D-Bus: two sessions at once never meet,
each keeps its sockets in a short private folder of its own that a Wayland socket's path fits
in whatever the checkout's path, and close() ends what it started, by pid, and nothing else;
a wait that ends at its bound tells the state it waited for."""
import os
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import session as sessions  # noqa: E402

# sun_path's size on Linux, with its terminating null.
SOCKET_PATH_MAX = 108


def Alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie has ended; only its parent has not read its status yet.
    return Path(f"/proc/{pid}/stat").read_text().split(") ")[1][0] != "Z"


class TSessionTest(unittest.TestCase):
    def setUp(self):
        # Logs under a long folder, as a build tree at a deep path has them.
        self.logs = tempfile.mkdtemp(prefix="danse-session-test-logs-under-a-long-build-folder-" + "x" * 40)

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.logs], check=True)

    def testTwoSessionsAtOnceHaveTheirOwnDisplayBusAndShortFolder(self):
        with sessions.TSession(Path(self.logs) / "a") as a, sessions.TSession(Path(self.logs) / "b") as b:
            self.assertNotEqual(a.display, b.display)
            self.assertNotEqual(a.env["DBUS_SESSION_BUS_ADDRESS"], b.env["DBUS_SESSION_BUS_ADDRESS"])
            for s in (a, b):
                runtime = Path(s.env["XDG_RUNTIME_DIR"])
                self.assertEqual(runtime.parent.parent, Path("/tmp"))
                self.assertEqual(runtime.stat().st_mode & 0o777, 0o700)
                self.assertLess(len(str(runtime / sessions.TSession.WAYLAND)) + 1, SOCKET_PATH_MAX)
                self.assertFalse(str(runtime).startswith(self.logs))
                # The display answers, and the bus is the session's own.
                self.assertEqual(s.Run(["xdpyinfo"], 30).returncode, 0)
                names = s.Output(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"], 30)
                self.assertIn("org.freedesktop.DBus", names)
            self.assertNotEqual(a.env["XDG_RUNTIME_DIR"], b.env["XDG_RUNTIME_DIR"])

    def testCloseEndsWhatItStartedAndLeavesTheRestAlone(self):
        neighbour = subprocess.Popen(["sleep", "300"])
        try:
            s = sessions.TSession(Path(self.logs) / "c")
            started = [p.pid for p in s.processes]
            folder = s.folder
            self.assertEqual(len(started), 2, "Xvfb and the session bus")
            self.assertTrue(all(Alive(pid) for pid in started))
            s.close()
            self.assertFalse(any(Alive(pid) for pid in started))
            self.assertFalse(folder.exists())
            self.assertTrue(Alive(neighbour.pid))
        finally:
            neighbour.kill()
            neighbour.wait()

    def testNoDisplayAsked(self):
        with sessions.TSession(Path(self.logs) / "d", None) as s:
            self.assertIsNone(s.display)
            self.assertNotIn("DISPLAY", s.env)
            self.assertEqual(len(s.processes), 1, "the session bus alone")


    def testABareBusOffersNothingTheSessionBusWouldStart(self):
        with sessions.TSession(Path(self.logs) / "e", None) as s:
            address, _ = s.StartBareBus("bare")
            self.assertTrue(address.startswith(f"unix:path={s.env['XDG_RUNTIME_DIR']}/bare/"), address)

            def activatable(bus):
                done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                       "/org/freedesktop/DBus", "org.freedesktop.DBus.ListActivatableNames"],
                                      env={**s.env, "DBUS_SESSION_BUS_ADDRESS": bus}, capture_output=True,
                                      text=True, timeout=30)
                self.assertEqual(done.returncode, 0, done.stderr)
                return done.stdout
            # The session's own bus would start an accessibility bus for whoever asks; the bare one cannot.
            self.assertIn('"org.a11y.Bus"', activatable(s.env["DBUS_SESSION_BUS_ADDRESS"]))
            self.assertNotIn('"org.a11y.Bus"', activatable(address))
            self.assertIsNone(s.A11yBusOwner(address))

    def testAStoppedProcessIsEndedByClose(self):
        s = sessions.TSession(Path(self.logs) / "f", None)
        # A program that ends on its own terms when asked, as a bus or a shell does.
        program = s.StartProcess(["/usr/bin/python3", "-c", "import signal, sys, time\n"
                                  "signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))\n"
                                  "print('ready', flush=True)\ntime.sleep(300)"], "asked.log")
        sessions.WaitFor("the program's handler", lambda: "ready" in (s.out / "asked.log").read_text(), 30)
        program.send_signal(signal.SIGSTOP)
        s.close()
        # Ended by its own handler, once continued: not made to at the bound.
        self.assertEqual(program.returncode, 3)


class TRunTest(unittest.TestCase):
    """session.py run: a command in a session of its own, for the shell scripts' displays."""
    SESSION_PY = Path(sessions.__file__)

    def setUp(self):
        self.logs = tempfile.mkdtemp(prefix="danse-run-test-")

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.logs], check=True)

    def testTheCommandHasTheSessionAndItsStatusIsPassedOn(self):
        # What the command saw: its screen, its bus answering, its runtime folder.
        script = ('xdpyinfo | grep -o "dimensions: *[0-9x]*"; echo "$XDG_RUNTIME_DIR"; '
                  'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId '
                  '>/dev/null && echo bus; exit 3')
        done = subprocess.run(["/usr/bin/python3", str(self.SESSION_PY), "run", "--screen", "800x600x24",
                               "--out", self.logs, "--", "sh", "-c", script],
                              env={k: v for k, v in os.environ.items() if k != "DISPLAY"},
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 3, done.stderr)
        screen, runtime, bus = done.stdout.split("\n")[:3]
        self.assertEqual(screen.split(), ["dimensions:", "800x600"])
        self.assertTrue(runtime.startswith("/tmp/dn-"), runtime)
        self.assertEqual(bus, "bus")
        # Ended after it: its folder is gone.
        self.assertFalse(Path(runtime).exists())

    def testAskedToEndItEndsTheCommandAndTheSession(self):
        told = Path(self.logs) / "told"
        runner = subprocess.Popen(["/usr/bin/python3", str(self.SESSION_PY), "run", "--out", self.logs, "--",
                                   "sh", "-c", f'echo $$ "$XDG_RUNTIME_DIR" >{told}.tmp && mv {told}.tmp {told}; '
                                   'exec sleep 300'])
        own, command = [], None
        try:
            sessions.WaitFor("the command to start", lambda: told.exists(), 60)
            command, runtime = told.read_text().split()
            # Xvfb and the session bus, beside the command.
            own = [pid for pid in sessions.Children(runner.pid) if pid != int(command)]
            self.assertEqual(len(own), 2, own)
            runner.terminate()
            self.assertEqual(runner.wait(60), 128 + signal.SIGTERM)
            self.assertFalse(Alive(int(command)))
            self.assertFalse(any(Alive(pid) for pid in own))
            self.assertFalse(Path(runtime).exists())
        finally:
            if runner.poll() is None:
                runner.kill()
                runner.wait()
            # Whatever a failing run left behind, ours by pid.
            for pid in own + ([int(command)] if command else []):
                if Alive(pid):
                    os.kill(pid, signal.SIGKILL)


class TEnvironmentTest(unittest.TestCase):
    def testNoneTakesANameAway(self):
        self.assertEqual(sessions.Environment({"DISPLAY": ":1", "HOME": "/h"}, {"DISPLAY": None, "A": "b"}),
                         {"HOME": "/h", "A": "b"})
        self.assertEqual(sessions.Environment({"HOME": "/h"}, None), {"HOME": "/h"})


class TWaitTest(unittest.TestCase):
    def testABoundReachedTellsTheState(self):
        with self.assertRaises(sessions.TimedOut) as caught:
            sessions.WaitFor("the box", lambda: None, 0.2, lambda: "only Vue is shown")
        self.assertIn("the box", str(caught.exception))
        self.assertIn("only Vue is shown", str(caught.exception))

    def testTheFirstTrueValueIsReturned(self):
        values = iter([0, "", "found"])
        self.assertEqual(sessions.WaitFor("a value", lambda: next(values), 5, step=0), "found")

    def testAProgramThatEndsWithoutItsLineIsAnError(self):
        reader, writer = os.pipe()
        os.close(writer)
        with self.assertRaisesRegex(RuntimeError, "Xvfb did not start"):
            sessions.ReadLine(reader, 5, "Xvfb")
        os.close(reader)


if __name__ == "__main__":
    unittest.main()
