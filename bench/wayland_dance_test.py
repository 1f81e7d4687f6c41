#!/usr/bin/python3
"""The Wayland dance benchmark's readings: of a log (wayland_dance.DanceIn: which press starts a
dance, which commits are its frames, and the log's clock across its wrap, on small logs written
out line by line), and of where a program waits (WaitsForInput, on lines of /proc/PID/syscall)."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import wayland_dance  # noqa: E402

# Vue's toplevel on wl_surface@37, a second toplevel (the error box) on wl_surface@60.
WINDOWS = [
    "[   1000.000]  -> wl_compositor@5.create_surface(new id wl_surface@37)",
    "[   1000.010]  -> xdg_wm_base@30.get_xdg_surface(new id xdg_surface@47, wl_surface@37)",
    "[   1000.020]  -> xdg_surface@47.get_toplevel(new id xdg_toplevel@51)",
    '[   1000.030]  -> xdg_toplevel@51.set_title("Vue")',
    "[   1000.040]  -> wl_compositor@5.create_surface(new id wl_surface@60)",
    "[   1000.050]  -> xdg_wm_base@30.get_xdg_surface(new id xdg_surface@61, wl_surface@60)",
    "[   1000.060]  -> xdg_surface@61.get_toplevel(new id xdg_toplevel@62)",
    '[   1000.070]  -> xdg_toplevel@62.set_title("danse")',
    "[   1000.080] wl_keyboard@29.enter(1, wl_surface@37, array[0])",
]


def Frame(time, surface=37, buffer=68):
    return [f"[{time:11.3f}]  -> wl_surface@{surface}.attach(wl_buffer@{buffer}, 0, 0)",
            f"[{time + 0.002:11.3f}]  -> wl_surface@{surface}.damage_buffer(200, 200, 1160, 682)",
            f"[{time + 0.004:11.3f}]  -> wl_surface@{surface}.commit()"]


def Key(time, code, state, keyboard=29):
    return [f"[{time:11.3f}] wl_keyboard@{keyboard}.key(2, 10356481, {code}, {state})"]


CLOSED = ["[   9000.000] xdg_toplevel@51.close()",
          "[   9000.100]  -> wl_surface@37.attach(nil, 0, 0)",
          "[   9000.102]  -> wl_surface@37.commit()"]

# (what, the log after WINDOWS, the dance's ms and frames or None)
CASES = [
    ("the press to the last frame", Key(2000, 28, 1) + Frame(2000.5) + Frame(2012.5) + Frame(6000), (4000.004, 3)),
    ("the close's empty commit is no frame", Key(2000, 28, 1) + Frame(2001) + CLOSED, (1.004, 1)),
    ("frames before the press are not the dance's",
     Frame(1500) + Frame(1600) + Key(2000, 28, 1) + Frame(2100), (100.004, 1)),
    ("Return released, and other keys, are no press",
     Key(1900, 28, 0) + Key(1950, 56, 1) + Frame(1960) + Key(2000, 28, 1) + Frame(2010), (10.004, 1)),
    ("only the first press starts the dance: a later one waits in its queue",
     Key(2000, 28, 1) + Frame(2010) + Key(2020, 28, 1) + Frame(2030), (30.004, 2)),
    ("another window's commits are not its frames",
     Key(2000, 28, 1) + Frame(2010) + Frame(2500, surface=60, buffer=90), (10.004, 1)),
    ("a commit with nothing attached since the last is no frame",
     Key(2000, 28, 1) + Frame(2010) +
     ["[   2020.000]  -> wl_surface@37.damage_buffer(0, 0, 1360, 882)",
      "[   2020.010]  -> wl_surface@37.frame(new id wl_callback@44)",
      "[   2030.000]  -> wl_surface@37.commit()"], (10.004, 1)),
    ("the log's clock wraps at 2^32 microseconds",
     Key(4294960.000, 28, 1) + Frame(4294966.000) + Frame(5.000), (12.300, 2)),
    ("no press: no dance", Frame(2010), None),
    ("a press and no frame after it: no dance", Frame(1990) + Key(2000, 28, 1), None),
    ("lines that are not protocol messages are passed over",
     Key(2000, 28, 1) + ["danse: something printed", "[   2005.000] half a line("] + Frame(2010), (10.004, 1)),
]


class DanceInTest(unittest.TestCase):
    def test_cases(self):
        for what, lines, expected in CASES:
            with self.subTest(what):
                got = wayland_dance.DanceIn(WINDOWS + lines)
                if expected is None:
                    self.assertIsNone(got)
                else:
                    self.assertIsNotNone(got)
                    self.assertAlmostEqual(got[0], expected[0], places=3)
                    self.assertEqual(got[1], expected[1])

    def test_another_title(self):
        # The error box's window, were it the one asked for, has its own frames.
        lines = WINDOWS + Key(2000, 28, 1) + Frame(2010) + Frame(2500, surface=60, buffer=90)
        self.assertEqual(wayland_dance.DanceIn(lines, "danse")[1], 1)
        self.assertAlmostEqual(wayland_dance.DanceIn(lines, "danse")[0], 500.004, places=3)


# (what, the line of /proc/PID/syscall, whether it is a wait for input)
SYSCALLS = [
    ("poll with no end", "7 0x7ffd5e1c2a40 0x3 0xffffffff 0x0 0x0 0x0 0x7ffd5e1c2a18 0x7f0c5b8e1d2f", True),
    ("poll of one socket for a while: a start's bounded step", "7 0x7ffd5e1c2a40 0x1 0x5dc 0x0 0x0 0x0 0x7ffd 0x7f0c", False),
    ("poll of several for long: a loop beside GLib's timers", "7 0x7ffd5e1c2a40 0x3 0x1388 0x0 0x0 0x0 0x7ffd 0x7f0c",
     True),
    ("poll of several for a moment", "7 0x7ffd5e1c2a40 0x3 0x0 0x0 0x0 0x0 0x7ffd 0x7f0c", False),
    ("ppoll with no end", "271 0x55d0c8 0x2 0x0 0x0 0x8 0x0 0x7ffd 0x7f0c", True),
    ("ppoll with an end", "271 0x55d0c8 0x2 0x7ffd5e1c2a00 0x0 0x8 0x0 0x7ffd 0x7f0c", False),
    ("epoll_wait with no end", "232 0x4 0x7ffd5e1c2a40 0x20 0xffffffff 0x0 0x0 0x7ffd 0x7f0c", True),
    ("a read", "0 0x3 0x7ffd5e1c2a40 0x1000 0x0 0x0 0x0 0x7ffd 0x7f0c", False),
    ("running", "running", False),
    ("in no system call", "-1 0x7ffd5e1c2a18 0x7f0c5b8e1d2f", False),
]


class WaitsForInputTest(unittest.TestCase):
    def test_cases(self):
        for what, line, expected in SYSCALLS:
            with self.subTest(what):
                self.assertEqual(wayland_dance.WaitsForInput(line), expected)


if __name__ == "__main__":
    unittest.main()
