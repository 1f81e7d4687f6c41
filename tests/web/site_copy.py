"""A copy of the web build's site for a test or the benchmark to change: a recorder script loaded
before the program, in any engine (none has to offer a way to inject it), served on 127.0.0.1
by scripts/serve-site.py's server, which can also drop the answer to a request or trickle it, drop
every answer (as with no network), or forbid the browser to keep any."""
import gzip
import importlib.util
import shutil
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RECORDER_NAME = "danse-check-recorder.js"


def LoadServer():
    # The script's name has a dash, so it is loaded by path rather than imported.
    found = importlib.util.spec_from_file_location("serve_site", ROOT / "scripts" / "serve-site.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def CopySite(source, folder, recorder):
    """The site copied to folder, its page loading the recorder first."""
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(source, folder)
    (folder / RECORDER_NAME).write_text(recorder)
    page = folder / "index.html"
    html = page.read_text()
    head = html.index("<head>") + len("<head>")
    page.write_text(html[:head] + f'\n<script src="{RECORDER_NAME}"></script>' + html[head:])
    # A server that sends the precompressed sibling as it is would send the page without it.
    Repack(folder, "index.html")


def Repack(folder, *names):
    """The precompressed sibling of each named file that has one written anew from the file, as a
    new zip of the site carries them: a server that sends the sibling as it is (nginx's
    gzip_static) would otherwise send the file's old bytes."""
    for name in names:
        packed = Path(folder) / (name + ".gz")
        if packed.exists():
            packed.write_bytes(gzip.compress((Path(folder) / name).read_bytes(), mtime=0))


class TSite:
    def __init__(self, source, folder, recorder):
        self.folder = Path(folder)
        CopySite(source, self.folder, recorder)
        self.dropped = set()  # paths whose requests get no answer
        self.trickled = set()  # paths whose answers come a few bytes a second
        self.abandoned = 0  # trickled answers whose client went before the end
        self.offline = False  # every request dropped
        self.noStore = False  # every answer sent with Cache-Control: no-store
        self.lock = threading.Lock()
        server = LoadServer()
        site = self

        class Handler(server.SiteHandler):
            def do_GET(self):
                path = self.path.split("?")[0]
                with site.lock:
                    drop = path in site.dropped or site.offline
                    trickle = path in site.trickled
                if drop:
                    # The connection closed without a word: the browser's fetch fails as on a network error.
                    self.close_connection = True
                    return
                if trickle:
                    self.Trickle(path)
                    return
                super().do_GET()

            def end_headers(self):
                with site.lock:
                    noStore = site.noStore
                if noStore:
                    self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def Trickle(self, path):
                """The file at 50 bytes a second, as from a server that has all but stalled; a client
                that goes before the end is counted."""
                body = (site.folder / path.lstrip("/")).read_bytes()
                self.send_response(200)
                self.send_header("Content-Type", "image/bmp")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.close_connection = True
                try:
                    for at in range(0, len(body), 50):
                        self.wfile.write(body[at:at + 50])
                        self.wfile.flush()
                        time.sleep(1)  # the server's pace, not a test's wait
                except ConnectionError:
                    with site.lock:
                        site.abandoned += 1

        self.server = server.Serve(str(self.folder), handler=Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def Drop(self, path, drop=True):
        """Whether requests for path are dropped; all of them, as a browser tries again on a connection
        closed without an answer."""
        with self.lock:
            (self.dropped.add if drop else self.dropped.discard)(path)

    def Trickle(self, path, trickle=True):
        """Whether the answers for path come at 50 bytes a second."""
        with self.lock:
            (self.trickled.add if trickle else self.trickled.discard)(path)

    def Offline(self, offline=True):
        """Whether every request is dropped, as for a browser with no network."""
        with self.lock:
            self.offline = offline

    def NoStore(self, noStore=True):
        """Whether every answer forbids the browser to keep it, so that a file changed or dropped on
        the server is what the next load meets."""
        with self.lock:
            self.noStore = noStore

    def Abandoned(self):
        """How many trickled answers their client gave up."""
        with self.lock:
            return self.abandoned

    def close(self):
        self.server.shutdown()
