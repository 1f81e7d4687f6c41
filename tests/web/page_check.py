#!/usr/bin/env python3
"""The web build's page in headless Chromium, checked as a person would see and use it.

   page_check.py SITE_DIR WORK_DIR

Serves a copy of the site on 127.0.0.1, opens it, and goes through the tables below: what the
page shows at start, the error box for each way of pressing and of closing it, the dance (frames
on the screen, the opening placement, the button never covered, a click made mid-dance, a
repaint), the picture replaced on the server, and each way the picture can fail to come or to
read. Every wait is for a state read from the page; the bounds only guard against a hang.
Exit 77: no Chromium (skipped)."""
import base64
import io
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import chromium  # noqa: E402

from PIL import Image  # noqa: E402

PICTURE = "mademoiselle.bmp"
MISSING_TEXT = "Impossible d'ouvrir le fichier mademoiselle.bmp."
CLIENT = (680, 441)
WHITE = (255, 255, 255)
BUTTON_BOX = (16, 8, 97, 33)  # left, top, width, height in the client area
OPENING = (100, 100)
FRAMES = 400
# A dance on a loaded machine with two cores takes far longer than on this one.
DANCE_BOUND = 600

# Counts what reaches the client canvas, in which animation frame, and when; keeps a read-back
# of the canvas after the first drawing, from the one the test names on, that is not a repaint;
# notes clicks as the page receives them.
RECORDER = """
(() => {
  const record = window.__danse = {puts: [], frame: 0, readBackFrom: Infinity, readBackAt: -1, readBack: null,
                                   clicks: []};
  const tick = () => { record.frame++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
    put.call(this, image, dx, dy, ...dirty);
    if (!this.canvas.isConnected) return;
    // The rectangle that changed: the dirty part of the image when there is one.
    const [x, y, w, h] = dirty.length == 4 ? [dx + dirty[0], dy + dirty[1], dirty[2], dirty[3]]
                                           : [dx, dy, image.width, image.height];
    record.puts.push({x, y, w, h, frame: record.frame, t: performance.now()});
    // The first drawing from the named one on that is not a repaint of the whole client area.
    const whole = x == 0 && y == 0 && w == this.canvas.width && h == this.canvas.height;
    if (record.readBack === null && record.puts.length - 1 >= record.readBackFrom && !whole) {
      record.readBack = this.getImageData(x, y, w, h);
      record.readBackAt = record.puts.length - 1;
    }
  };
  document.addEventListener("click", () => record.clicks.push(performance.now()), true);
})();
"""

# The canvas's pixels as base64 RGBA, from a rectangle or from the last read-back.
CANVAS_PIXELS = """
((data) => { let s = ""; for (let i = 0; i < data.length; i += 32768)
  s += String.fromCharCode.apply(null, data.subarray(i, i + 32768)); return btoa(s); })(%s)
"""

NOT_WHITE = """(c => { const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] != 255 || d[i+1] != 255 || d[i+2] != 255) ++n;
  return n; })(document.querySelector('canvas'))"""

# What the page must show at start: (what, expression, expected).
START_TABLE = [
    ("page title", "document.title", "Vue"),
    ("canvas size", "[document.querySelector('canvas').width, document.querySelector('canvas').height]",
     list(CLIENT)),
    ("canvas box on the page", "(r => [r.width, r.height])(document.querySelector('canvas').getBoundingClientRect())",
     list(CLIENT)),
    ("canvas pixels not white", NOT_WHITE, 0),
    ("button box in the client area", """((b, c) => [b.left - c.left, b.top - c.top, b.width, b.height])(
       document.querySelector('button').getBoundingClientRect(),
       document.querySelector('canvas').getBoundingClientRect())""",
     list(BUTTON_BOX)),
    ("buttons", "[...document.querySelectorAll('button')].map(b => b.textContent)", ["Danses"]),
    ("focus", "document.activeElement.tagName + ' ' + document.activeElement.textContent", "BUTTON Danses"),
    ("button's font", "getComputedStyle(document.querySelector('button')).fontFamily", '"MS Sans Serif", sans-serif'),
    ("the site's own font for that face", "[...document.fonts].filter(f => f.family.includes('MS Sans Serif'))"
     ".map(f => f.status)", ["loaded"]),
    ("favicon", "document.querySelector('link[rel~=icon]').href.startsWith('data:image/png')", True),
    ("no box", "document.querySelectorAll('dialog').length", 0),
]

# The error box: each way of pressing "Danses", each way of closing the box; every row after the
# first also shows that the button works again after a box.
BOX_TABLE = [("Space", "OK"), ("Enter", "Enter"), ("click", "Escape"), ("Space", "Escape"), ("click", "OK")]

# Each way the picture can fail to come or to read, and the box's text.
FAILURE_TABLE = [
    ("missing", MISSING_TEXT),
    ("folder", MISSING_TEXT),  # the server answers with a redirect to its listing
    ("network error", MISSING_TEXT),
    ("cut short", "Erreur de lecture du flux."),
    ("not a picture", "Image bitmap incorrecte."),
]


class PageCheck:
    def __init__(self, browser, site, url):
        self.browser = browser
        self.site = site
        self.url = url
        self.failures = []

    def Expect(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}: expected {expected!r}, got {actual!r}")
            print(f"FAIL {what}: expected {expected!r}, got {actual!r}")
        else:
            print(f"ok   {what}")

    def Eval(self, expression):
        return self.browser.Eval(expression)

    def Open(self):
        self.browser.Send("Page.enable")
        self.browser.Send("Runtime.enable")
        self.browser.Send("Page.addScriptToEvaluateOnNewDocument", source=RECORDER)
        self.browser.Send("Page.navigate", url=self.url)
        self.browser.WaitFor("the button, focused",
                             "document.activeElement && document.activeElement.textContent == 'Danses'")
        # The page's first present (the background) has reached the canvas.
        self.browser.WaitFor("the background drawn", "window.__danse.puts.length >= 1")
        self.browser.Eval("document.fonts.ready.then(() => true)", awaitPromise=True)
        rect = self.Eval("(r => [r.left, r.top])(document.querySelector('canvas').getBoundingClientRect())")
        self.canvasAt = (rect[0], rect[1])

    def ButtonCentre(self):
        left, top, width, height = BUTTON_BOX
        return self.canvasAt[0] + left + width / 2, self.canvasAt[1] + top + height / 2

    def PressButton(self, how):
        if how == "click":
            self.browser.Click(*self.ButtonCentre())
        else:
            self.browser.Press(how)

    def Puts(self):
        return self.Eval("window.__danse.puts.length")

    # --- the page at start
    def CheckStart(self):
        for what, expression, expected in START_TABLE:
            self.Expect(what, self.Eval(expression), expected)

    # --- the error box
    def WaitForBox(self):
        return self.browser.WaitFor("the error box", "!!document.querySelector('dialog[open]')")

    def CheckBox(self, row):
        box = self.Eval("""(d => ({modal: d.matches(':modal'), title: d.querySelector('.danse-title').textContent,
            text: d.querySelector('.danse-box-text').textContent, icon: !!d.querySelector('svg'),
            buttons: [...d.querySelectorAll('button')].map(b => b.textContent),
            focus: document.activeElement.textContent}))(document.querySelector('dialog[open]'))""")
        self.Expect(f"{row}: box in the DOM", box, {"modal": True, "title": "danse", "text": MISSING_TEXT,
                                                    "icon": True, "buttons": ["OK"], "focus": "OK"})
        tree = self.browser.Send("Accessibility.getFullAXTree")["nodes"]
        seen = sorted({(n["role"]["value"], n.get("name", {}).get("value", "")) for n in tree
                       if not n.get("ignored")
                       and n.get("role", {}).get("value") in ("dialog", "button", "StaticText")})
        self.Expect(f"{row}: box through the accessibility tree",
                    [entry for entry in seen if entry[0] != "StaticText" or entry[1] == MISSING_TEXT],
                    [("StaticText", MISSING_TEXT), ("button", "OK"), ("dialog", "danse")])

    def CloseBox(self, how):
        if how == "OK":
            at = self.Eval("(r => [r.left + r.width / 2, r.top + r.height / 2])("
                           "document.querySelector('dialog[open] button').getBoundingClientRect())")
            self.browser.Click(*at)
        else:
            self.browser.Press(how)
        self.browser.WaitFor("the box gone", "!document.querySelector('dialog')")
        self.browser.WaitFor("the focus back on Danses", "document.activeElement.textContent == 'Danses'")

    def CheckBoxes(self):
        (Path(self.site) / PICTURE).unlink(missing_ok=True)
        for press, close in BOX_TABLE:
            row = f"pressed by {press}, closed by {close}"
            self.PressButton(press)
            self.WaitForBox()
            self.CheckBox(row)
            self.CloseBox(close)
            self.Expect(f"{row}: nothing drawn", self.Eval("window.__danse.puts.length"), 1)

    # --- the dance
    def CanvasPixels(self, rect=None):
        source = "window.__danse.readBack.data" if rect is None else (
            "document.querySelector('canvas').getContext('2d').getImageData(%d, %d, %d, %d).data" % rect)
        return base64.b64decode(self.Eval(CANVAS_PIXELS % source))

    def ScreenCrop(self, rect):
        left, top, width, height = rect
        shot = self.browser.Screenshot((self.canvasAt[0] + left, self.canvasAt[1] + top, width, height))
        return Image.open(io.BytesIO(shot)).convert("RGB")

    def ExpectedOpening(self, picture):
        width = min(picture.width, CLIENT[0] - OPENING[0])
        height = min(picture.height, CLIENT[1] - OPENING[1])
        return picture.crop((0, 0, width, height)), (OPENING[0], OPENING[1], width, height)

    def DanceAndCheckOpening(self, row, picture, clickMidDance=False):
        """Starts a dance with a click and checks its opening placement; returns the first drawing's index."""
        self.browser.Eval(f"window.__danse.readBack = null; window.__danse.readBackFrom = {self.Puts()}")
        self.browser.Click(*self.ButtonCentre())
        self.browser.WaitFor("the opening placement", f"window.__danse.readBack !== null", bound=DANCE_BOUND)
        first = self.Eval("window.__danse.readBackAt")
        expected, rect = self.ExpectedOpening(picture)
        put = self.Eval(f"window.__danse.puts[{first}]")
        self.Expect(f"{row}: opening rectangle", [put["x"], put["y"], put["w"], put["h"]], list(rect))
        drawn = Image.frombytes("RGBA", (put["w"], put["h"]), self.CanvasPixels()).convert("RGB")
        self.Expect(f"{row}: opening placement pixel-exact", drawn.tobytes() == expected.tobytes(), True)
        return first

    def WaitForDrawings(self, count):
        self.browser.WaitFor(f"{count} drawings", f"window.__danse.puts.length >= {count}", bound=DANCE_BOUND)

    def CheckDance(self):
        shutil.copyfile(Path(self.site).parent / "original" / PICTURE, Path(self.site) / PICTURE)
        picture = Image.open(Path(self.site) / PICTURE).convert("RGB")
        first = self.DanceAndCheckOpening("first dance", picture)
        button = tuple(BUTTON_BOX)
        crops = []
        for at in (50, 250):
            self.WaitForDrawings(first + at)
            crops.append((self.ScreenCrop((0, 0) + CLIENT), self.ScreenCrop(button)))
        self.Expect("screenshots mid-dance differ", crops[0][0].tobytes() != crops[1][0].tobytes(), True)
        # A click now, mid-dance: it must wait for this dance's end.
        self.browser.Click(*self.ButtonCentre())
        clickAt = self.Eval("window.__danse.clicks[window.__danse.clicks.length - 1]")
        end = first + FRAMES + 1
        self.WaitForDrawings(end)
        puts = self.Eval(f"window.__danse.puts.slice({first}, {end})")
        self.Expect("drawings in the first dance", len(puts), FRAMES + 1)
        self.Expect("each drawing shown in an animation frame of its own",
                    all(b["frame"] > a["frame"] for a, b in zip(puts, puts[1:])), True)
        self.Expect("the click made mid-dance came before the dance's end", clickAt < puts[-1]["t"], True)
        # The second dance, from the click made during the first.
        self.WaitForDrawings(end + FRAMES + 1)
        second = self.Eval(f"window.__danse.puts.slice({end}, {end + FRAMES + 1})")
        expected, rect = self.ExpectedOpening(picture)
        self.Expect("the second dance starts with the opening placement, after the first",
                    [second[0]["x"], second[0]["y"], second[0]["w"], second[0]["h"]], list(rect))
        self.Expect("the second dance's drawings", len(second), FRAMES + 1)
        # Let the page settle: nothing more is drawn once the queue is empty, which the page shows by the
        # count staying put across the frames that the recorder counts.
        frameNow = self.Eval("window.__danse.frame")
        self.browser.WaitFor("a few quiet frames", f"window.__danse.frame > {frameNow} + 5")
        self.Expect("drawings in all after two dances", self.Puts(), end + FRAMES + 1)
        final = self.ScreenCrop(button)
        self.Expect("the button on the screen never painted over",
                    all(crop[1].tobytes() == final.tobytes() for crop in crops), True)
        underButton = Image.frombytes("RGBA", button[2:], self.CanvasPixels(button)).convert("RGB")
        self.Expect("the canvas under the button still white", set(underButton.getdata()), {WHITE})
        trail = Image.frombytes("RGBA", CLIENT, self.CanvasPixels((0, 0) + CLIENT)).convert("RGB")
        # Most of the client area is covered; counting colours would not do, as the last frames may
        # show a part of the picture with few of them.
        whites = sum(1 for pixel in trail.getdata() if pixel == WHITE)
        self.Expect("a trail is left", whites < CLIENT[0] * CLIENT[1] // 2, True)
        # Pixel for pixel, but where the button lies over the canvas.
        shown = self.ScreenCrop((0, 0) + CLIENT)
        buttonArea = (button[0], button[1], button[0] + button[2], button[1] + button[3])
        for image in (shown, trail):
            image.paste((0, 0, 0), buttonArea)
        self.Expect("the screen shows the final trail", shown.tobytes() == trail.tobytes(), True)
        self.Expect("the button is on top of the canvas",
                    self.Eval("document.elementFromPoint(%f, %f).textContent" % self.ButtonCentre()), "Danses")
        # A repaint, as after a resize, brings back the background alone; the button stays.
        drawn = self.Puts()
        self.browser.Send("Emulation.setDeviceMetricsOverride", width=900, height=700, deviceScaleFactor=1,
                          mobile=False)
        self.browser.WaitFor("the repaint", f"window.__danse.puts.length > {drawn}")
        self.browser.WaitFor("the background alone", NOT_WHITE + " == 0")
        self.Expect("after a repaint, the button", self.Eval("document.querySelector('button').textContent"), "Danses")
        rect = self.Eval("(r => [r.left, r.top])(document.querySelector('canvas').getBoundingClientRect())")
        self.canvasAt = (rect[0], rect[1])
        return picture

    def CheckReplaced(self, before):
        # Another picture on the server: a quarter turn of the sample, so its size changes too.
        replaced = before.transpose(Image.Transpose.ROTATE_90)
        replaced.save(Path(self.site) / PICTURE, format="BMP")
        first = self.DanceAndCheckOpening("picture replaced on the server", replaced)
        self.WaitForDrawings(first + FRAMES + 1)

    # --- the picture failing to come
    def CheckFailures(self):
        served = Path(self.site) / PICTURE
        original = (Path(self.site).parent / "original" / PICTURE).read_bytes()
        for how, text in FAILURE_TABLE:
            before = self.Puts()
            if served.is_dir():
                served.rmdir()
            else:
                served.unlink(missing_ok=True)
            if how == "folder":
                served.mkdir()
            elif how == "network error":
                served.write_bytes(original)
                self.browser.Send("Fetch.enable", patterns=[{"urlPattern": "*" + PICTURE + "*"}])
            elif how == "cut short":
                served.write_bytes(original[:len(original) // 2])
            elif how == "not a picture":
                served.write_bytes(b"<html>Not here</html>\n" * 8)
            self.browser.Click(*self.ButtonCentre())
            if how == "network error":
                paused = chromium.WaitFor("the picture's request", lambda: self.PausedRequest(), bound=60)
                self.browser.Send("Fetch.failRequest", requestId=paused, errorReason="ConnectionRefused")
            self.WaitForBox()
            self.Expect(f"{how}: box text", self.Eval("document.querySelector('.danse-box-text').textContent"), text)
            self.CloseBox("Escape")
            if how == "network error":
                self.browser.Send("Fetch.disable")
            self.Expect(f"{how}: nothing drawn", self.Puts(), before)

    def PausedRequest(self):
        self.browser.Eval("0")  # gathers the events that came meanwhile
        for event in self.browser.events:
            if event["method"] == "Fetch.requestPaused":
                self.browser.events.remove(event)
                return event["params"]["requestId"]
        return None


def main():
    site, work = Path(sys.argv[1]), Path(sys.argv[2])
    executable = chromium.FindChromium()
    if not executable:
        print("skipped: no Chromium on PATH (set DANSE_CHROMIUM)")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(site, work / "site")
    (work / "original").mkdir()
    shutil.copyfile(site / PICTURE, work / "original" / PICTURE)
    server = chromium.LoadServer().Serve(str(work / "site"))
    browser = chromium.Browser(executable)
    try:
        check = PageCheck(browser, str(work / "site"), f"http://127.0.0.1:{server.server_address[1]}/")
        check.Open()
        check.CheckStart()
        check.CheckBoxes()
        picture = check.CheckDance()
        check.CheckReplaced(picture)
        check.CheckFailures()
    finally:
        browser.close()
        server.shutdown()
    if check.failures:
        print(f"{len(check.failures)} check(s) failed")
        return 1
    print("every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
