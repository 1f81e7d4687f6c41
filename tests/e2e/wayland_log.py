#!/usr/bin/python3
"""What a Wayland client said to its compositor and heard from it, read from
its WAYLAND_DEBUG log, for the end-to-end scripts: natively on Wayland no other
client may read a window, so the program's own traffic tells.

  wayland_log.py LOG toplevel TITLE     "TOPLEVEL SURFACE" of the live toplevel titled TITLE
  wayland_log.py LOG keyboard           the surface that has the keyboard now, or nothing
  wayland_log.py LOG pointer            the surface the pointer is on now, or nothing
  wayland_log.py LOG commits TITLE      how many times the surface last titled TITLE was committed
  wayland_log.py LOG buttons TITLE      how many pointer button events it had
  wayland_log.py LOG parent CHILD PARENT   exits 1 unless CHILD's toplevel was given PARENT's
  wayland_log.py LOG modal TITLE        exits 1 unless TITLE's surface was marked modal (gtk_shell1)
  wayland_log.py LOG pings TITLE        each ping of the compositor, one a line: "SERIAL AT LATE",
                                        AT how many times TITLE's surface had been committed when
                                        it came, LATE how many more before its pong ("never")
"""
import re
import sys

LINE = re.compile(r"^\[\s*[0-9.]+\]\s+(-> )?(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")


def messages(path):
    with open(path, errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if m:
                yield bool(m.group(1)), f"{m.group(2)}@{m.group(3)}", m.group(4), m.group(5)


class Traffic:
    def __init__(self, path):
        self.surface_of_xdg = {}      # xdg_surface -> wl_surface
        self.toplevel_surface = {}    # xdg_toplevel -> wl_surface, while it lives
        self.surface_titled = {}      # title -> the wl_surface of the last toplevel that had it
        self.title = {}               # xdg_toplevel -> title
        self.parent = {}              # xdg_toplevel -> xdg_toplevel
        self.gtk_surface = {}         # gtk_surface1 -> wl_surface
        self.modal = set()            # wl_surfaces marked modal
        self.commits = {}             # wl_surface -> count
        self.buttons = {}             # wl_surface -> count
        self.pointer_on = {}          # wl_pointer -> wl_surface
        self.keyboard = None
        self.pointer = None
        self.pings = []               # [serial, commits of each surface when pinged, commits at the pong or None]
        for request, obj, name, args in messages(path):
            self.take(request, obj, name, args)

    def take(self, request, obj, name, args):
        ids = re.findall(r"\w+@\d+", args)
        if request and name == "get_xdg_surface" and len(ids) == 2:
            self.surface_of_xdg[ids[0]] = ids[1]
        elif request and name == "get_toplevel" and ids:
            self.toplevel_surface[ids[0]] = self.surface_of_xdg.get(obj)
            self.title.pop(ids[0], None)
            self.parent.pop(ids[0], None)
        elif request and obj.startswith("xdg_toplevel@") and name == "destroy":
            self.toplevel_surface.pop(obj, None)
        elif request and obj.startswith("wl_surface@") and name == "destroy":
            # A toplevel's surface gone is the toplevel gone (libdecor may keep the role's objects a while).
            for top in [t for t, surface in self.toplevel_surface.items() if surface == obj]:
                del self.toplevel_surface[top]
        elif request and name == "set_title":
            self.title[obj] = args.strip().strip('"')
            self.surface_titled[self.title[obj]] = self.toplevel_surface.get(obj)
        elif request and name == "set_parent":
            self.parent[obj] = ids[0] if ids else None
        elif request and name == "get_gtk_surface" and len(ids) == 2:
            self.gtk_surface[ids[0]] = ids[1]
        elif request and obj.startswith("gtk_surface1@") and name == "set_modal":
            self.modal.add(self.gtk_surface.get(obj))
        elif request and obj.startswith("wl_surface@") and name == "commit":
            self.commits[obj] = self.commits.get(obj, 0) + 1
        elif not request and obj.startswith("wl_keyboard@") and name in ("enter", "leave"):
            self.keyboard = ids[0] if name == "enter" and ids else None
        elif not request and obj.startswith("wl_pointer@") and name in ("enter", "leave"):
            self.pointer_on[obj] = ids[0] if name == "enter" and ids else None
            self.pointer = self.pointer_on[obj]
        elif not request and obj.startswith("wl_pointer@") and name == "button":
            surface = self.pointer_on.get(obj)
            self.buttons[surface] = self.buttons.get(surface, 0) + 1
        elif not request and obj.startswith("xdg_wm_base@") and name == "ping":
            self.pings.append([args.strip(), dict(self.commits), None])
        elif request and obj.startswith("xdg_wm_base@") and name == "pong":
            for ping in self.pings:
                if ping[0] == args.strip() and ping[2] is None:
                    ping[2] = dict(self.commits)

    def toplevel(self, title):
        live = [t for t, name in self.title.items() if name == title and t in self.toplevel_surface]
        return live[-1] if live else None


def main():
    traffic = Traffic(sys.argv[1])
    command, args = sys.argv[2], sys.argv[3:]
    surface = traffic.surface_titled.get
    if command == "toplevel":
        top = traffic.toplevel(args[0])
        if top is None:
            sys.exit(1)
        print(top, traffic.toplevel_surface[top])
    elif command == "keyboard":
        if traffic.keyboard:
            print(traffic.keyboard)
    elif command == "pointer":
        if traffic.pointer:
            print(traffic.pointer)
    elif command == "commits":
        print(traffic.commits.get(surface(args[0]), 0))
    elif command == "buttons":
        print(traffic.buttons.get(surface(args[0]), 0))
    elif command == "parent":
        child, parent = traffic.toplevel(args[0]), traffic.toplevel(args[1])
        sys.exit(0 if child and parent and traffic.parent.get(child) == parent else 1)
    elif command == "modal":
        sys.exit(0 if surface(args[0]) in traffic.modal else 1)
    elif command == "pings":
        frame = surface(args[0])
        for serial, at_ping, at_pong in traffic.pings:
            late = "never" if at_pong is None else at_pong.get(frame, 0) - at_ping.get(frame, 0)
            print(serial, at_ping.get(frame, 0), late)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
