"""Debian's nginx serving a copy of the web site under a subfolder, for the page check and the
benchmark: started by the test as a foreground process with a private configuration, its pid,
logs and temporary files in a short private folder of its own, on a free port of 127.0.0.1.
The text files and the module go out as their precompressed .gz siblings (gzip_static), any
other of their kind (the picture, a file without a sibling) compressed on the fly; ETag,
Last-Modified and 304 are nginx's own.
The faults a check asks for (an answer dropped or trickled, every answer dropped, none to be
kept) are marker files nginx looks for at each request, so each holds from the next request on,
with no reload and no worker left serving the old state.

   site = TNginxSite(source, root, "site", recorder)   # site.url: http://127.0.0.1:PORT/site/
   site.Drop("/danse.wasm"); site.Offline(); site.NoStore(); site.Trickle("/mademoiselle.bmp")
   site.Answers("mademoiselle.bmp")            # [(status, bytes sent, encoding, conditional), ...]
   site.close()"""
import os
import shutil
import socket
import subprocess
import tempfile
from pathlib import Path

import engines
import site_copy

NGINX = "/usr/sbin/nginx"

# The types the site serves, as browsers need them (wasm compiles as it comes only under its own).
TYPES = {"text/html": "html", "text/javascript": "js", "application/wasm": "wasm", "image/bmp": "bmp",
         "image/png": "png", "font/woff2": "woff2", "text/plain": "txt", "application/manifest+json": "webmanifest",
         "application/json": "json", "image/svg+xml": "svg", "text/css": "css"}

# One line an answer: what the access log says of each, read by Answers and Abandoned.
CONFIG = """
{user}
worker_processes 1;
daemon off;
pid {work}/nginx.pid;
error_log {work}/error.log notice;
events {{ worker_connections 64; }}
http {{
  types {{ {types} }}
  default_type application/octet-stream;
  log_format danse '$status $body_bytes_sent "$sent_http_content_encoding" "$request_completion" $request_uri $http_if_none_match$http_if_modified_since';
  access_log {work}/access.log danse;
  client_body_temp_path {work}/body;
  proxy_temp_path {work}/proxy;
  fastcgi_temp_path {work}/fastcgi;
  uwsgi_temp_path {work}/uwsgi;
  scgi_temp_path {work}/scgi;
  sendfile on;
  server {{
    listen 127.0.0.1:{port};
    root {root};
    # The faults: each a marker file under {faults}, looked for at every request (nginx caches
    # no file's existence unless told to). A dropped request is closed without a word (444).
    set $cacheControl no-cache;
    set $trickle 0;
    if (-f {faults}/offline) {{ return 444; }}
    if (-f {faults}/drop$uri) {{ return 444; }}
    if (-f {faults}/trickle$uri) {{ set $trickle 50; }}
    if (-f {faults}/no-store) {{ set $cacheControl no-store; }}
    limit_rate $trickle;
    gzip_static on;
    gzip on;
    # A file without a sibling (a copy in a subfolder, a check's own script) compressed as it goes.
    gzip_types text/javascript application/wasm application/manifest+json application/json image/svg+xml text/css
               text/plain image/bmp;
    gzip_comp_level 6;
    gzip_min_length 256;
    gzip_vary on;
    add_header Cache-Control $cacheControl;
  }}
}}
"""


def Missing():
    """Why nginx cannot run here, or None."""
    return None if os.access(NGINX, os.X_OK) else f"no {NGINX} (Debian's nginx-light)"


def FreePort():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class TNginx:
    """nginx serving root on a free port of 127.0.0.1 until close(), which ends it by its pid."""

    def __init__(self, root):
        # Short, private, and readable by nobody else: nginx's own files and nothing of the test's.
        self.work = Path(tempfile.mkdtemp(prefix="dn-"))
        self.faults = self.work / "faults"
        self.faults.mkdir()
        for attempt in range(5):
            self.port = FreePort()
            if self.Start(root):
                return
        shutil.rmtree(self.work, ignore_errors=True)
        raise RuntimeError("nginx did not start: " + self.ErrorLog())

    def Start(self, root):
        """Whether nginx came up on self.port; False when another process took it meanwhile."""
        types = " ".join(f"{kind} {extension};" for kind, extension in TYPES.items())
        # As root, nginx's workers would become nobody, who cannot read a private folder.
        user = "user root;" if os.geteuid() == 0 else ""
        (self.work / "nginx.conf").write_text(CONFIG.format(user=user, work=self.work, types=types, port=self.port,
                                                            root=Path(root).resolve(), faults=self.faults))
        (self.work / "error.log").write_text("")
        self.process = subprocess.Popen([NGINX, "-p", str(self.work), "-e", str(self.work / "error.log"), "-c",
                                         str(self.work / "nginx.conf")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            engines.WaitFor("nginx listening or ended", lambda: self.process.poll() is not None or self.Listens(),
                            bound=30)
        except engines.TimedOut:
            engines.EndProcess(self.process)
            raise RuntimeError("nginx neither listened nor ended: " + self.ErrorLog()) from None
        if self.process.poll() is None:
            return True
        if "Address already in use" not in self.ErrorLog():
            raise RuntimeError("nginx ended at start: " + self.ErrorLog())
        return False

    def Listens(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        except OSError:
            return False

    def ErrorLog(self):
        try:
            return (self.work / "error.log").read_text().strip()
        except OSError:
            return ""

    def Logged(self):
        """Each answer so far: (status, body bytes, encoding, whether it was sent whole, path,
        whether the request was conditional: If-None-Match or If-Modified-Since)."""
        # nginx writes each line once the answer is sent or given up: a caller waits for the one it expects.
        for line in (self.work / "access.log").read_text().splitlines():
            # The validators last: a date has spaces; nginx writes "-" for each one not sent.
            status, sent, encoding, completion, uri, asked = line.split(" ", 5)
            yield (int(status), int(sent), encoding.strip('"').replace("-", ""), completion == '"OK"',
                   uri.split("?")[0], asked != "--")

    def Answers(self, path):
        """What nginx answered to each request for path so far: (status, body bytes, encoding,
        whether the request was conditional)."""
        return [(status, sent, encoding, asked) for status, sent, encoding, _, uri, asked in self.Logged()
                if uri == path]

    def Abandoned(self, paths):
        """How many answers for paths their client gave up before the end (a dropped one is no answer)."""
        return sum(1 for status, _, _, whole, uri, _ in self.Logged() if uri in paths and not whole and status != 444)

    def Fault(self, name, on):
        """A marker under the faults' folder made or taken away: name is "offline", "no-store",
        or "drop" or "trickle" followed by a request's path."""
        marker = self.faults / name.lstrip("/")
        if on:
            marker.parent.mkdir(parents=True, exist_ok=True)
            marker.write_text("")
        else:
            marker.unlink(missing_ok=True)

    def close(self):
        engines.EndProcess(self.process)
        shutil.rmtree(self.work, ignore_errors=True)


class TNginxSite:
    """A copy of the site at root/name with a recorder loaded first, served by nginx under /name/:
    the same interface as site_copy.TSite, each path given from the site's own folder ("/sw.js"),
    and the log of nginx's answers."""

    def __init__(self, source, root, name, recorder):
        self.folder = Path(root) / name
        site_copy.CopySite(source, self.folder, recorder)
        self.prefix = f"/{name}/"
        self.nginx = TNginx(root)
        self.url = f"http://127.0.0.1:{self.nginx.port}{self.prefix}"
        self.trickled = set()  # every path trickled so far, for Abandoned

    def Served(self, path):
        """A path in the site as nginx is asked for it."""
        return self.prefix + path.lstrip("/")

    def Drop(self, path, drop=True):
        """Whether requests for path are dropped: closed without an answer."""
        self.nginx.Fault("drop" + self.Served(path), drop)

    def Trickle(self, path, trickle=True):
        """Whether the answers for path come at 50 bytes a second."""
        if trickle:
            self.trickled.add(self.Served(path))
        self.nginx.Fault("trickle" + self.Served(path), trickle)

    def Offline(self, offline=True):
        """Whether every request is dropped, as for a browser with no network."""
        self.nginx.Fault("offline", offline)

    def NoStore(self, noStore=True):
        """Whether every answer forbids the browser to keep it."""
        self.nginx.Fault("no-store", noStore)

    def Abandoned(self):
        """How many trickled answers their client gave up."""
        return self.nginx.Abandoned(self.trickled)

    def Answers(self, name):
        """nginx's answers so far to the requests for name in the site: (status, bytes, encoding)."""
        return self.nginx.Answers(self.prefix + name)

    def close(self):
        self.nginx.close()

