#!/usr/bin/env python3
"""scripts/serve-site.py against requests a browser never sends: each row of the
table is one raw request line and the status it must get, over a site whose
links lead inside it and out of it; then clients that drop their connection
mid-answer, which must leave nothing on stderr.

    serve_site_test.py WORK_FOLDER
"""
import contextlib
import importlib.util
import io
import os
import shutil
import socket
import struct
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SECRET = b"outside the site"
BIG = 4 << 20  # large enough that a dropped client is still being written to

# raw path (sent as is, bytes), status, body expected for a 200
REQUESTS = [
    (b"/", 200, b"the page"),
    (b"/index.html?x=1#top", 200, b"the page"),
    (b"/sub", 301, None),
    (b"//sub", 301, None),  # its Location must stay on this host
    (b"/sub/", 200, b"sub page"),
    (b"/sub/a%20b.txt", 200, b"spaced"),
    (b"/%E2%82%AC.txt", 200, b"euro"),
    (b"/alias.txt", 200, b"the page"),  # a link that stays inside is served
    (b"/missing.txt", 404, None),
    (b"/index.html/", 404, None),
    (b"/empty/", 404, None),  # no listing of a folder without a page
    (b"/fifo", 404, None),  # answered, not waited on
    # out of the site, however it is asked for
    (b"/out.txt", 404, None),
    (b"/outdir/secret.txt", 404, None),
    (b"/linked-index/", 404, None),
    (b"/../secret.txt", 400, None),
    (b"/%2e%2e/secret.txt", 400, None),
    (b"/sub/%2E%2E/%2E%2E/secret.txt", 400, None),
    (b"/..%2fsecret.txt", 400, None),
    (b"/..%5csecret.txt", 400, None),
    # malformed paths
    (b"/a\x00b", 400, None),
    (b"/a%00b", 400, None),
    (b"/%zz", 400, None),
    (b"/%4", 400, None),
    (b"/%ff.txt", 400, None),
    (b"/%C3%28", 400, None),
    (b"/a%0Ab", 400, None),
    (b"/a%7Fb", 400, None),
    (b"index.html", 400, None),
    (b"http://127.0.0.1/index.html", 400, None),
    (b"*", 400, None),
]


def LoadServer():
    found = importlib.util.spec_from_file_location("serve_site", ROOT / "scripts" / "serve-site.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def MakeSite(work):
    """work/site, the folder served, and work/secret.txt beside it."""
    shutil.rmtree(work, ignore_errors=True)
    site = work / "site"
    (site / "sub").mkdir(parents=True)
    (site / "empty").mkdir()
    (site / "linked-index").mkdir()
    (work / "outside").mkdir()
    (work / "secret.txt").write_bytes(SECRET)
    (work / "outside" / "secret.txt").write_bytes(SECRET)
    (site / "index.html").write_bytes(b"the page")
    (site / "sub" / "index.html").write_bytes(b"sub page")
    (site / "sub" / "a b.txt").write_bytes(b"spaced")
    (site / "\u20ac.txt").write_bytes(b"euro")
    (site / "big.bin").write_bytes(bytes(BIG))
    os.symlink("index.html", site / "alias.txt")
    os.symlink(work / "secret.txt", site / "out.txt")
    os.symlink(work / "outside", site / "outdir")
    os.symlink(work / "secret.txt", site / "linked-index" / "index.html")
    os.mkfifo(site / "fifo")
    return site


def Ask(port, path):
    """The status, headers and body of one request for path."""
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(b"GET " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    if not lines[0].startswith(b"HTTP/"):
        return None, {}, b""
    headers = dict(line.split(b": ", 1) for line in lines[1:] if b": " in line)
    return int(lines[0].split()[1]), headers, body


def CheckRequests(port):
    failures = []
    for path, status, body in REQUESTS:
        try:
            got, headers, content = Ask(port, path)
        except OSError as e:
            failures.append(f"{path!r}: no answer ({e})")
            continue
        if got != status:
            failures.append(f"{path!r}: status {got}, not {status}")
        elif body is not None and content != body:
            failures.append(f"{path!r}: body {content[:40]!r}, not {body!r}")
        elif SECRET in content:
            failures.append(f"{path!r}: served a file outside the site")
        elif status == 301 and not headers.get(b"Location", b"").startswith(b"/sub/"):
            failures.append(f"{path!r}: Location {headers.get(b'Location')!r}")
    return failures


def DropMidAnswer(port, count):
    """count clients that ask for the big file, read a little and reset the connection."""
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port), timeout=30)
        s.sendall(b"GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        s.recv(1024)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))  # close with a reset
        s.close()


def WaitForHandlers(baseline):
    """Until every request's thread has ended; the bound only guards against a hang."""
    deadline = time.monotonic() + 60
    while threading.active_count() > baseline:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def main():
    work = Path(sys.argv[1]).resolve()
    site = MakeSite(work)
    serveSite = LoadServer()
    errors = io.StringIO()
    with contextlib.redirect_stderr(errors):
        server = serveSite.Serve(str(site))
        baseline = threading.active_count()
        port = server.server_address[1]
        try:
            failures = CheckRequests(port)
            DropMidAnswer(port, 50)
            if not WaitForHandlers(baseline):
                failures.append("the dropped clients' requests never ended")
            # still serving after them
            if Ask(port, b"/")[0] != 200:
                failures.append("no answer after the dropped clients")
        finally:
            server.shutdown()
            server.server_close()
    if errors.getvalue():
        lines = errors.getvalue().splitlines()
        failures.append(f"{len(lines)} lines on stderr, the first: {lines[0]!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(REQUESTS)} requests and 50 dropped clients, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
