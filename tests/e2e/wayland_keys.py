#!/usr/bin/python3
"""Keys typed into mutter's headless Wayland session, through its remote-desktop
service, for the end-to-end script. The service's session lasts as long as
the connection that made it, so this stays running:

  wayland_keys.py     prints "ready" once the session (and with it a keyboard)
                      is there; then for each line of keysyms read ("0xffe9 0xffc1"),
                      presses them in order, releases them in reverse, prints "ok"
"""
import sys

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"


def proxy(bus, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, SERVICE, path, interface, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    desktop = proxy(bus, "/org/gnome/Mutter/RemoteDesktop", SERVICE)
    (path,) = desktop.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, -1, None).unpack()
    session = proxy(bus, path, SERVICE + ".Session")
    session.call_sync("Start", None, Gio.DBusCallFlags.NONE, -1, None)

    def type_keys(keys):
        for key, state in [(k, True) for k in keys] + [(k, False) for k in reversed(keys)]:
            session.call_sync("NotifyKeyboardKeysym", GLib.Variant("(ub)", (key, state)),
                              Gio.DBusCallFlags.NONE, -1, None)

    # The seat offers clients a keyboard from the first key on: a Shift.
    type_keys([0xFFE1])
    print("ready", flush=True)
    for line in sys.stdin:
        type_keys([int(word, 0) for word in line.split()])
        print("ok", flush=True)


if __name__ == "__main__":
    main()
