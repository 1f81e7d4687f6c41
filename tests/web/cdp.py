"""Chromium headless, driven over the DevTools protocol: the engine that can emulate a device
(its viewport, pixel ratio and touch screen) and has no zoom keys, so its zoom is emulated the
way a zoom changes a page: fewer CSS pixels in the viewport, each of more device pixels."""
import base64
import io
import json
import os
import subprocess
import tempfile
import urllib.request
from pathlib import Path

from PIL import Image

import engines

WINDOW = (1024, 768)
ZOOM = 1.5


class TChromium(engines.TBrowser):
    name = "chromium"
    emulatesDevices = True

    def __init__(self, executable, url, work, minimumFontSize=None):
        self.profile = tempfile.mkdtemp(prefix="chromium-", dir=work)
        if minimumFontSize:
            # The setting a person changes under Appearance, Customise fonts.
            (Path(self.profile) / "Default").mkdir()
            (Path(self.profile) / "Default" / "Preferences").write_text(
                json.dumps({"webkit": {"webprefs": {"minimum_font_size": minimumFontSize}}}))
        flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-extensions", "--disable-default-apps", "--mute-audio",
                 "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                 f"--window-size={WINDOW[0]},{WINDOW[1]}", f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen([executable, *flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        portFile = Path(self.profile) / "DevToolsActivePort"
        engines.WaitFor("Chromium's DevTools port",
                        lambda: self.process.poll() is not None or (portFile.exists() and "\n" in portFile.read_text()))
        if self.process.poll() is not None:
            raise RuntimeError(f"Chromium ended at start with status {self.process.returncode}")
        self.port = int(portFile.read_text().split("\n")[0])
        pages = engines.WaitFor("a page target", lambda: [t for t in json.load(urllib.request.urlopen(
            f"http://127.0.0.1:{self.port}/json/list", timeout=10)) if t["type"] == "page"])
        self.target = pages[0]["id"]
        self.socket = engines.TMessageSocket(pages[0]["webSocketDebuggerUrl"])
        self.other = None
        self.viewport = None
        # A headless page never has the system's focus; a person's page in front does.
        self.Send("Emulation.setFocusEmulationEnabled", enabled=True)
        self.Send("Page.enable")
        self.Send("Page.navigate", url=url)

    def Send(self, method, **params):
        return self.socket.Send(method, params)

    def Eval(self, expression):
        result = self.Send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def Screenshot(self, rect):
        left, top, width, height = rect
        shot = self.Send("Page.captureScreenshot", format="png",
                         clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def Click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.Send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def Tap(self, x, y):
        self.Send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.Send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    KEYS = {"Space": (" ", 32, " "), "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, "")}

    def Press(self, code):
        key, virtual, text = self.KEYS[code]
        self.Send("Input.dispatchKeyEvent", type="keyDown", key=key, code=code, windowsVirtualKeyCode=virtual,
                  nativeVirtualKeyCode=virtual, text=text, unmodifiedText=text)
        self.Send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=virtual,
                  nativeVirtualKeyCode=virtual)

    def SetViewport(self, width, height, pixelRatio=1, touch=False):
        self.viewport = (width, height, pixelRatio, touch)
        # A phone's or tablet's page: its viewport as the page's meta element asks.
        self.Send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=pixelRatio,
                  mobile=touch)
        self.Send("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

    def ResetViewport(self):
        self.viewport = None
        self.Send("Emulation.setTouchEmulationEnabled", enabled=False)
        self.Send("Emulation.clearDeviceMetricsOverride")

    def ZoomIn(self):
        width, height, ratio = self.Eval("[innerWidth, innerHeight, devicePixelRatio]")
        touch = bool(self.viewport and self.viewport[3])
        self.Send("Emulation.setDeviceMetricsOverride", width=round(width / ZOOM), height=round(height / ZOOM),
                  deviceScaleFactor=ratio * ZOOM, mobile=touch)

    def ZoomReset(self):
        if self.viewport:
            self.SetViewport(*self.viewport)
        else:
            self.Send("Emulation.clearDeviceMetricsOverride")

    def Navigate(self, url):
        self.Send("Page.navigate", url=url)

    def EmulateNetwork(self, latencyMs, downBitsPerSecond, upBitsPerSecond):
        """Every request of the page as over a slower link: its round trip and throughputs. The
        page's requests go past its service worker, whose own fetches this emulation would not
        slow: they reach the same server either way, as the worker asks the network first."""
        self.Send("Network.enable")
        self.Send("Network.setBypassServiceWorker", bypass=True)
        self.Send("Network.emulateNetworkConditions", offline=False, latency=latencyMs,
                  downloadThroughput=downBitsPerSecond / 8, uploadThroughput=upBitsPerSecond / 8)

    def Reload(self):
        self.Send("Page.reload")

    def InstallabilityErrors(self):
        return self.Send("Page.getInstallabilityErrors")["installabilityErrors"]

    def Back(self):
        history = self.Send("Page.getNavigationHistory")
        self.Send("Page.navigateToHistoryEntry", entryId=history["entries"][history["currentIndex"] - 1]["id"])

    def Hide(self):
        # Another tab in front; the focus emulation would keep this one shown.
        self.Send("Emulation.setFocusEmulationEnabled", enabled=False)
        self.other = self.Send("Target.createTarget", url="about:blank")["targetId"]

    def Show(self):
        self.Send("Target.activateTarget", targetId=self.target)
        self.Send("Target.closeTarget", targetId=self.other)
        self.Send("Emulation.setFocusEmulationEnabled", enabled=True)

    def HasAccessible(self, selector, role, name):
        found = self.Send("Runtime.evaluate", expression=f"document.querySelector({json.dumps(selector)})")
        objectId = found["result"].get("objectId")
        if not objectId:
            return False
        node = self.Send("Accessibility.getPartialAXTree", objectId=objectId, fetchRelatives=False)["nodes"][0]
        return (node.get("role", {}).get("value"), node.get("name", {}).get("value")) == (role, name)

    def close(self):
        self.socket.close()
        engines.EndProcess(self.process)
