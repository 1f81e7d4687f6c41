#!/usr/bin/python3
"""What GNOME Shell tells of its session, for the end-to-end scripts:

  gnome_shell.py shot FILE     the screen, as the shell composes it, into FILE (PNG)
  gnome_shell.py windows       the shell's windows, one a line:
                               TITLE|WIDTHxHEIGHT|focus or -|x11 or wayland
  gnome_shell.py overview      "true" while the overview is up, else "false"
The shell answers screenshots and its window list only to the desktop's own
services, so this takes their names on the bus first (the session is the
test's own).
"""
import sys

from gi.repository import Gio, GLib

# The names the shell lets take screenshots and read its window list.
TRUSTED_NAMES = ("org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gnome")


def call(bus, name, path, interface, method, args=None, reply=None):
    return bus.call_sync(name, path, interface, method, args, reply and GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 300000, None).unpack()  # a hang guard only


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name in TRUSTED_NAMES:
        call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
             GLib.Variant("(su)", (name, 4)))  # DBUS_NAME_FLAG_DO_NOT_QUEUE
    command = sys.argv[1]
    if command == "shot":
        (done, _) = call(bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                         "org.gnome.Shell.Screenshot", "Screenshot",
                         GLib.Variant("(bbs)", (False, False, sys.argv[2])), "(bs)")
        sys.exit(0 if done else 1)
    elif command == "windows":
        (windows,) = call(bus, "org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                          "GetWindows", None, "(a{ta{sv}})")
        for window in windows.values():
            print(f"{window.get('title', '')}|{window.get('width', 0)}x{window.get('height', 0)}|"
                  f"{'focus' if window.get('has-focus') else '-'}|"
                  f"{'x11' if window.get('client-type') == 1 else 'wayland'}")
    elif command == "overview":
        (active,) = call(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive")), "(v)")
        print("true" if active else "false")
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
