#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 at a free port (or the one given) and prints its address.

   scripts/serve-site.py FOLDER [--port N] [--for-seconds S]

Only this machine can reach it, and only the files inside the folder: a link that
leads out of it is not followed. With --for-seconds it stops by itself after S seconds."""
import argparse
import functools
import http
import http.server
import os
import re
import stat
import sys
import threading
import urllib.parse

# A % not followed by two hex digits: no browser sends one.
BAD_ESCAPE = re.compile(r"%(?![0-9A-Fa-f]{2})")


class BadPath(Exception):
    pass


def SiteWords(rawPath):
    """The names a request's path gives, from the site's root down, and whether it
    ends with a slash. Raises BadPath unless the path is absolute, printable ASCII
    with well-formed escapes, and its names valid UTF-8 without control
    characters, backslashes or '..'."""
    path = rawPath.split("?", 1)[0].split("#", 1)[0]
    if not path.startswith("/") or BAD_ESCAPE.search(path) or not all(" " < c <= "~" for c in path):
        raise BadPath()
    try:
        path = urllib.parse.unquote_to_bytes(path).decode("utf-8")
    except UnicodeDecodeError:
        raise BadPath() from None
    if any(c < " " or c in "\x7f\\" for c in path):
        raise BadPath()
    words = [w for w in path.split("/") if w not in ("", ".")]
    if ".." in words:
        raise BadPath()
    return words, path.endswith("/")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile wasm as it arrives only when it is served under its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".woff2": "font/woff2"}

    def do_GET(self):
        if self.Resolve():
            super().do_GET()

    def do_HEAD(self):
        if self.Resolve():
            super().do_HEAD()

    def Resolve(self):
        """Finds the file the request names, its links followed, and keeps it for
        translate_path; or answers the request itself (400, 404) and says so."""
        try:
            words, slash = SiteWords(self.path)
        except BadPath:
            self.send_error(http.HTTPStatus.BAD_REQUEST, "Malformed path")
            return False
        root = os.path.realpath(self.directory)
        found = self.Inside(root, os.path.join(root, *words))
        if found and os.path.isdir(found):
            if not slash:
                self.found_ = found  # the base class sends it on to the folder's name with a slash
                return True
            found, slash = self.Inside(root, os.path.join(found, "index.html")), False  # a page, never a listing
        if not found or slash or not self.IsFile(found):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return False
        self.found_ = found
        return True

    @staticmethod
    def Inside(root, path):
        """path's real path if it lies inside root, else None."""
        try:
            real = os.path.realpath(path, strict=True)
        except (OSError, ValueError):
            return None
        return real if os.path.commonpath([root, real]) == root else None

    @staticmethod
    def IsFile(path):
        # Only regular files: opening a FIFO would wait for a writer.
        try:
            return stat.S_ISREG(os.stat(path).st_mode)
        except OSError:
            return False

    def translate_path(self, path):
        return self.found_

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that goes before its answer is sent is no fault of the server's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def Serve(folder, port=0, handler=SiteHandler):
    """A started server for folder in a thread of its own (handler: SiteHandler or a subclass); call
    shutdown() to stop it."""
    handler = functools.partial(handler, directory=folder)
    server = SiteServer(("127.0.0.1", port), handler)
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
