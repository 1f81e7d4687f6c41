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
The pointer moves by relative steps only (absolute ones need a screen-cast
stream): first into the bottom-right corner, where no hot corner is, then back.
"""
import sys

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


def proxy(bus, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, SERVICE, path, interface, None)


def main():
    width, height = (int(n) for n in sys.argv[1].split("x"))
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    desktop = proxy(bus, "/org/gnome/Mutter/RemoteDesktop", SERVICE)
    (path,) = desktop.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, TIMEOUT_MS, None).unpack()
    session = proxy(bus, path, SERVICE + ".Session")
    session.call_sync("Start", None, Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)

    def call(method, signature=None, *args):
        session.call_sync(method, GLib.Variant(signature, args) if signature else None,
                          Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)

    def type_keys(keys):
        for key, state in [(k, True) for k in keys] + [(k, False) for k in reversed(keys)]:
            call("NotifyKeyboardKeysym", "(ub)", key, state)

    def move(x, y):
        call("NotifyPointerMotionRelative", "(dd)", 4.0 * width, 4.0 * height)
        call("NotifyPointerMotionRelative", "(dd)", float(x - (width - 1)), float(y - (height - 1)))

    # The seat offers clients a keyboard from the first key on, and the first
    # key of a session may be lost: a Shift. The first press of its pointer
    # may be lost too, unless the pointer has moved before.
    type_keys([0xFFE1])
    call("NotifyPointerMotionRelative", "(dd)", 4.0 * width, 4.0 * height)
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if words[0] == "key":
            type_keys([keysym(name) for name in words[1].split("+")])
        elif words[0] in ("move", "click"):
            move(int(words[1]), int(words[2]))
            if words[0] == "click":
                call("NotifyPointerButton", "(ib)", BUTTON_LEFT, True)
                call("NotifyPointerButton", "(ib)", BUTTON_LEFT, False)
        else:
            sys.exit(f"unknown command {words[0]}")
        print("ok", flush=True)


if __name__ == "__main__":
    main()
