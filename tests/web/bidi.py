"""Firefox ESR, headed on a private Xvfb display and driven over WebDriver BiDi, which it speaks
on --remote-debugging-port itself. Its synthetic keys do not press a button, so keys, and the
zoom, are real ones typed into its window."""
import base64
import io
import json
import subprocess
import tempfile
from pathlib import Path

from PIL import Image

import engines

# Quiet on a closed network, and the minimum font size a person sets under Fonts, Advanced.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.tabs.warnOnClose": False,
}


class TFirefox(engines.TBrowser):
    name = "firefox"
    emulatesDevices = True

    def __init__(self, executable, url, work, minimumFontSize=None):
        self.profile = Path(tempfile.mkdtemp(prefix="firefox-", dir=work))
        preferences = dict(PREFERENCES)
        if minimumFontSize:
            preferences["font.minimum-size.x-western"] = minimumFontSize
        (self.profile / "user.js").write_text("".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n"
                                                     for k, v in preferences.items()))
        self.xvfb = engines.Display(self.profile.parent)
        self.process = None
        self.socket = None
        try:
            self.Launch(executable, url)
        except Exception:
            self.close()
            raise

    def Launch(self, executable, url):
        # Started on the page itself, which then has the keyboard rather than the address bar.
        self.process = subprocess.Popen([executable, "--remote-debugging-port=0", "--profile", str(self.profile),
                                         "--no-remote", "--new-instance", url], env=self.xvfb.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        portFile = self.profile / "WebDriverBiDiServer.json"

        def Port():
            if self.process.poll() is not None:
                raise RuntimeError(f"Firefox ended at start with status {self.process.returncode}")
            try:
                return json.loads(portFile.read_text())["ws_port"]
            except (OSError, ValueError, KeyError):
                return None

        port = engines.WaitFor("Firefox's BiDi port", Port)
        self.socket = engines.TMessageSocket(f"ws://127.0.0.1:{port}/session")
        self.Send("session.new", capabilities={})
        self.context = self.Send("browsingContext.getTree")["contexts"][0]["context"]
        self.other = None
        self.keyboard = engines.TRealKeyboard(self.xvfb, engines.FindWindow(self.xvfb, "--pid", str(self.process.pid)))

    def Send(self, method, **params):
        return self.socket.Send(method, params)

    def Eval(self, expression):
        result = self.Send("script.evaluate", expression=f"(async () => JSON.stringify(await ({expression})))()",
                           target={"context": self.context}, awaitPromise=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def Screenshot(self, rect):
        left, top, width, height = rect
        shot = self.Send("browsingContext.captureScreenshot", context=self.context,
                         clip={"type": "box", "x": left, "y": top, "width": width, "height": height})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def Click(self, x, y):
        self.Send("input.performActions", context=self.context, actions=engines.PointerActions("mouse", x, y))

    def Tap(self, x, y):
        self.Send("input.performActions", context=self.context, actions=engines.PointerActions("touch", x, y))

    def Press(self, key):
        self.keyboard.Press(key)

    def SetViewport(self, width, height, pixelRatio=1, touch=False):
        self.Send("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height},
                  devicePixelRatio=pixelRatio)

    def ResetViewport(self):
        self.Send("browsingContext.setViewport", context=self.context, viewport=None, devicePixelRatio=None)

    def ZoomIn(self):
        # Firefox's steps are 110, 120, 133 and 150 %.
        for _ in range(4):
            self.keyboard.Press("ZoomIn")

    def ZoomReset(self):
        self.keyboard.Press("ZoomReset")

    def Navigate(self, url):
        self.Send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def Reload(self):
        self.Send("browsingContext.reload", context=self.context, wait="complete")

    def Back(self):
        self.Send("browsingContext.traverseHistory", context=self.context, delta=-1)

    def Hide(self):
        self.other = self.Send("browsingContext.create", type="tab")["context"]

    def Show(self):
        self.Send("browsingContext.activate", context=self.context)
        self.Send("browsingContext.close", context=self.other)

    def HasAccessible(self, selector, role, name):
        nodes = self.Send("browsingContext.locateNodes", context=self.context,
                          locator={"type": "accessibility", "value": {"role": role, "name": name}})["nodes"]
        if not nodes:
            return False
        wanted = f"(...nodes) => nodes.includes(document.querySelector({json.dumps(selector)}))"
        result = self.Send("script.callFunction", target={"context": self.context}, awaitPromise=False,
                           functionDeclaration=wanted, arguments=[{"sharedId": node["sharedId"]} for node in nodes])
        return result["result"].get("value") is True

    def close(self):
        if self.socket is not None:
            self.socket.close()
        if self.process is not None:
            engines.EndProcess(self.process)
        self.xvfb.close()
