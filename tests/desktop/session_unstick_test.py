#!/usr/bin/python3
"""The watch beside GNOME Shell (session.py's GnomeUnstick) against children of a stand-in
parent: it ends a forked copy that can never wake (one thread, asleep on a futex, still the
parent's program), and leaves alone a copy that sleeps and one that waits with a second thread
that could wake it."""
import os
import select
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import session as sessions  # noqa: E402

# The stand-in: forks one child that does KIND, tells its pid, then how the child ended.
STAND_IN = r'''
import os, sys, threading, time
kind = sys.argv[1]
pid = os.fork()
if pid == 0:
    lock = threading.Lock()
    lock.acquire()
    if kind == "deadlocked":
        lock.acquire()
    elif kind == "threaded":
        threading.Thread(target=lock.acquire).start()
        lock.acquire()
    elif kind == "sleeping":
        time.sleep(600)
    os._exit(0)
print(pid)
_, status = os.waitpid(pid, 0)
print(f"signal {os.WTERMSIG(status)}" if os.WIFSIGNALED(status) else f"status {os.WEXITSTATUS(status)}")
'''

# kind of child | the program the watch looks for: the parent's, or another's | taken for stuck
CASES = (
    ("deadlocked", "parent's", True),
    ("deadlocked", "another's", False),
    ("threaded", "parent's", False),
    ("sleeping", "parent's", False),
)


def Told(parent, bound=60):
    """The stand-in's next line; "" when it tells nothing within bound seconds (a hang guard)."""
    ready, _, _ = select.select([parent.stdout], [], [], bound)
    return parent.stdout.readline().strip() if ready else ""


def Settled(pid):
    """The child in its state: asleep, and what it sleeps on told."""
    stat = sessions.ReadProc(f"/proc/{pid}/stat")
    return sessions.ReadProc(f"/proc/{pid}/wchan") not in ("", "0") and stat.rpartition(") ")[2][:1] == "S"


class TGnomeUnstickTest(unittest.TestCase):
    def testTellsAStuckCopyFromOneThatMayWake(self):
        for kind, whose, stuck in CASES:
            with self.subTest(kind=kind, program=whose):
                parent = subprocess.Popen([sys.executable, "-u", "-c", STAND_IN, kind], stdout=subprocess.PIPE,
                                          text=True, bufsize=1)
                child = None
                try:
                    child = int(Told(parent) or 0) or self.fail(f"{kind}: the stand-in told no child")
                    program = os.readlink(f"/proc/{parent.pid}/exe")
                    if whose != "parent's":
                        program = "/usr/bin/gnome-shell-of-another-name"
                    sessions.WaitFor(f"the {kind} child to settle", lambda: Settled(child), 60,
                                     lambda: sessions.ReadProc(f"/proc/{child}/wchan"))
                    wchan = sessions.ReadProc(f"/proc/{child}/wchan")
                    self.assertEqual(sessions.StuckCopy(child, program), stuck, f"wchan {wchan}")
                    said = []
                    watch = sessions.TGnomeWatch(parent.pid, program, say=said.append)
                    if stuck:
                        # The watch itself ends it, the parent sees it killed, and the watch
                        # ends with its parent.
                        self.assertEqual(Told(parent), "signal 9", "the watch did not end the child")
                        self.assertEqual(parent.wait(60), 0)
                        self.assertTrue(watch.Ended(60), "the watch outlived its parent")
                        self.assertEqual(len(said), 1, said)
                        self.assertIn(str(child), said[0])
                    else:
                        # Left alone while the watch looks at it again and again.
                        self.assertFalse(watch.Ended(1))
                        self.assertTrue(sessions.Alive(child))
                        self.assertEqual(said, [])
                        watch.close()
                finally:
                    for pid in (child, parent.pid):
                        if pid:
                            try:
                                os.kill(pid, 9)
                            except ProcessLookupError:
                                pass
                    parent.wait()
                    parent.stdout.close()


if __name__ == "__main__":
    unittest.main()
