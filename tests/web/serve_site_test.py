#!/usr/bin/env python3
"""scripts/serve-site.py against requests a browser never sends: each row of the
table is one raw request line and the status it must get, over a site whose
links lead inside it and out of it; then clients that drop their connection
mid-answer, which must leave nothing on stderr. Then what a browser does send:
the encodings it takes, the tags and dates it asks again with, a file changed
between two visits; and clients that come and say nothing, or say it slowly, to
the script run as it is at 1,024 descriptors, while others are answered.

    serve_site_test.py WORK_FOLDER
"""
import contextlib
import email.utils
import gzip
import http.client
import importlib.util
import io
import os
import resource
import shutil
import socket
import random
import struct
import subprocess
import sys
import time
from pathlib import Path

try:
    import brotli
except ImportError:  # the server then offers gzip alone
    brotli = None

ROOT = Path(__file__).resolve().parents[2]
SECRET = b"outside the site"
BIG = 4 << 20  # large enough that a dropped client is still being written to
BIG_BYTES = random.Random(4).randbytes(BIG)  # no two places alike: a byte lost or doubled shows
BR = "br" if brotli else "gzip"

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

# What the browsers send for a file, and what comes back: name, file, Accept-Encoding (None: not
# sent), the encoding expected (None: the file as it is), the bytes expected on the wire when they
# are known (a precompressed copy served as it is), or None to decode and compare with the file.
ENCODINGS = [
    ("not said: as it is", "page.js", None, None, None),
    ("identity asked", "page.js", "identity", None, None),
    ("gzip", "page.js", "gzip", "gzip", None),
    ("br before gzip at equal weight", "page.js", "gzip, deflate, br", BR, None),
    ("the weights followed", "page.js", "br;q=0.5, gzip;q=0.9", "gzip", None),
    ("br refused", "page.js", "br;q=0, gzip", "gzip", None),
    ("any", "page.js", "*", BR, None),
    ("none that the server has", "page.js", "deflate, zstd", None, None),
    ("gzip refused, nothing else", "page.js", "gzip;q=0", None, None),
    ("the page", "index.html", "gzip, deflate, br", BR, None),
    ("the module", "danse.wasm", "gzip, deflate, br", BR, None),
    ("the picture, compressed on the fly", "mademoiselle.bmp", "gzip, deflate, br", BR, None),
    ("the picture in gzip", "mademoiselle.bmp", "gzip", "gzip", None),
    ("a png: compressed already", "favicon.png", "gzip, deflate, br", None, None),
    ("an empty file", "empty.txt", "gzip", "gzip", None),
    ("a compressed copy beside, newer: sent as it is", "fresh.js", "gzip", "gzip", "fresh.js.gz"),
    ("a compressed copy beside, older: not sent", "stale.js", "gzip", "gzip", None),
]
PACKED_SUFFIXES = (".js", ".html", ".wasm", ".bmp", ".txt")  # the types that vary with Accept-Encoding

# A file asked again with what the browser kept from its first answer: name, headers ({tag},
# {gzipTag}: the first answers' tags; {modified}, {earlier}, {later}: their date, an hour before and
# after), the status expected.
CONDITIONS = [
    ("its tag", {"If-None-Match": "{tag}"}, 304),
    ("its tag, weak", {"If-None-Match": "W/{tag}"}, 304),
    ("its tag among others", {"If-None-Match": '"x", {tag}'}, 304),
    ("any tag", {"If-None-Match": "*"}, 304),
    ("another tag", {"If-None-Match": '"x"'}, 200),
    ("the gzip answer's tag, gzip taken", {"If-None-Match": "{gzipTag}", "Accept-Encoding": "gzip"}, 304),
    ("the plain answer's tag, gzip taken", {"If-None-Match": "{tag}", "Accept-Encoding": "gzip"}, 200),
    ("the gzip answer's tag, gzip not taken", {"If-None-Match": "{gzipTag}"}, 200),
    ("its date", {"If-Modified-Since": "{modified}"}, 304),
    ("a later date", {"If-Modified-Since": "{later}"}, 304),
    ("an earlier date", {"If-Modified-Since": "{earlier}"}, 200),
    ("a date that is none", {"If-Modified-Since": "yesterday"}, 200),
    ("another tag with its date: the tag decides", {"If-None-Match": '"x"', "If-Modified-Since": "{modified}"}, 200),
    ("a range: not served in parts, the whole file", {"Range": "bytes=0-3"}, 200),
]

# A file changed between two visits, so that its mtime alone may not tell: name, how.
CHANGES = [
    ("the same size, its mtime set a second on", "same-size"),
    ("another size, its mtime left as it falls", "longer"),
]


def LoadServer():
    found = importlib.util.spec_from_file_location("serve_site", ROOT / "scripts" / "serve-site.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def Script(lines):
    """Some text that compresses as a page's script does."""
    return "".join(f"function f{i}(a) {{ return a * {i} + {i * i}; }}\n" for i in range(lines)).encode()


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
    (site / "big.bin").write_bytes(BIG_BYTES)
    os.symlink("index.html", site / "alias.txt")
    os.symlink(work / "secret.txt", site / "out.txt")
    os.symlink(work / "outside", site / "outdir")
    os.symlink(work / "secret.txt", site / "linked-index" / "index.html")
    os.mkfifo(site / "fifo")
    # the files a page is made of
    (site / "page.js").write_bytes(Script(400))
    (site / "danse.wasm").write_bytes(b"\0asm\1\0\0\0" + bytes(range(256)) * 200)
    (site / "mademoiselle.bmp").write_bytes(b"BM" + bytes(52) + b"\xff\x80\x00" * 40000)
    (site / "favicon.png").write_bytes(b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 8)
    (site / "empty.txt").write_bytes(b"")
    (site / "changing.txt").write_bytes(b"before the change\n" * 50)
    for name, copy, age in (("fresh.js", Script(300), 0), ("stale.js", Script(200), -60)):
        (site / name).write_bytes(Script(300))
        (site / f"{name}.gz").write_bytes(gzip.compress(copy, 9, mtime=12345))  # not what the server would make
        made = (site / name).stat().st_mtime_ns
        os.utime(site / f"{name}.gz", ns=(made + age * 10**9, made + age * 10**9))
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


def CheckStalledReader(server, port):
    """A client that reads its answer whole gets every byte; one that stops reading is given up
    by the server (sendSeconds 2 here) and then finds its answer cut short."""
    failures = []
    for reads in (True, False):
        with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
            # Small enough that the file cannot all be buffered, and that it goes over in pieces.
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536 if reads else 4096)
            s.sendall(b"GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            if not reads and not WaitForAnswers(server):
                failures.append("a client that stopped reading: never given up")
                continue
            answer = b""
            with contextlib.suppress(ConnectionResetError):
                while chunk := s.recv(1 << 20):
                    answer += chunk
        body = answer.partition(b"\r\n\r\n")[2]
        if reads and body != BIG_BYTES:
            failures.append(f"a client that reads: {len(body)} bytes of the {BIG}")
        if not reads and len(body) >= BIG:
            failures.append("a client that stopped reading: sent the whole file all the same")
    return failures


def WaitForAnswers(server):
    """Until no request is being answered; the bound only guards against a hang."""
    deadline = time.monotonic() + 60
    while server.Busy():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


# --- what a browser sends
def Fetch(port, path, headers, method="GET"):
    """(status, headers, body) of one request with exactly these headers."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    try:
        connection.putrequest(method, path, skip_accept_encoding=True)
        for name, value in headers.items():
            connection.putheader(name, value)
        connection.endheaders()
        answer = connection.getresponse()
        return answer.status, answer.headers, answer.read()
    finally:
        connection.close()


def Decoded(body, encoding):
    if encoding == "br":
        return brotli.decompress(body)
    return gzip.decompress(body) if encoding == "gzip" else body


def CheckEncodings(port, site):
    failures = []
    for name, file, accepted, encoding, wire in ENCODINGS:
        asked = {} if accepted is None else {"Accept-Encoding": accepted}
        status, headers, body = Fetch(port, "/" + file, asked)
        content = (site / file).read_bytes()
        problems = []
        if status != 200:
            problems.append(f"status {status}")
        if headers.get("Content-Encoding") != encoding:
            problems.append(f"Content-Encoding {headers.get('Content-Encoding')}, not {encoding}")
        elif wire is not None and body != (site / wire).read_bytes():
            problems.append(f"not the bytes of {wire}")
        elif Decoded(body, encoding) != content:
            problems.append(f"decodes to {len(Decoded(body, encoding))} other bytes, not the file's {len(content)}")
        if headers.get("Content-Length") != str(len(body)):
            problems.append(f"Content-Length {headers.get('Content-Length')} for {len(body)} bytes")
        varies = file.endswith(PACKED_SUFFIXES)
        if (headers.get("Vary") == "Accept-Encoding") != varies:
            problems.append(f"Vary {headers.get('Vary')!r}")
        if headers.get("Cache-Control") != "no-cache" or not headers.get("ETag"):
            problems.append(f"Cache-Control {headers.get('Cache-Control')!r}, ETag {headers.get('ETag')!r}")
        # HEAD: the same answer without its body
        headStatus, headHeaders, headBody = Fetch(port, "/" + file, asked, "HEAD")
        for field in ("Content-Encoding", "Content-Length", "ETag", "Content-Type"):
            if headHeaders.get(field) != headers.get(field):
                problems.append(f"HEAD's {field} {headHeaders.get(field)!r}, GET's {headers.get(field)!r}")
        if headStatus != 200 or headBody:
            problems.append(f"HEAD: status {headStatus}, {len(headBody)} bytes of body")
        failures += [f"encoding, {name}: {p}" for p in problems]
    return failures


def CheckConditions(port, site):
    failures = []
    file = "page.js"
    content = (site / file).read_bytes()
    _, plain, _ = Fetch(port, "/" + file, {})
    _, packed, _ = Fetch(port, "/" + file, {"Accept-Encoding": "gzip"})
    if not (plain["ETag"] and packed["ETag"] and plain["Last-Modified"]):
        return [f"conditions: ETag {plain['ETag']!r}, {packed['ETag']!r}, Last-Modified {plain['Last-Modified']!r}"]
    modified = email.utils.parsedate_to_datetime(plain["Last-Modified"]).timestamp()
    fill = {"tag": plain["ETag"], "gzipTag": packed["ETag"], "modified": plain["Last-Modified"],
            "earlier": email.utils.formatdate(modified - 3600, usegmt=True),
            "later": email.utils.formatdate(modified + 3600, usegmt=True)}
    if plain["ETag"] == packed["ETag"]:
        failures.append(f"conditions: the plain and gzip answers share the tag {plain['ETag']}")
    for name, asked, expected in CONDITIONS:
        asked = {k: v.format(**fill) for k, v in asked.items()}
        status, headers, body = Fetch(port, "/" + file, asked)
        encoding = headers.get("Content-Encoding")
        if status != expected:
            failures.append(f"conditions, {name}: status {status}, not {expected}")
        elif status == 304 and (body or headers.get("ETag") not in (fill["tag"], fill["gzipTag"])):
            failures.append(f"conditions, {name}: 304 with {len(body)} bytes, ETag {headers.get('ETag')!r}")
        elif status == 200 and Decoded(body, encoding) != content:
            failures.append(f"conditions, {name}: not the whole file")
    return failures


def Change(path, how):
    if how == "same-size":
        before = path.stat().st_mtime_ns
        path.write_bytes(path.read_bytes().replace(b"before", b"beyond"))
        os.utime(path, ns=(before + 10**9, before + 10**9))
    else:
        path.write_bytes(path.read_bytes() + b"and after it\n")


def CheckChanges(port, site):
    """Each encoding's answer asked again with the tag kept from before the change: the new bytes
    whole, under a new tag, which a third visit then gets a 304 for."""
    failures = []
    path = site / "changing.txt"
    for name, how in CHANGES:
        kept = {e: Fetch(port, "/changing.txt", {"Accept-Encoding": e})[1]["ETag"] for e in ("identity", "gzip", BR)}
        if not all(kept.values()):
            failures.append(f"change, {name}: tags {kept}")
            continue
        Change(path, how)
        content = path.read_bytes()
        for encoding, tag in kept.items():
            asked = {"Accept-Encoding": encoding, "If-None-Match": tag}
            status, headers, body = Fetch(port, "/changing.txt", asked)
            got = headers.get("Content-Encoding")
            if status != 200 or headers.get("ETag") == tag or Decoded(body, got) != content:
                failures.append(f"change, {name}, {encoding}: status {status}, ETag {headers.get('ETag')} "
                                f"(was {tag}), {'the new bytes' if Decoded(body, got) == content else 'old bytes'}")
                continue
            again = Fetch(port, "/changing.txt", {**asked, "If-None-Match": headers["ETag"]})[0]
            if again != 304:
                failures.append(f"change, {name}, {encoding}: the new tag gets {again}, not 304")
    return failures


# --- clients that say nothing, or slowly, to the script itself at a small descriptor limit
DESCRIPTORS = 1024  # the server's limit
IDLE = 1100  # idle connections opened: more than the server could hold at that limit
ORDINARY = 5  # requests that must be answered meanwhile
SLOW_READERS = 40  # clients that ask for the big file and read none of it: more than the server's workers
THREADS_AT_MOST = 32  # the server's threads with every idle connection open


class TScript:
    """scripts/serve-site.py started on a free port at DESCRIPTORS descriptors, ended by its pid."""

    def __init__(self, site, requestSeconds, sendSeconds):
        self.process = subprocess.Popen(
            [sys.executable, str(ROOT / "scripts" / "serve-site.py"), str(site),
             "--request-seconds", str(requestSeconds), "--send-seconds", str(sendSeconds)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTORS, DESCRIPTORS)))
        address = self.process.stdout.readline().decode()
        if not address:
            sys.exit(f"FAIL serve-site.py did not start: {self.End()}")
        self.port = int(address.rstrip("/\n").rsplit(":", 1)[1])

    def Threads(self):
        status = Path(f"/proc/{self.process.pid}/status").read_text()
        return int(next(line.split()[1] for line in status.splitlines() if line.startswith("Threads:")))

    def End(self):
        """What it wrote on stderr."""
        self.process.terminate()
        _, errors = self.process.communicate(timeout=30)
        return errors.decode(errors="replace")


def Closed(sock, bound):
    """Whether the server closes sock (an end of file or a reset), reading what it says first."""
    sock.settimeout(bound)
    said = b""
    try:
        while chunk := sock.recv(4096):
            said += chunk
    except ConnectionResetError:
        pass
    except TimeoutError:
        return False, said
    return True, said


def CheckRequestTimeout(script):
    """With a request timeout of 1 s: a silent connection, one with half a head and one that sends
    a byte every 0.2 s are each closed before they are done; a keep-alive connection still carries
    two requests sent back to back."""
    failures = []
    port = script.port
    with socket.create_connection(("127.0.0.1", port), timeout=30) as silent, \
            socket.create_connection(("127.0.0.1", port), timeout=30) as half:
        half.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
        # what each is told before it is closed: nothing, as to an idle keep-alive; a 408
        for name, sock, said in (("silent", silent, b""), ("half a head", half, b"HTTP/1.1 408 ")):
            closed, got = Closed(sock, 30)
            if not closed or (got[:len(said)] != said if said else got):
                failures.append(f"timeout, {name}: {'closed' if closed else 'still open after 30 s'}, said {got[:40]!r}")
    request = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + b"s" * 200 + b"\r\n\r\n"
    with socket.create_connection(("127.0.0.1", port), timeout=30) as slow:
        try:
            for sent in range(len(request)):
                slow.sendall(request[sent:sent + 1])
                time.sleep(0.2)  # the client's pace: its whole head would take 40 s
            failures.append("timeout, a byte every 0.2 s: its whole head was taken")
        except (BrokenPipeError, ConnectionResetError):
            pass
    with socket.create_connection(("127.0.0.1", port), timeout=30) as kept:
        kept.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                     b"GET /sub/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        closed, said = Closed(kept, 30)
        if not closed or said.count(b"HTTP/1.1 200 ") != 2 or not said.endswith(b"sub page"):
            failures.append(f"keep-alive: two requests in one go got {said.count(b'HTTP/1.1 200 ')} answers")
    return failures


def CheckIdleFlood(script):
    """IDLE connections that never finish their head, then ORDINARY requests: each answered while
    idle ones are still held, the server's threads bounded all along."""
    failures = []
    idle = []
    stillOpen = 0
    try:
        for _ in range(IDLE):
            try:
                sock = socket.create_connection(("127.0.0.1", script.port), timeout=30)
                sock.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            except OSError as e:
                failures.append(f"idle flood: connection {len(idle) + 1} not taken ({e})")
                break
            idle.append(sock)
        threads = script.Threads()
        if threads > THREADS_AT_MOST:
            failures.append(f"idle flood: {threads} threads in the server, more than {THREADS_AT_MOST}")
        failures += OrdinaryAnswered(script, "idle flood")
        for sock in idle:
            sock.setblocking(False)
            try:
                sock.recv(1, socket.MSG_PEEK)  # an end of file, or a 408: closed by the server
            except BlockingIOError:
                stillOpen += 1  # nothing to read yet: still held
            except OSError:
                pass
        if not stillOpen:
            failures.append("idle flood: answered only once every idle connection had gone")
    finally:
        for sock in idle:
            sock.close()
    print(f"idle flood: {IDLE} idle connections, {ORDINARY} ordinary requests answered with "
          f"{stillOpen} idle ones still held")
    return failures


def OrdinaryAnswered(script, what):
    """ORDINARY plain requests for the page, one after another: a failure each that is not
    answered whole, told as what's."""
    failures = []
    for i in range(ORDINARY):
        try:
            status, _, body = Fetch(script.port, "/", {"Connection": "close"})
        except OSError as e:
            status, body = f"no answer ({e})", b""
        if status != 200 or body != b"the page":
            failures.append(f"{what}: ordinary request {i + 1}: {status}")
    return failures


def CheckSlowReaders(script):
    """SLOW_READERS clients that take none of their answer, which the server would wait 600 s
    for, then ORDINARY requests, each answered meanwhile."""
    failures = []
    slow = []
    try:
        for _ in range(SLOW_READERS):
            sock = socket.create_connection(("127.0.0.1", script.port), timeout=30)
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            sock.sendall(b"GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            slow.append(sock)
        for sock in slow:  # each has its answer begun: its request is past the workers
            sock.recv(1, socket.MSG_PEEK)
    except OSError as e:
        failures.append(f"slow readers: {len(slow)} asked, and not all answers begun ({e})")
    try:
        failures += OrdinaryAnswered(script, "slow readers")
    finally:
        for sock in slow:
            sock.close()
    return failures


def CheckScript(site):
    """The connection rows, each against the script as it runs."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = IDLE + 64  # the idle connections, and the test's own files
    if soft != resource.RLIM_INFINITY and soft < wanted:
        try:
            raised = hard == resource.RLIM_INFINITY or hard >= wanted
            resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard if raised else wanted))  # root may lift both
        except (ValueError, OSError):
            return [f"this test needs {wanted} descriptors of its own; its limit is {hard}"]
    failures = []
    for requestSeconds, sendSeconds, check in ((1, 30, CheckRequestTimeout), (60, 30, CheckIdleFlood),
                                               (60, 600, CheckSlowReaders)):
        script = TScript(site, requestSeconds, sendSeconds)
        try:
            failures += check(script)
        finally:
            errors = script.End()
        if errors:
            failures.append(f"{check.__name__}: the server said {errors.splitlines()[0]!r}")
    return failures


def main():
    work = Path(sys.argv[1]).resolve()
    site = MakeSite(work)
    made = sorted(p.name for p in site.rglob("*"))
    serveSite = LoadServer()
    errors = io.StringIO()
    with contextlib.redirect_stderr(errors):
        server = serveSite.Serve(str(site), sendSeconds=2)
        port = server.server_address[1]
        try:
            failures = CheckRequests(port)
            DropMidAnswer(port, 50)
            if not WaitForAnswers(server):
                failures.append("the dropped clients' requests never ended")
            # still serving after them
            if Ask(port, b"/")[0] != 200:
                failures.append("no answer after the dropped clients")
            failures += CheckStalledReader(server, port)
            failures += CheckEncodings(port, site) + CheckConditions(port, site) + CheckChanges(port, site)
        finally:
            server.shutdown()
            server.server_close()
    if sorted(p.name for p in site.rglob("*")) != made:
        failures.append("the server wrote into the site")
    if errors.getvalue():
        lines = errors.getvalue().splitlines()
        failures.append(f"{len(lines)} lines on stderr, the first: {lines[0]!r}")
    failures += CheckScript(site)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(REQUESTS)} requests, 50 dropped clients, a stalled reader, {len(ENCODINGS)} encodings, "
          f"{len(CONDITIONS)} conditions, {len(CHANGES)} changes, the request timeout, an idle flood and "
          f"{SLOW_READERS} slow readers: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
