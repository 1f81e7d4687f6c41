#!/usr/bin/python3
"""A screen reader's view of a program, for the end-to-end scripts (pyatspi).

  atspi_probe.py show APP            the app's windows and buttons, one a line
  atspi_probe.py press APP BUTTON    does the button's first action; with --expect-alert,
                                     waits for an alert's window:create and prints it
  atspi_probe.py alert APP           the alert on screen now: its name and its text
  atspi_probe.py gone APP ROLE NAME  waits until no such window is left
  atspi_probe.py listen              a reader that stays: listens to keys and windows' creation
                                     (so that programs hand it their keys), says "ready", and
                                     runs until it is ended or its bus goes
  atspi_probe.py keys COUNT          listens to every key pressed, as a screen reader does; prints
                                     "listening", then each of the next COUNT presses as
                                     "keysym=0x.. keycode=N text=T modifiers=M"
Waits up to --timeout seconds for what it looks for; exits 1 when it is not there.
"""
import argparse
import sys
import time

import pyatspi
from gi.repository import GLib


def app_named(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def wait_for(what, timeout):
    end = time.monotonic() + timeout
    while True:
        found = what()
        if found is not None or time.monotonic() > end:
            return found
        time.sleep(0.1)


def windows(app):
    return [w for w in app if w is not None]


def describe(accessible, indent=""):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    states = accessible.getState()
    flags = [name for name, state in (("focusable", pyatspi.STATE_FOCUSABLE), ("focused", pyatspi.STATE_FOCUSED),
                                      ("showing", pyatspi.STATE_SHOWING), ("enabled", pyatspi.STATE_ENABLED),
                                      ("modal", pyatspi.STATE_MODAL)) if states.contains(state)]
    line = f"{indent}{accessible.getRoleName()} \"{accessible.name}\" " \
           f"{extents.width}x{extents.height}+{extents.x}+{extents.y} {','.join(flags)}"
    try:
        action = accessible.queryAction()
        line += " actions=" + ",".join(action.getName(i) for i in range(action.nActions))
    except NotImplementedError:
        pass
    try:
        text = accessible.queryText()
        line += f" text=\"{text.getText(0, -1)}\""
    except NotImplementedError:
        pass
    print(line)
    for child in accessible:
        if child is not None:
            describe(child, indent + "  ")


def find(app, role, name):
    for window in windows(app):
        if window.getRole() == role and window.name == name:
            return window
        for child in window:
            if child is not None and child.getRole() == role and child.name == name:
                return child
    return None


def show(args):
    app = wait_for(lambda: app_named(args.app), args.timeout)
    if app is None:
        sys.exit(f"no application {args.app} on the bus")
    print(f"{app.getRoleName()} \"{app.name}\" toolkit={app.get_toolkit_name()}")
    for window in windows(app):
        describe(window, "  ")


def print_alert(alert):
    texts = [child.queryText().getText(0, -1) for child in alert if child is not None and child.getRole() == pyatspi.ROLE_LABEL]
    print(f"alert \"{alert.name}\" modal={alert.getState().contains(pyatspi.STATE_MODAL)} text=\"{' '.join(texts)}\"")


def press(args):
    app = wait_for(lambda: app_named(args.app), args.timeout)
    button = app and wait_for(lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, args.button), args.timeout)
    if button is None:
        sys.exit(f"no button {args.button} in {args.app}")
    created = []
    if args.expect_alert:
        def heard(event):
            if event.source.getRole() == pyatspi.ROLE_ALERT:
                created.append(event.source)
                pyatspi.Registry.stop()
        pyatspi.Registry.registerEventListener(heard, "window:create")
    if not button.queryAction().doAction(0):
        sys.exit(f"{args.button} refused its action")
    if args.expect_alert:
        GLib.timeout_add(int(args.timeout * 1000), pyatspi.Registry.stop)
        pyatspi.Registry.start()
        if not created:
            sys.exit("no alert was announced (window:create)")
        print_alert(created[0])


def alert(args):
    app = wait_for(lambda: app_named(args.app), args.timeout)
    found = app and wait_for(lambda: next((w for w in windows(app) if w.getRole() == pyatspi.ROLE_ALERT), None),
                             args.timeout)
    if found is None:
        sys.exit("no alert")
    print_alert(found)


def gone(args):
    role = getattr(pyatspi, "ROLE_" + args.role.upper())
    app = wait_for(lambda: app_named(args.app), args.timeout)
    if app is None:
        sys.exit(f"no application {args.app} on the bus")
    if wait_for(lambda: True if find(app, role, args.name) is None else None, args.timeout) is None:
        sys.exit(f"{args.role} {args.name} is still there")


def listen(args):
    pyatspi.Registry.registerEventListener(lambda event: None, "window:create")
    pyatspi.Registry.registerKeystrokeListener(lambda event: False, mask=pyatspi.allModifiers())
    print("ready", flush=True)
    pyatspi.Registry.start()


def keys(args):
    heard = []

    def listener(event):
        heard.append(event)
        print(f"keysym={event.id:#x} keycode={event.hw_code} text={event.event_string} modifiers={event.modifiers}",
              flush=True)
        if len(heard) >= args.count:
            pyatspi.Registry.stop()
        return False  # a reader that only listens: the program gets its keys

    pyatspi.Registry.registerKeystrokeListener(listener, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT,), synchronous=True)
    print("listening", flush=True)
    GLib.timeout_add(int(args.timeout * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    if len(heard) < args.count:
        sys.exit(f"heard {len(heard)} keys of {args.count}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=60)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("listen").set_defaults(handler=listen)
    command = commands.add_parser("keys")
    command.add_argument("count", type=int)
    command.set_defaults(handler=keys)
    for name, handler in (("show", show), ("press", press), ("alert", alert), ("gone", gone)):
        command = commands.add_parser(name)
        command.add_argument("app")
        if name == "press":
            command.add_argument("button")
            command.add_argument("--expect-alert", action="store_true")
        if name == "gone":
            command.add_argument("role")
            command.add_argument("name")
        command.set_defaults(handler=handler)
    args = parser.parse_args()
    args.handler(args)


if __name__ == "__main__":
    main()
