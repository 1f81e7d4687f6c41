#!/usr/bin/python3
"""Keys and clicks typed into a GNOME session (mutter or GNOME Shell, on X11 or
headless Wayland) through mutter's remote-desktop service, as a person's
keyboard and mouse would, for the end-to-end scripts. The service's session
lasts as long as the connection that made it, so this stays running:

  remote_desktop.py WxH    prints "ready" once the session (and with it a keyboard
                           and a pointer) is there; then reads one command a line and
                           prints "ok" once it is done:
      key CHORD            a key or keys held together, as xdotool names them ("Return",
                           "alt+F4", "shift+a"): pressed in order, released in reverse
      click X Y            moves the pointer to (X, Y) on the WxH screen, clicks button 1
      move X Y             moves the pointer there
Each step and each call to the service is a line on stderr, with its time, so
that the log of a session that hangs ends at the call not answered.
The pointer moves by relative steps only (absolute ones need a screen-cast
stream): first into the bottom-right corner, where no hot corner is, then back.
"""
import sys
import time

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
# A compositor still starting, on a loaded machine, may take long to answer: a hang guard only.
TIMEOUT_MS = 300000
BUTTON_LEFT = 0x110  # evdev's BTN_LEFT
# X's keysyms for the keys the scripts type that are no character.
KEYSYMS = {"Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "space": 0x20, "BackSpace": 0xFF08,
           "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9, "super": 0xFFEB,
           **{f"F{n}": 0xFFBE + n - 1 for n in range(1, 13)}}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and 0x20 < ord(name) < 0x7F:
        return ord(name)
    sys.exit(f"no keysym known for {name}")


def step(what):
    """A line on stderr per step, with the time: where a session hangs, its log says at which."""
    now = time.time()
    print(f"{time.strftime('%H:%M:%S', time.localtime(now))}.{int(now % 1 * 1000):03d} {what}",
          file=sys.stderr, flush=True)


def call(bus, path, interface, method, args=None, reply=None):
    """One method of the service, said on stderr first: a call the compositor never answers is
    the last line of the log."""
    step(f"{interface.rsplit('.', 1)[-1]}.{method}{args if args is not None else '()'}")
    return bus.call_sync(SERVICE, path, interface, method, args, reply and GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, TIMEOUT_MS, None).unpack()


def main():
    width, height = (int(n) for n in sys.argv[1].split("x"))
    step("connecting to the session bus")
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    # Plain calls, no proxies: a proxy would first load the object's properties, in a call of
    # its own with D-Bus's default bound.
    (path,) = call(bus, "/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", reply="(o)")
    session = SERVICE + ".Session"
    call(bus, path, session, "Start")

    def notify(method, signature, *args):
        call(bus, path, session, method, GLib.Variant(signature, args))

    def type_keys(keys):
        for key, state in [(k, True) for k in keys] + [(k, False) for k in reversed(keys)]:
            notify("NotifyKeyboardKeysym", "(ub)", key, state)

    def move(x, y):
        notify("NotifyPointerMotionRelative", "(dd)", 4.0 * width, 4.0 * height)
        notify("NotifyPointerMotionRelative", "(dd)", float(x - (width - 1)), float(y - (height - 1)))

    # The seat offers clients a keyboard from the first key on, and the first
    # key of a session may be lost: a Shift. The first press of its pointer
    # may be lost too, unless the pointer has moved before.
    type_keys([0xFFE1])
    notify("NotifyPointerMotionRelative", "(dd)", 4.0 * width, 4.0 * height)
    step("ready")
    print("ready", flush=True)
    for line in sys.stdin:
        step(f"command {line.strip()}")
        words = line.split()
        if words[0] == "key":
            type_keys([keysym(name) for name in words[1].split("+")])
        elif words[0] in ("move", "click"):
            move(int(words[1]), int(words[2]))
            if words[0] == "click":
                notify("NotifyPointerButton", "(ib)", BUTTON_LEFT, True)
                notify("NotifyPointerButton", "(ib)", BUTTON_LEFT, False)
        else:
            sys.exit(f"unknown command {words[0]}")
        print("ok", flush=True)


if __name__ == "__main__":
    main()
