#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 at a free port (or the one given) and prints its address.

   scripts/serve-site.py FOLDER [--port N] [--for-seconds S] [--request-seconds R] [--send-seconds W]

Only this machine can reach it, and only the files inside the folder: a link that
leads out of it is not followed. With --for-seconds it stops by itself after S seconds.
A connection that has not sent a whole request R seconds (5) after it opened or after
its last answer is closed, and one that takes nothing of its answer for W seconds (30),
so idle and slow clients cannot hold the server."""
import argparse
import collections
import datetime
import email.utils
import errno
import functools
import gzip
import http
import http.server
import io
import os
import queue
import re
import resource
import selectors
import socket
import stat
import struct
import sys
import threading
import time
import traceback
import urllib.parse

try:
    import brotli
except ImportError:  # gzip alone then
    brotli = None

# A % not followed by two hex digits: no browser sends one.
BAD_ESCAPE = re.compile(r"%(?![0-9A-Fa-f]{2})")

REQUEST_SECONDS = 5.0  # for a whole request's head, as Apache's keep-alive wait
SEND_SECONDS = 30.0  # a client that takes none of its answer for this long has gone
WORKERS = 16  # requests answered at once; complete requests past them wait their turn
CONNECTIONS = 256  # held at once, fewer if the descriptors are short
SEND_CHUNK = 65536  # of a body, read and sent at a time
DESCRIPTORS_KEPT = 2 * WORKERS + 16  # for the files the answers open, the listener, the poller
HEAD_LIMIT = 65536 + 8192  # the base handler's longest request line, and some headers
HEAD_END = re.compile(rb"\n\r?\n")  # the empty line after a request's head

# Worth compressing: text, the module and the picture. Compressed here and kept in memory, never
# written beside the file, where a copy would go stale when someone replaces the picture; a
# copy someone else put there is sent as it is while it is no older than the file.
PACKED_TYPES = ("text/", "application/javascript", "application/json", "application/manifest+json",
                "application/wasm", "application/xml", "image/svg+xml", "image/bmp")
PACK_LIMIT = 32 << 20  # larger files go as they are, rather than whole into memory
PACKED_KEPT = 64 << 20  # bytes of compressed answers kept for the next client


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


# --- what an answer sends: its representation, its tag, whether the client has it already

def AcceptedEncodings(header):
    """The encodings this server has that the Accept-Encoding header allows, best first."""
    weights = {}
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        weight = 1.0
        match = re.search(r"q\s*=\s*([0-9.]+)", params)
        if match:
            try:
                weight = float(match.group(1))
            except ValueError:
                weight = 0.0
        weights[name.strip().lower()] = weight
    offered = (["br"] if brotli else []) + ["gzip"]
    allowed = [(weights.get(e, weights.get("*", 0.0)), -i, e) for i, e in enumerate(offered)]
    return [e for weight, _, e in sorted(allowed, reverse=True) if weight > 0]


def Compress(data, encoding):
    if encoding == "br":
        return brotli.compress(data, quality=9)  # 11 takes 50 times as long for a tenth less
    return gzip.compress(data, compresslevel=6, mtime=0)


def Tag(status, encoding=None):
    """A strong tag for a file's bytes as they stand, one per encoding of them."""
    return f'"{status.st_mtime_ns:x}-{status.st_size:x}{"-" + encoding if encoding else ""}"'


def TagMatches(header, tag):
    """Whether If-None-Match names tag (weakly, as the header is compared)."""
    return any(t == "*" or t.removeprefix("W/") == tag for t in re.findall(r'(?:W/)?"[^"]*"|\*', header))


def UnchangedSince(header, status):
    """Whether If-Modified-Since is no earlier than the file's last change, to the second."""
    try:
        since = email.utils.parsedate_to_datetime(header)
    except (TypeError, IndexError, OverflowError, ValueError):
        return False
    if since.tzinfo is None:
        since = since.replace(tzinfo=datetime.timezone.utc)  # the obsolete forms without a zone
    return int(status.st_mtime) <= since.timestamp()


def OpenFile(path):
    """(file, its status) if path is a regular file that opens, else (None, None). Opened without
    waiting, then looked at: a FIFO put there since the path was checked would wait for a writer."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError:
        return None, None
    status = os.fstat(fd)
    if not stat.S_ISREG(status.st_mode):
        os.close(fd)
        return None, None
    return os.fdopen(fd, "rb"), status


class TPackedStore:
    """Compressed answers kept by file and encoding, as long as the file's bytes stand; the oldest
    go first past PACKED_KEPT."""

    def __init__(self):
        self.kept_ = collections.OrderedDict()
        self.size_ = 0
        self.lock_ = threading.Lock()

    def Get(self, path, status, encoding, read):
        key = (path, encoding)
        stamp = (status.st_dev, status.st_ino, status.st_mtime_ns, status.st_size)
        with self.lock_:
            found = self.kept_.get(key)
            if found and found[0] == stamp:
                self.kept_.move_to_end(key)
                return found[1]
        packed = Compress(read(), encoding)  # outside the lock: another file's client need not wait
        with self.lock_:
            old = self.kept_.pop(key, None)
            self.size_ -= len(old[1]) if old else 0
            self.kept_[key] = (stamp, packed)
            self.size_ += len(packed)
            while self.size_ > PACKED_KEPT and len(self.kept_) > 1:
                self.size_ -= len(self.kept_.popitem(last=False)[1][1])
        return packed


class TSocketWriter(io.BufferedIOBase):
    """Writes straight to the connection, with nothing held back to flush."""

    def __init__(self, sock):
        self.sock_ = sock

    def writable(self):
        return True

    def write(self, data):
        self.sock_.sendall(data)
        return len(data)


class TRequest:
    """A connection whose request's head has come whole: what the handler is given, and the body
    it leaves for the poller to send."""

    def __init__(self, sock, head):
        self.sock = sock
        self.head = head
        self.body = None  # bytes, or a file to read to its end


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive: a page's files come over a few connections rather than one each.
    protocol_version = "HTTP/1.1"
    # Browsers compile wasm as it arrives only when it is served under its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".woff2": "font/woff2",
                      ".bmp": "image/bmp", ".webmanifest": "application/manifest+json"}

    # One request per handler: the server reads each request's head itself, so that a
    # connection waiting for one holds no thread, and gives the connection back after.
    def setup(self):
        self.connection = self.request.sock
        self.rfile = io.BytesIO(self.request.head)
        self.wfile = TSocketWriter(self.connection)

    def handle(self):
        self.close_connection = True
        self.handle_one_request()

    def finish(self):
        pass

    def copyfile(self, source, outputfile):
        # Left for the poller to send as the client takes it, so that one that reads slowly or
        # not at all holds no worker. Kept past the caller's close: bytes, or the file's own copy.
        if isinstance(source, io.BytesIO):
            self.request.body = source.getvalue()[source.tell():]
        else:
            self.request.body = os.fdopen(os.dup(source.fileno()), "rb")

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
        self.root_, self.found_ = root, found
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

    def send_head(self):
        """The file's headers, or a 304 when the client holds its bytes already, and what
        do_GET is to send after them."""
        if os.path.isdir(self.found_):
            return super().send_head()  # the move to the folder's name with a slash
        file, status = OpenFile(self.found_)
        if file is None:
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            kind = self.guess_type(self.found_)
            packable = kind.startswith(PACKED_TYPES)
            encoding, tagged, packed = self.Pack(file, status) if packable else (None, status, None)
            tag = Tag(tagged, encoding)
            asked = self.headers.get("If-None-Match")
            unchanged = (TagMatches(asked, tag) if asked is not None
                         else UnchangedSince(self.headers.get("If-Modified-Since"), status))
            self.send_response(http.HTTPStatus.NOT_MODIFIED if unchanged else http.HTTPStatus.OK)
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", self.date_time_string(status.st_mtime))
            # Asked again each time, a 304 when unchanged: a new site's page must not meet an old
            # module kept by the browser, and a picture replaced must dance at the next press.
            self.send_header("Cache-Control", "no-cache")
            if packable:
                self.send_header("Vary", "Accept-Encoding")
            body = packed() if packed and not unchanged else None  # compressed only when it is sent
            if not unchanged:
                self.send_header("Content-Type", kind)
                if encoding:
                    self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(status.st_size if body is None else len(body)))
            self.end_headers()
        except BaseException:
            file.close()
            raise
        if unchanged or body is not None:
            file.close()
            return None if unchanged else io.BytesIO(body)
        return file

    def Pack(self, file, status):
        """(encoding, the status it is tagged by, what gives its bytes) in the encoding the client
        likes best: a compressed copy beside the file if it is no older, else compressed here;
        (None, status, None) for the file as it is."""
        encodings = AcceptedEncodings(self.headers.get("Accept-Encoding"))
        if not encodings or status.st_size > PACK_LIMIT:
            return None, status, None
        encoding = encodings[0]
        beside, own = self.Beside(encoding, status)
        if beside:
            return encoding, own, beside
        return encoding, status, lambda: self.server.packed.Get(self.found_, status, encoding, file.read)

    def Beside(self, encoding, status):
        """(what reads the file's compressed sibling, its status) when it is no older than the
        file, or (None, None)."""
        sibling = self.Inside(self.root_, self.found_ + (".br" if encoding == "br" else ".gz"))
        file, own = OpenFile(sibling) if sibling else (None, None)
        if file is None:
            return None, None
        with file:
            if own.st_mtime_ns < status.st_mtime_ns or own.st_size > PACK_LIMIT:
                return None, None
            content = file.read()  # read now: the copy may be replaced before the tag is sent
        return (lambda: content), own

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


# --- the connections: heads read by one poller thread, answers written by a few workers

class TWaiting:
    """A connection waiting for its request's head: the bytes so far and when it started."""

    def __init__(self, address, data, since):
        self.address = address
        self.data = bytearray(data)
        self.since = since


class TSending:
    """A connection whose answer's body the poller sends: what is left of it, and what follows."""

    def __init__(self, address, body, keep, rest):
        self.address = address
        self.pending = body if isinstance(body, bytes) else b""
        self.file = None if isinstance(body, bytes) else body
        self.keep = keep  # whether it waits for another request after
        self.rest = rest  # what the client sent after this request
        self.since = time.monotonic()  # of the last bytes the client took


class SiteServer:
    """Holds at most `connections` connections. Those still sending a request's head wait in a
    poller and cost no thread; one that has not sent it within requestSeconds is closed, and
    when the server is full the one that has waited longest goes, so a new client always gets
    in. Complete requests are answered by WORKERS threads, and the poller sends the files they
    answer with as each client takes them, giving up on one that takes nothing for sendSeconds."""

    def __init__(self, address, handler, requestSeconds=REQUEST_SECONDS, sendSeconds=SEND_SECONDS,
                 connections=None):
        self.handler_ = handler
        self.requestSeconds_ = requestSeconds
        self.sendSeconds_ = sendSeconds
        self.connections_ = connections or HeldConnections()
        self.packed = TPackedStore()
        self.listener_ = socket.create_server(address, backlog=128)
        self.listener_.setblocking(False)
        self.server_address = self.listener_.getsockname()
        self.poller_ = selectors.DefaultSelector()
        self.wakeRead_, self.wakeWrite_ = socket.socketpair()
        self.wakeRead_.setblocking(False)
        self.wakeWrite_.setblocking(False)
        self.waiting_ = collections.OrderedDict()  # socket → TWaiting, oldest first
        self.sending_ = collections.OrderedDict()  # socket → TSending, longest without progress first
        self.busy_ = 0  # with a worker, or queued for one
        self.returned_ = queue.SimpleQueue()  # (socket, address, unread bytes, body, keep); None: closed
        self.ready_ = queue.SimpleQueue()  # (socket, address, head, unread bytes) for the workers
        self.workers_ = []
        self.stopping_ = False
        self.stopped_ = threading.Event()

    # the poller's side: every waiting connection, read by this one thread
    def serve_forever(self):
        self.poller_.register(self.listener_, selectors.EVENT_READ)
        self.poller_.register(self.wakeRead_, selectors.EVENT_READ)
        pausedUntil = None
        try:
            while not self.stopping_:
                if pausedUntil is not None and time.monotonic() >= pausedUntil:
                    self.poller_.register(self.listener_, selectors.EVENT_READ)
                    pausedUntil = None
                for key, _ in self.poller_.select(self.NextWait(pausedUntil)):
                    if key.fileobj is self.listener_:
                        if not self.Accept():
                            # Out of descriptors with none to free: tried again shortly, not in a spin.
                            self.poller_.unregister(self.listener_)
                            pausedUntil = time.monotonic() + 0.1
                    elif key.fileobj is self.wakeRead_:
                        self.TakeReturned()
                    elif key.fileobj in self.sending_:
                        self.Send(key.fileobj)
                    else:
                        self.Read(key.fileobj)
                self.CloseLate()
        finally:
            for sock in list(self.waiting_):
                self.Close(sock)
            for sock in list(self.sending_):
                self.EndSending(sock, False)
            self.poller_.close()
            self.listener_.close()
            self.wakeRead_.close()
            self.wakeWrite_.close()
            self.stopped_.set()

    def NextWait(self, pausedUntil):
        """Seconds until the oldest waiting connection's time is up, or the listener is tried again."""
        ends = [pausedUntil] if pausedUntil is not None else []
        if self.waiting_:
            ends.append(next(iter(self.waiting_.values())).since + self.requestSeconds_)
        if self.sending_:
            ends.append(next(iter(self.sending_.values())).since + self.sendSeconds_)
        return max(0.0, min(ends) - time.monotonic()) if ends else None

    def Held(self):
        return len(self.waiting_) + len(self.sending_) + self.busy_

    def Accept(self):
        """Takes the connections come; False when the process has no descriptor left for one."""
        for _ in range(64):  # then the waiting ones are read, and the rest taken next turn
            try:
                sock, address = self.listener_.accept()
            except BlockingIOError:
                return True
            except OSError as e:
                if e.errno not in (errno.EMFILE, errno.ENFILE):
                    return True
                if not self.waiting_:
                    return False
                self.Close(next(iter(self.waiting_)))
                continue
            if self.Held() >= self.connections_:
                if not self.waiting_:
                    sock.close()  # every one held is being answered: refused at once, not queued
                    continue
                self.Close(next(iter(self.waiting_)))
            self.Wait(sock, address, b"")
        return True

    def Wait(self, sock, address, data):
        sock.setblocking(False)
        self.waiting_[sock] = TWaiting(address, data, time.monotonic())
        self.poller_.register(sock, selectors.EVENT_READ)
        if data:
            self.Read(sock, fresh=False)  # a request sent right behind the last may be whole already

    def Close(self, sock, status=None):
        """Forgets a waiting connection and closes it, first saying why if status is given."""
        self.waiting_.pop(sock, None)
        self.poller_.unregister(sock)
        if status:
            try:
                sock.send(b"HTTP/1.1 " + status + b"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            except OSError:
                pass
        sock.close()

    def Read(self, sock, fresh=True):
        """Takes what a waiting connection sent; once its request's head is whole, gives it to a worker."""
        waiting = self.waiting_.get(sock)
        if waiting is None:
            return  # closed earlier in this turn, to make room
        searched = max(0, len(waiting.data) - 2)
        if fresh:
            try:
                data = sock.recv(65536)
            except BlockingIOError:
                return
            except OSError:
                data = b""
            if not data:
                self.Close(sock)
                return
            waiting.data += data
        else:
            searched = 0
        end = HEAD_END.search(waiting.data, searched)
        if not end:
            if len(waiting.data) > HEAD_LIMIT:
                self.Close(sock, b"431 Request Header Fields Too Large")
            return
        del self.waiting_[sock]
        self.poller_.unregister(sock)
        data = bytes(waiting.data)
        self.busy_ += 1
        self.ready_.put((sock, waiting.address, data[:end.end()], data[end.end():]))
        if len(self.workers_) < WORKERS and self.busy_ > len(self.workers_):
            worker = threading.Thread(target=self.Work, daemon=True)
            worker.start()
            self.workers_.append(worker)

    def CloseLate(self):
        """Closes the connections whose request has not come whole in time, and those that took
        nothing of their answer for too long, oldest first."""
        late = time.monotonic() - self.requestSeconds_
        while self.waiting_:
            sock, waiting = next(iter(self.waiting_.items()))
            if waiting.since > late:
                break
            # One that sent nothing is an idle keep-alive, closed without a word as browsers expect.
            self.Close(sock, b"408 Request Timeout" if waiting.data else None)
        late = time.monotonic() - self.sendSeconds_
        while self.sending_:
            sock, sending = next(iter(self.sending_.items()))
            if sending.since > late:
                break
            # With a reset: what the kernel still holds for a client that reads nothing is let go now.
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.EndSending(sock, False)

    def Send(self, sock):
        """Sends what the client takes now of its answer's body; once all is sent, the connection
        waits for its next request or is closed."""
        sending = self.sending_[sock]
        for _ in range(16):  # then the others get their turn
            if not sending.pending and sending.file:
                sending.pending = sending.file.read(SEND_CHUNK)
                if not sending.pending:
                    sending.file.close()
                    sending.file = None
            if not sending.pending:
                self.EndSending(sock, sending.keep)
                return
            try:
                sent = sock.send(sending.pending)
            except BlockingIOError:
                return
            except OSError:
                self.EndSending(sock, False)
                return
            sending.pending = sending.pending[sent:]
            sending.since = time.monotonic()
            self.sending_.move_to_end(sock)

    def EndSending(self, sock, keep):
        sending = self.sending_.pop(sock)
        self.poller_.unregister(sock)
        if sending.file:
            sending.file.close()
        if keep and not self.stopping_:
            self.Wait(sock, sending.address, sending.rest)
        else:
            sock.close()

    def TakeReturned(self):
        """The connections the workers are done with: kept ones wait for their next request."""
        try:
            while self.wakeRead_.recv(4096):
                pass
        except BlockingIOError:
            pass
        while True:
            try:
                sock, address, rest, body, keep = self.returned_.get_nowait()
            except queue.Empty:
                return
            self.busy_ -= 1
            if sock is None:
                continue
            if body is None:
                self.Wait(sock, address, rest)
                continue
            sock.setblocking(False)
            self.sending_[sock] = TSending(address, body, keep, rest)
            self.poller_.register(sock, selectors.EVENT_WRITE)

    # the workers' side: one answer at a time each
    def Work(self):
        while True:
            sock, address, head, rest = self.ready_.get()
            if sock is None:
                return
            request = TRequest(sock, head)
            keep = self.Answer(request, address) and not self.stopping_
            if keep or request.body is not None:
                self.returned_.put((sock, address, rest, request.body, keep))
            else:
                sock.close()
                self.returned_.put((None, None, None, None, None))
            try:
                self.wakeWrite_.send(b".")
            except OSError:
                pass  # the poller is awake already, or gone

    def Answer(self, request, address):
        """Whether the connection stays open for another request after this one's answer."""
        request.sock.setblocking(True)
        request.sock.settimeout(self.sendSeconds_)
        try:
            handler = self.handler_(request, address, self)
            return not handler.close_connection
        except (ConnectionError, TimeoutError):
            keep = False  # a client that goes before its answer is sent is no fault of the server's
        except Exception:
            print(f"Exception while answering {address}:", file=sys.stderr)
            traceback.print_exc()
            keep = False
        if request.body is not None and not isinstance(request.body, bytes):
            request.body.close()
        request.body = None
        return keep

    def Busy(self):
        """How many connections a worker answers, or will, or the poller sends an answer to."""
        return self.busy_ + len(self.sending_)

    def shutdown(self):
        self.stopping_ = True
        try:
            self.wakeWrite_.send(b".")
        except OSError:
            pass
        self.stopped_.wait()
        for _ in self.workers_:
            self.ready_.put((None, None, None, None))

    def server_close(self):
        self.listener_.close()


def HeldConnections():
    """CONNECTIONS, or fewer, so that the process keeps descriptors for the files it answers with."""
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY:
        return CONNECTIONS
    return max(8, min(CONNECTIONS, (soft - DESCRIPTORS_KEPT) // 2))  # one sent a file holds two


def Serve(folder, port=0, handler=SiteHandler, requestSeconds=REQUEST_SECONDS, sendSeconds=SEND_SECONDS):
    """A started server for folder in a thread of its own (handler: SiteHandler or a subclass); call
    shutdown() to stop it."""
    handler = functools.partial(handler, directory=folder)
    server = SiteServer(("127.0.0.1", port), handler, requestSeconds, sendSeconds)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--for-seconds", type=float, default=None)
    parser.add_argument("--request-seconds", type=float, default=REQUEST_SECONDS)
    parser.add_argument("--send-seconds", type=float, default=SEND_SECONDS)
    args = parser.parse_args()
    server = Serve(args.folder, args.port, requestSeconds=args.request_seconds,
                   sendSeconds=args.send_seconds)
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
