"""Headless Chromium driven over the DevTools protocol, and the site served on
127.0.0.1: what the web build's page test and its benchmark share."""
import base64
import importlib.util
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request
from pathlib import Path

import websocket  # Debian's python3-websocket

ROOT = Path(__file__).resolve().parents[2]


def LoadServer():
    # The script's name has a dash, so it is loaded by path rather than imported.
    found = importlib.util.spec_from_file_location("serve_site", ROOT / "scripts" / "serve-site.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def FindChromium():
    """The browser named by DANSE_CHROMIUM, else the first on PATH; None if there is none."""
    named = os.environ.get("DANSE_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


class TimedOut(AssertionError):
    pass


def WaitFor(what, check, bound=60.0, step=0.02):
    """Polls check() until it returns something true, which it returns; the bound is a hang guard."""
    end = time.monotonic() + bound
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise TimedOut(f"timed out waiting for {what}")
        time.sleep(step)


class Browser:
    """One headless Chromium with a fresh profile and one page, ended by its pid on close()."""

    def __init__(self, executable):
        self.profile = tempfile.mkdtemp(prefix="danse-chromium-")
        flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-extensions", "--disable-default-apps", "--mute-audio",
                 "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                 "--window-size=1024,768", f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen([executable, *flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        portFile = Path(self.profile) / "DevToolsActivePort"
        WaitFor("Chromium's DevTools port",
                lambda: self.process.poll() is not None or (portFile.exists() and "\n" in portFile.read_text()))
        if self.process.poll() is not None:
            raise RuntimeError(f"Chromium ended at start with status {self.process.returncode}")
        port = int(portFile.read_text().split("\n")[0])
        pages = WaitFor("a page target", lambda: [t for t in json.load(urllib.request.urlopen(
            f"http://127.0.0.1:{port}/json/list", timeout=10)) if t["type"] == "page"])
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        self.nextId = 0
        self.events = []
        # A headless page never has the system's focus; a person's page in front does.
        self.Send("Emulation.setFocusEmulationEnabled", enabled=True)

    def Send(self, method, **params):
        self.nextId += 1
        wanted = self.nextId
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def Eval(self, expression, awaitPromise=False):
        result = self.Send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=awaitPromise)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def WaitFor(self, what, expression, bound=60.0):
        return WaitFor(what, lambda: self.Eval(expression), bound)

    def Screenshot(self, clip):
        left, top, width, height = clip
        shot = self.Send("Page.captureScreenshot", format="png",
                         clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        return base64.b64decode(shot["data"])

    def Click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.Send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    KEYS = {"Space": (" ", 32, " "), "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, "")}

    def Press(self, code):
        key, virtual, text = self.KEYS[code]
        self.Send("Input.dispatchKeyEvent", type="keyDown", key=key, code=code, windowsVirtualKeyCode=virtual,
                  nativeVirtualKeyCode=virtual, text=text, unmodifiedText=text)
        self.Send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=virtual,
                  nativeVirtualKeyCode=virtual)

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
