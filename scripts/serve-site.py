#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 at a free port (or the one given) and prints its address.

   scripts/serve-site.py FOLDER [--port N] [--for-seconds S]

Only this machine can reach it. With --for-seconds it stops by itself after S seconds."""
import argparse
import functools
import http.server
import sys
import threading


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile wasm as it arrives only when it is served under its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".woff2": "font/woff2"}

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def Serve(folder, port=0, handler=SiteHandler):
    """A started server for folder in a thread of its own (handler: SiteHandler or a subclass); call
    shutdown() to stop it."""
    handler = functools.partial(handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--for-seconds", type=float, default=None)
    args = parser.parse_args()
    server = Serve(args.folder, args.port)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    stop = threading.Event()
    try:
        stop.wait(args.for_seconds)
    except KeyboardInterrupt:
        pass
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
