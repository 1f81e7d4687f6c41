"""The browser engines the web tests and the page benchmark drive, behind one interface:
Chromium headless over the DevTools protocol (cdp.py), Firefox ESR over WebDriver BiDi
(bidi.py) and WebKitGTK's MiniBrowser through WebKitWebDriver (webdriver.py), the last two
headed on a private Xvfb display (the desktops' session, tests/desktop/session.py), where real
keys are pressed with xdotool.

   browser = Start("firefox", url, work)      # None when that engine is not installed

Every browser gives Eval (an expression's value, promises awaited, as JSON gives it), WaitFor,
Click, Tap, Press ("Space", "Enter", "Escape"), Screenshot (a PIL image of a rectangle of the
viewport, in device pixels), SetViewport, ResetViewport, ZoomIn, ZoomReset, Hide, Show,
Navigate, Reload, Back, HasAccessible (a role and name on the engine's accessibility tree),
InstallabilityErrors (what the engine finds missing to install the page as an app, or None where
it has no such check) and close; Chromium also EmulateNetwork (a slower link's round trip and
throughputs)."""
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import websocket  # Debian's python3-websocket

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "desktop"))
import session  # noqa: E402  the desktops' session code, which the browsers share

ENGINES = ("chromium", "firefox", "webkit")
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


# The desktops' wait, shared: polls until the state is there, the bound only a hang guard.
TimedOut = session.TimedOut


def WaitFor(what, check, bound=60.0, step=0.02):
    """Polls check() until it returns something true, which it returns."""
    return session.WaitFor(what, check, bound, step=step)


def Executable(engine):
    """The engine's program (DANSE_CHROMIUM, DANSE_FIREFOX, DANSE_WEBKITDRIVER name another), or None."""
    named = os.environ.get({"chromium": "DANSE_CHROMIUM", "firefox": "DANSE_FIREFOX",
                            "webkit": "DANSE_WEBKITDRIVER"}[engine])
    if named:
        return named
    names = {"chromium": ("chromium", "chromium-browser", "google-chrome"), "firefox": ("firefox-esr", "firefox"),
             "webkit": ("WebKitWebDriver",)}[engine]
    for name in names:
        found = shutil.which(name)
        if found:
            if engine == "webkit" and not os.path.exists(MINIBROWSER):
                return None
            return found
    return None


def Missing(engine):
    """Why the engine cannot run here, or None."""
    if not Executable(engine):
        return {"chromium": "no Chromium on PATH (set DANSE_CHROMIUM)",
                "firefox": "no Firefox on PATH (set DANSE_FIREFOX; Debian's firefox-esr)",
                "webkit": "no WebKitWebDriver or MiniBrowser (Debian's webkit2gtk-driver)"}[engine]
    if engine != "chromium":
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                return f"no {tool} for the headed {engine}"
    return None


def Start(engine, url, work, minimumFontSize=None):
    """The engine started with a fresh profile under work and url open in it."""
    os.makedirs(work, exist_ok=True)
    if engine == "chromium":
        import cdp
        return cdp.TChromium(Executable(engine), url, work, minimumFontSize)
    if engine == "firefox":
        import bidi
        return bidi.TFirefox(Executable(engine), url, work, minimumFontSize)
    import webdriver
    return webdriver.TWebKit(Executable(engine), url, work, minimumFontSize)


# The desktops' end of a process this module started: asked, then made to, by its pid.
EndProcess = session.EndProcess


def Display(work, screen="1920x1440x24"):
    """A private X display for one headed browser: the desktops' session (an Xvfb that never
    resets, a private session bus, its runtime folder a short one of its own under /tmp), its
    logs in work; its env is the browser's, its close() ends what it started."""
    return session.TSession(work, screen)


class TRealKeyboard:
    """Keys pressed on the X server (xdotool) into the browser's window, given the keyboard first:
    as a person types, where a driver's synthetic keys do not always reach a button."""

    KEYS = {"Space": "space", "Enter": "Return", "Escape": "Escape", "ZoomIn": "ctrl+plus", "ZoomReset": "ctrl+0"}

    def __init__(self, xvfb, window):
        self.xvfb = xvfb
        self.window = window

    def Run(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.xvfb.env, capture_output=True, text=True,
                              timeout=60).stdout.strip()

    def Focus(self):
        self.Run("windowfocus", "--sync", self.window)
        WaitFor("the browser's window focused", lambda: self.Run("getwindowfocus") == self.window)

    def Press(self, key):
        self.Focus()
        self.Run("key", "--clearmodifiers", self.KEYS[key])


def FindWindow(xvfb, *search):
    """The X window of a browser on its own display: the largest visible one that the search finds."""
    keyboard = TRealKeyboard(xvfb, None)

    def Largest():
        found = []
        for window in keyboard.Run("search", "--onlyvisible", *search).split():
            geometry = keyboard.Run("getwindowgeometry", "--shell", window)
            size = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
            found.append((int(size.get("WIDTH", 0)) * int(size.get("HEIGHT", 0)), window))
        return max(found)[1] if found else None

    return WaitFor("the browser's window", Largest)


class TMessageSocket:
    """Commands sent as JSON messages over a WebSocket, each answered by a message with its id: the
    DevTools protocol and WebDriver BiDi alike. Events that come meanwhile are passed over."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.nextId = 0

    def Send(self, method, params):
        self.nextId += 1
        wanted = self.nextId
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']} {message.get('message', '')}")
                return message.get("result", {})

    def close(self):
        self.socket.close()


def PointerActions(kind, x, y):
    """A press and release at (x, y) of the viewport by a mouse or a finger, as WebDriver's actions."""
    return [{"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                         {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]


class TBrowser:
    """What the engines share; each says what it can emulate."""

    name = ""
    # Whether SetViewport takes a device pixel ratio and touch, or only a size.
    emulatesDevices = False

    def WaitFor(self, what, expression, bound=60.0):
        return WaitFor(what, lambda: self.Eval(expression), bound)

    def InstallabilityErrors(self):
        return None

