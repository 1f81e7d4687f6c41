#!/usr/bin/python3
"""mutter's headless screen for the Wayland end-to-end rows, through its D-Bus
services (the session's bus; for pictures a PipeWire daemon in the session):

  mutter_screen.py scale SCALE   gives the one monitor the scale SCALE (2, 3:
                                 those mutter offers without its experimental
                                 settings), as the desktop's display settings do
  mutter_screen.py shot FILE     a screenshot of the monitor at its own pixels,
                                 through mutter's screen cast (PNG)
"""
import sys

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gio, GLib, Gst  # noqa: E402

TIMEOUT_MS = 60_000  # only a guard against a hang


def proxy(bus, service, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, service, path, interface, None)


def set_scale(bus, scale):
    config = proxy(bus, "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                   "org.gnome.Mutter.DisplayConfig")
    serial, monitors, _, _ = config.call_sync("GetCurrentState", None, 0, TIMEOUT_MS, None).unpack()
    (connector, *_), modes, _ = monitors[0]
    mode = next(m for m in modes if m[6].get("is-current"))
    if scale not in mode[5]:
        print(f"mutter offers the scales {mode[5]} on {connector}, not {scale}", file=sys.stderr)
        return 1
    # Method 1: a temporary configuration, applied at once and not stored.
    logical = [(0, 0, scale, 0, True, [(connector, mode[0], {})])]
    config.call_sync("ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})),
                     0, TIMEOUT_MS, None)
    _, _, applied, _ = config.call_sync("GetCurrentState", None, 0, TIMEOUT_MS, None).unpack()
    print(f"{connector} {mode[1]}x{mode[2]} at scale {applied[0][2]}")
    return 0 if applied[0][2] == scale else 1


def shot(bus, path):
    service = "org.gnome.Mutter.ScreenCast"
    cast = proxy(bus, service, "/org/gnome/Mutter/ScreenCast", service)
    (session_path,) = cast.call_sync("CreateSession", GLib.Variant("(a{sv})", ({},)), 0, TIMEOUT_MS, None).unpack()
    session = proxy(bus, service, session_path, service + ".Session")
    options = {"cursor-mode": GLib.Variant("u", 0)}  # the pointer not drawn in
    (stream_path,) = session.call_sync("RecordMonitor", GLib.Variant("(sa{sv})", ("", options)), 0, TIMEOUT_MS,
                                       None).unpack()
    nodes = []
    loop = GLib.MainLoop()

    def added(_connection, _sender, _path, _interface, _signal, parameters):
        nodes.append(parameters.unpack()[0])
        loop.quit()

    bus.signal_subscribe(service, service + ".Stream", "PipeWireStreamAdded", stream_path, None,
                         Gio.DBusSignalFlags.NONE, added)
    session.call_sync("Start", None, 0, TIMEOUT_MS, None)
    GLib.timeout_add(TIMEOUT_MS, loop.quit)
    loop.run()
    try:
        if not nodes:
            print("mutter started no PipeWire stream", file=sys.stderr)
            return 1
        return save_frame(nodes[0], path)
    finally:
        session.call_sync("Stop", None, 0, TIMEOUT_MS, None)


def save_frame(node, path):
    Gst.init(None)
    pipeline = Gst.parse_launch(f"pipewiresrc path={node} always-copy=true ! videoconvert ! video/x-raw,format=RGB "
                                "! appsink name=sink max-buffers=1 drop=true")
    pipeline.set_state(Gst.State.PLAYING)
    try:
        sample = pipeline.get_by_name("sink").emit("try-pull-sample", TIMEOUT_MS * Gst.MSECOND)
        if sample is None:
            print("no frame from the screen cast", file=sys.stderr)
            return 1
        caps = sample.get_caps().get_structure(0)
        width, height = caps.get_value("width"), caps.get_value("height")
        buffer = sample.get_buffer()
        ok, mapped = buffer.map(Gst.MapFlags.READ)
        if not ok:
            return 1
        try:
            from PIL import Image
            stride = len(mapped.data) // height
            Image.frombytes("RGB", (width, height), bytes(mapped.data), "raw", "RGB", stride).save(path)
        finally:
            buffer.unmap(mapped)
        return 0
    finally:
        pipeline.set_state(Gst.State.NULL)


def main(argv):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if len(argv) == 3 and argv[1] == "scale":
        return set_scale(bus, float(argv[2]))
    if len(argv) == 3 and argv[1] == "shot":
        return shot(bus, argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
