"""WebKitGTK: its MiniBrowser headed on a private Xvfb display, driven through WebKitWebDriver
(classic WebDriver over HTTP). It emulates no device: a viewport is its window's size, at one
device pixel per CSS pixel, and a tap is a click. Keys and the zoom are real ones typed into
its window, as for Firefox."""
import base64
import io
import json
import socket
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request
from pathlib import Path

from PIL import Image

import engines

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # the key WebDriver names an element by
UNPARSED_RESULT = "Could not parse script result"

# An expression's value through JSON, its promise awaited; a throw comes back as {"thrown": text}.
EVALUATE = """const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (%s)).then((value) => done(JSON.stringify({value})),
                                        (error) => done(JSON.stringify({thrown: String(error)})));"""


def FreePort():
    # WebKitWebDriver takes a port, not 0; one the system has just handed out is free unless taken meanwhile.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class TWebKit(engines.TBrowser):
    name = "webkit"
    emulatesDevices = False

    def __init__(self, executable, url, work, minimumFontSize=None):
        self.work = Path(tempfile.mkdtemp(prefix="webkit-", dir=work))
        # WebKitGTK 2.50's accelerated 2D canvas, on the software GL an Xvfb has, ends the web
        # process with a failed assertion a few seconds into a dance ("session deleted because
        # of page crash or hang"); the canvas drawn by the CPU is what a machine with no GPU gets.
        arguments = ["--automation", "--enable-2d-canvas-acceleration=false"]
        if minimumFontSize:
            # MiniBrowser's settings file: WebKit's own settings, as a person sets them in its dialog.
            settings = self.work / "settings.ini"
            settings.write_text(f"[websettings]\nminimum-font-size={minimumFontSize}\n")
            arguments.append(f"--config={settings}")
        self.xvfb = engines.Display(self.work)
        self.driver = None
        self.session = None
        try:
            self.Launch(executable, arguments, url)
        except Exception:
            self.close()
            raise

    def Launch(self, executable, arguments, url):
        self.port = FreePort()
        self.driver = subprocess.Popen([executable, f"--port={self.port}"], env=self.xvfb.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def Ready():
            if self.driver.poll() is not None:
                raise RuntimeError(f"WebKitWebDriver ended at start with status {self.driver.returncode}")
            try:
                return self.Request("GET", "/status")["ready"]
            except OSError:
                return False

        engines.WaitFor("WebKitWebDriver", Ready)
        self.session = self.Request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": engines.MINIBROWSER, "args": arguments},
            "timeouts": {"script": 600000}}}})["sessionId"]
        self.keyboard = engines.TRealKeyboard(self.xvfb, engines.FindWindow(self.xvfb, "--class", "MiniBrowser"))
        self.Command("POST", "/url", {"url": url})
        rect = self.Command("GET", "/window/rect")
        self.window = (rect["width"], rect["height"])

    def Request(self, method, path, body=None):
        data = json.dumps(body if body is not None else {}).encode() if method == "POST" else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=900) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError(f"{method} {path}: {json.load(error)['value']}") from None

    def Command(self, method, path, body=None):
        return self.Request(method, f"/session/{self.session}{path}", body)

    def Eval(self, expression):
        answer = json.loads(self.Command("POST", "/execute/async", {"script": EVALUATE % expression, "args": []}))
        if "thrown" in answer:
            raise RuntimeError(f"{expression}: {answer['thrown']}")
        return answer.get("value")

    def WaitFor(self, what, expression, bound=60.0):
        # Under load, during a dance, WebKitWebDriver now and then answers one execute/async call
        # with this error. A wait only reads the page, so it asks again; any other error (a page
        # that crashed, a session gone) still ends the wait.
        unparsed = []

        def Read():
            try:
                return self.Eval(expression)
            except RuntimeError as error:
                if UNPARSED_RESULT not in str(error):
                    raise
                unparsed.append(error)
                print(f"note: {what}: WebKitWebDriver answered {UNPARSED_RESULT!r}; asking again", file=sys.stderr)
                return None

        try:
            return engines.WaitFor(what, Read, bound)
        except engines.TimedOut as error:
            if unparsed:
                raise engines.TimedOut(f"{error} ({len(unparsed)} answer(s) {UNPARSED_RESULT!r})") from None
            raise

    def Screenshot(self, rect):
        shot = Image.open(io.BytesIO(base64.b64decode(self.Command("GET", "/screenshot")))).convert("RGB")
        left, top, width, height = rect
        return shot.crop((round(left), round(top), round(left + width), round(top + height)))

    def Click(self, x, y):
        self.Command("POST", "/actions", {"actions": engines.PointerActions("mouse", x, y)})

    def Tap(self, x, y):
        self.Click(x, y)

    def Press(self, key):
        self.keyboard.Press(key)

    def SetViewport(self, width, height, pixelRatio=1, touch=False):
        # The window round the viewport: MiniBrowser's toolbar, and nothing beside it.
        innerWidth, innerHeight = self.Eval("[innerWidth, innerHeight]")
        outer = self.Command("GET", "/window/rect")
        self.Resize(width + outer["width"] - innerWidth, height + outer["height"] - innerHeight)

    def Resize(self, width, height):
        """The window as near that size as it goes (never narrower than its toolbar), its page laid out anew."""
        before = self.Command("GET", "/window/rect")
        innerWidth, innerHeight = self.Eval("[innerWidth, innerHeight]")
        self.Command("POST", "/window/rect", {"width": width, "height": height})
        after = self.Command("GET", "/window/rect")
        wanted = [innerWidth + after["width"] - before["width"], innerHeight + after["height"] - before["height"]]
        self.WaitFor("the page in the resized window", f"[innerWidth, innerHeight] + '' == '{wanted[0]},{wanted[1]}'")

    def ResetViewport(self):
        self.Resize(*self.window)

    def ZoomIn(self):
        # MiniBrowser's steps are of 1.2: two of them, 144 %.
        for _ in range(2):
            self.keyboard.Press("ZoomIn")

    def ZoomReset(self):
        self.keyboard.Press("ZoomReset")

    def Navigate(self, url):
        self.Command("POST", "/url", {"url": url})

    def Reload(self):
        self.Command("POST", "/refresh")

    def Back(self):
        self.Command("POST", "/back")

    def Hide(self):
        self.Command("POST", "/window/minimize")

    def Show(self):
        rect = self.Command("GET", "/window/rect")
        self.Command("POST", "/window/rect", {"width": rect["width"], "height": rect["height"]})

    def HasAccessible(self, selector, role, name):
        found = self.Command("POST", "/elements", {"using": "css selector", "value": selector})
        if not found:
            return False
        element = found[0][ELEMENT]
        return (self.Command("GET", f"/element/{element}/computedrole"),
                self.Command("GET", f"/element/{element}/computedlabel")) == (role, name)

    def close(self):
        if self.session:
            try:
                self.Request("DELETE", f"/session/{self.session}")
            except (OSError, RuntimeError):
                pass
        if self.driver is not None:
            engines.EndProcess(self.driver)
        self.xvfb.close()
