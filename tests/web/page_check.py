#!/usr/bin/env python3
"""The web build's page in a browser engine, checked as a person would see and use it.

   page_check.py SITE_DIR WORK_DIR [--engines chromium,firefox,webkit] [--shots DIR]   (default: all three)

Serves a copy of the site on 127.0.0.1 and goes through the tables below in each engine, whose
column says where a row runs: what the page shows at start, the error box for each way of
pressing, of clicking behind it and of closing it, the dance (frames on the screen, the opening
placement, the button never covered, a click made mid-dance, the window busy meanwhile), the trail
kept through a zoom, a resize, a hidden tab and the back-forward cache, the picture replaced on the
server, each way the picture can fail to come or to read (a server that trickles, a picture over the
page's budget), a picture that grows the page's memory, clicks during a dance, a dance in a hidden
page, the window on phones, tablets and large screens, the window on denser screens (the canvas at
the screen's pixels, the picture sampled there, the caption at the screen's resolution), a
reader's minimum font size, the page as an app (its manifest, its service worker, offline with
and without a kept picture, a new site replacing the old, a copy in a subfolder), and the notice
where the program cannot start (from the disk, a file that does not come, a browser without what
it needs); with --shots, the README's picture of the page at rest (web-rest.png, in Chromium). Every wait is for a state read from the page; the bounds only guard against a hang.
With --server nginx the copy is served by Debian's nginx under a subfolder, its precompressed
files sent as they are, through the same rows, and the picture's answers are read from its log.
Exit 77: none of the engines is installed, or nginx is asked for and missing (skipped)."""
import argparse
import base64
import collections
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "figures"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
import engines  # noqa: E402
import pictures as readme  # noqa: E402
from figures import Figures, Opening  # noqa: E402
import nginx_site  # noqa: E402
import site_copy  # noqa: E402

from PIL import Image  # noqa: E402

ALL = frozenset(engines.ENGINES)
PICTURE = "mademoiselle.bmp"
MISSING_TEXT = "Impossible d'ouvrir le fichier mademoiselle.bmp."
ENDED_TEXT = "Danse terminée."
WINDOW = (696, 480)  # the form's stored outer size
CLIENT = (680, 441)
FRAME_AT = (8, 31)  # the client area's corner inside the window
WHITE = (255, 255, 255)
BUTTON_BOX = (16, 8, 97, 33)  # left, top, width, height in the client area
FRAMES = 400
BREATHS = 200  # the frames a dance first breathes in place for; it wanders for the rest
# A dance on a loaded machine with two cores takes far longer than on this one.
DANCE_BOUND = 600
MINIMUM_FONT = 24
ELSEWHERE = "ailleurs.html"  # another page of the site, to leave the program's for
# The longest the page waits for the picture.
FETCH_BOUND = 30
OUT_OF_MEMORY_TEXT = "Mémoire insuffisante."
# The page's memory, which only grows.
MEMORY = "wasmMemory.buffer.byteLength"
# What the notice says where the program cannot start: opened from the disk, and anywhere else.
FROM_DISK_TEXT = ("Cette page ne s'ouvre pas depuis le disque : servez son dossier avec un serveur web "
                  "(python3 -m http.server, par exemple, ou scripts/web.sh), puis ouvrez son adresse.")
CANNOT_START_TEXT = "danse n'a pas pu démarrer : rechargez la page, ou ouvrez-la dans un navigateur récent."
# The page's own files, which its service worker keeps for use offline: all but the picture.
PAGE_FILES = ["danse-sans.woff2", "danse.js", "danse.wasm", "favicon.png", "icon-192.png", "icon-512.png",
              "icon-maskable.png", "index.html", "manifest.webmanifest"]
WORKER = "sw.js"
SUBFOLDER = "sous-dossier"  # a second copy of the site, in a folder of the first
# The README's picture of the page at rest, its client area with the button on it, and where it is taken.
PICTURE_AT_REST = "web-rest"
PICTURED = frozenset(("chromium",))


# A picture a dance is checked with: its name among the openings of the table of figures, and
# its pixels as they show from its top-left corner.
TPicture = collections.namedtuple("TPicture", "name image")
TURNED = " turned a quarter"


def Turned(picture):
    """picture a quarter turn round, so its size changes too."""
    return TPicture(picture.name + TURNED, picture.image.transpose(Image.Transpose.ROTATE_90))


def ButtonOnCanvas(ppi):
    """The button's rectangle (left, top, width, height) on the canvas at ppi."""
    left, top, right, bottom = Figures(ppi)["button"]
    return left, top, right - left, bottom - top

# Counts what reaches the client canvas, in which animation frame, and when; keeps a read-back
# of the canvas after the first drawing, from the one the test names on, that is not a repaint;
# notes clicks as the page receives them, and the drawings made by the end of each dance.
RECORDER = """
(() => {
  // A browser without what the address names after ?sans= (WebAssembly, serviceWorker).
  const without = new URLSearchParams(location.search).get("sans");
  if (without == "WebAssembly") delete window.WebAssembly;
  if (without == "serviceWorker") delete Navigator.prototype.serviceWorker;
  const record = window.__danse = {puts: [], frame: 0, readBackFrom: Infinity, readBackAt: -1, readBack: null,
                                   clicks: [], ends: [], counting: true};
  const tick = () => { record.frame++; if (record.counting) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  // The count of frames stopped and started again: a frame callback of its own always waiting
  // changes how an engine runs the page's callbacks when it hides the page.
  record.count = (counting) => {
    if (counting && !record.counting) requestAnimationFrame(tick);
    record.counting = counting;
  };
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
  // The end of each dance as the page tells readers: a dance draws only its frames that the client
  // area shows, so its count of drawings varies. The next dance draws once its picture has come,
  // after this observer has run.
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.matches && change.target.matches(".danse-window [role=status]")
          && [...change.addedNodes].some((node) => node.textContent == ENDED_TEXT)) {
        record.ends.push(record.puts.length);
      }
    }
  }).observe(document, {childList: true, subtree: true});
  // Where the program waits, for the state a hang guard prints: the page's waits as they begin and
  // settle, and the frame callbacks and timers the page asked for against those that ran.
  record.waits = {};
  const runs = (name) => record.waits[name] = {asked: 0, ran: 0, lastRan: null};
  const counted = (name, schedule) => {
    const count = runs(name);
    return function (callback, ...rest) {
      count.asked++;
      return schedule.call(window, function (...args) {
        count.ran++;
        count.lastRan = performance.now();
        return callback.apply(this, args);
      }, ...rest);
    };
  };
  window.requestAnimationFrame = counted("frame callbacks", window.requestAnimationFrame);
  window.setTimeout = counted("timers", window.setTimeout);
  document.addEventListener("DOMContentLoaded", () => {
    if (typeof DansePage == "undefined") return;
    for (const name of ["nextEvent", "painted"]) {
      const count = runs(name);
      const wait = DansePage[name];
      DansePage[name] = function () {
        count.asked++;
        record.waiting = {in: name, since: performance.now()};
        return wait.call(this).then((value) => {
          count.ran++;
          count.lastRan = performance.now();
          record.waiting = null;
          return value;
        });
      };
    }
  });
})();
""".replace("ENDED_TEXT", json.dumps(ENDED_TEXT))

# The canvas's pixels as base64 RGBA, from a rectangle or from the last read-back.
CANVAS_PIXELS = """
((data) => { let s = ""; for (let i = 0; i < data.length; i += 32768)
  s += String.fromCharCode.apply(null, data.subarray(i, i + 32768)); return btoa(s); })(%s)
"""

NOT_WHITE = """(c => { const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] != 255 || d[i+1] != 255 || d[i+2] != 255) ++n;
  return n; })(document.querySelector('canvas'))"""

# The page's state for a wait that timed out (the window's density too); a frame callback still
# coming or not within a second.
PAGE_STATE = """new Promise((resolve) => {
  const r = window.__danse;
  const last = r.puts[r.puts.length - 1];
  const state = {now: performance.now(), drawings: r.puts.length, lastDrawing: last, ends: r.ends, clicks: r.clicks,
    frames: r.frame, counting: r.counting, visibility: document.visibilityState, focus: document.hasFocus(),
    ratio: DansePage.ratio, events: DansePage.events, wake: !!DansePage.wake, pressing: DansePage.pressing,
    busy: DansePage.busy, waiting: r.waiting, waits: r.waits,
    fetching: document.documentElement.classList.contains('danse-waiting'),
    box: (d => d && d.textContent)(document.querySelector('dialog[open]'))};
  const started = performance.now();
  requestAnimationFrame(() => resolve({...state, frameCameIn: performance.now() - started}));
  setTimeout(() => resolve({...state, frameCameIn: 'none in 1 s'}), 1000);
})"""

RECT = "(r => [r.left, r.top, r.width, r.height])(document.querySelector(%r).getBoundingClientRect())"
CENTRE = "(r => [r.left + r.width / 2, r.top + r.height / 2])(document.querySelector(%r).getBoundingClientRect())"
# Whether the first element's box lies within the second's, give or take a rounding.
INSIDE = """((a, b) => a.left >= b.left - 0.5 && a.top >= b.top - 0.5 && a.right <= b.right + 0.5
  && a.bottom <= b.bottom + 0.5)(document.querySelector(%r).getBoundingClientRect(),
  document.querySelector(%r).getBoundingClientRect())"""
BUSY = "document.querySelector('.danse-window').getAttribute('aria-busy')"
STATUS = "document.querySelector('.danse-window [role=status]').textContent"


def Accessible(selector, role, name):
    """A row's probe: whether the engine's accessibility tree has selector's element as role, name."""
    return lambda check: check.browser.HasAccessible(selector, role, name)


# What the page must show at start: (what, probe, expected, engines); a probe is an expression
# in the page or a function of the check.
START_TABLE = [
    ("page title", "document.title", "Vue", ALL),
    ("canvas size", "[document.querySelector('canvas').width, document.querySelector('canvas').height]",
     list(CLIENT), ALL),
    ("canvas box on the page", "(r => [r.width, r.height])(document.querySelector('canvas').getBoundingClientRect())",
     list(CLIENT), ALL),
    ("the window with its frame, at the form's outer size",
     "(r => [r.width, r.height])(document.querySelector('.danse-window').getBoundingClientRect())", list(WINDOW), ALL),
    ("the client area inside the program's frame", """((w, c) => [c.left - w.left, c.top - w.top])(
       document.querySelector('.danse-window').getBoundingClientRect(),
       document.querySelector('canvas').getBoundingClientRect())""", list(FRAME_AT), ALL),
    ("the frame in the program's button face",
     "getComputedStyle(document.querySelector('.danse-window')).backgroundColor", "rgb(212, 208, 200)", ALL),
    ("canvas pixels not white", NOT_WHITE, 0, ALL),
    ("button box in the client area", """((b, c) => [b.left - c.left, b.top - c.top, b.width, b.height])(
       document.querySelector('button').getBoundingClientRect(),
       document.querySelector('canvas').getBoundingClientRect())""", list(BUTTON_BOX), ALL),
    ("buttons", "[...document.querySelectorAll('button')].map(b => b.textContent)", ["Danses"], ALL),
    ("focus", "document.activeElement.tagName + ' ' + document.activeElement.textContent", "BUTTON Danses", ALL),
    ("button's font", "getComputedStyle(document.querySelector('button')).fontFamily", '"MS Sans Serif", sans-serif',
     ALL),
    ("the site's own font for that face", "[...document.fonts].filter(f => f.family.includes('MS Sans Serif'))"
     ".map(f => f.status)", ["loaded"], ALL),
    ("favicon", "document.querySelector('link[rel~=icon]').href.startsWith('data:image/png')", True, ALL),
    ("no box", "document.querySelectorAll('dialog').length", 0, ALL),
    ("not busy", BUSY, None, ALL),
    # The notice has the window's look where the program never runs: the page's own values,
    # which must be the program's (at one pixel a CSS pixel).
    ("the page's stored frame and colours, those the program gives", """(() => {
       const stored = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
         .find((rule) => rule.selectorText == ':root').style;
       const given = document.documentElement.style;
       const names = [...given].filter((name) => name.startsWith('--danse-') && name != '--danse-scale');
       return [names.length, names
         .filter((name) => stored.getPropertyValue(name).trim() != given.getPropertyValue(name).trim())
         .map((name) => [name, stored.getPropertyValue(name).trim(), given.getPropertyValue(name).trim()])];
     })()""", [4 + 7, []], ALL),  # the frame's four sides and the seven classic colours
    ("the window, a region named by its caption, for readers", Accessible(".danse-window", "region", "Vue"), True,
     ALL),
    ("the button, for readers", Accessible(".danse-button", "button", "Danses"), True, ALL),
]

# The error box: each way of pressing "Danses", where a click or tap lands while the box is open
# (None: nowhere), and each way of closing the box; every row after the first also shows that the
# button works again after a box.
BOX_TABLE = [
    ("Space", None, "OK"), ("Enter", None, "Enter"), ("click", None, "Escape"), ("Space", None, "Escape"),
    ("click", None, "OK"),
    ("click", "the page behind", "Enter"), ("Space", "the box's text", "Space"), ("Enter", "the box's title", "Enter"),
]
# Where a click lands for each place of BOX_TABLE: a point in the page.
PLACES = {
    "the page behind": "(r => [r.left + 20, r.bottom - 20])(document.querySelector('canvas').getBoundingClientRect())",
    "the box's text": CENTRE % "dialog[open] .danse-box-text",
    "the box's title": CENTRE % "dialog[open] .danse-title",
}

# The server's answers to the picture's requests from the first dance on (those before it, for the
# error boxes, were 404s), in order, where the server's log tells them: the status, the encoding,
# and whether the browser asked with its copy's validators (If-None-Match, If-Modified-Since).
# WebKit's session under its driver (MiniBrowser --automation) keeps no HTTP cache: it sends no
# validator for any file, so the picture comes whole every time.
KEPT_COPY = [
    ("the first press of a visit: the picture whole, compressed on the fly", 200, "gzip", False),
    ("the next press, the picture unchanged: asked whether it changed, nothing sent", 304, "", True),
    ("the press after the picture changed on the server: the new one whole", 200, "gzip", True),
]
NO_COPY = [
    ("the first press of a visit: the picture whole, compressed on the fly", 200, "gzip", False),
    ("the next press, in a session that keeps no copy: the picture whole again", 200, "gzip", False),
    ("the press after the picture changed on the server: the new one whole", 200, "gzip", False),
]
PICTURE_ANSWERS = {"chromium": KEPT_COPY, "firefox": KEPT_COPY, "webkit": NO_COPY}

# Each way the picture can fail to come or to read, and the box's text.
FAILURE_TABLE = [
    ("missing", MISSING_TEXT),
    ("folder", MISSING_TEXT),  # the server answers with a redirect to its listing
    ("network error", MISSING_TEXT),
    ("cut short", "Erreur de lecture du flux."),
    ("not a picture", "Image bitmap incorrecte."),
    # 16384 x 16384 in 68 bytes: a gigabyte of pixels, over the page's budget.
    ("over the page's budget", OUT_OF_MEMORY_TEXT),
]

# What a browser never loses a canvas's pixels through, though the old page repainted on each:
# (what, the step, the step back, what the browser shows meanwhile, engines). Where a zoom changes
# devicePixelRatio, the window takes the new density: its canvas made anew, the trail drawn on it
# resampled, and back again, every pixel as it was.
TRAIL_TABLE = [
    ("zoomed in", "ZoomIn", "ZoomReset", "devicePixelRatio != 1 || innerWidth < %(width)d", ALL),
    ("the viewport resized", lambda b: b.SetViewport(900, 600), "ResetViewport",
     "document.documentElement.clientWidth == 900", ALL),
    ("hidden behind another tab, or minimised, and shown again", "Hide", "Show", "document.visibilityState == 'hidden'",
     ALL),
    ("left for another page and come back to from the back-forward cache",
     lambda b: b.Navigate(b.Eval("location.href") + ELSEWHERE), "Back", "document.title == 'ailleurs'", ALL),
]

# Screens: (what, width, height, device pixel ratio, touch, what is done there). WebKit emulates
# no device: it takes the size alone, at one device pixel each, or the nearest its window takes.
# "dense": where the window shows at its natural size on a screen of 2 or 3 device pixels a CSS
# pixel, the canvas is at the screen's pixels and shows them one to one, the caption drawn there.
VIEWPORT_TABLE = [
    ("phone upright", 390, 844, 3, True, ("dance", "box")),
    ("phone sideways", 844, 390, 3, True, ()),
    ("tablet upright", 820, 1180, 2, True, ()),
    ("laptop", 1440, 900, 2, False, ("dance", "dense")),
    ("desktop at 3x", 1280, 800, 3, False, ("dance", "dense")),
]

# The manifest as an installer reads it: its name and display, its start and scope (resolved
# against its own address: the page's folder, wherever the site is), each icon's declared size
# and purpose against the picture's own size, and its colours against the page's (the theme the
# title bar's, as the page's theme-color says; the background the page's).
MANIFEST = """(async () => {
  const link = document.querySelector('link[rel=manifest]');
  const manifest = await (await fetch(link.href)).json();
  const folder = new URL('.', location.href).href;
  const icons = await Promise.all(manifest.icons.map(async (icon) => {
    const picture = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
    return [icon.sizes, picture.width + 'x' + picture.height, icon.type, icon.purpose || 'any'];
  }));
  const probe = document.body.appendChild(document.createElement('i'));
  probe.style.color = manifest.background_color;
  const background = getComputedStyle(probe).color == getComputedStyle(document.body).backgroundColor;
  probe.remove();
  return {name: manifest.name, display: manifest.display, icons, background,
          start: new URL(manifest.start_url, link.href).href == folder, scope: new URL(manifest.scope, link.href).href == folder,
          theme: manifest.theme_color == document.querySelector('meta[name=theme-color]').content};
})()"""
MANIFEST_EXPECTED = {
    "name": "danse", "display": "standalone", "start": True, "scope": True, "theme": True, "background": True,
    "icons": [["192x192", "192x192", "image/png", "any"], ["512x512", "512x512", "image/png", "any"],
              ["512x512", "512x512", "image/png", "maskable"]],
}

# The worker of the page's folder, as the page sees it after a reload: its script, its state, its
# scope; null for an engine without service workers. Never waits longer than its own bound.
WORKER_STATE = """Promise.race([new Promise((resolve) => setTimeout(() => resolve('no worker ready in 30 s'), 30000)),
  !('serviceWorker' in navigator) ? Promise.resolve(null) : navigator.serviceWorker.ready.then((registration) => [
    navigator.serviceWorker.controller && new URL(navigator.serviceWorker.controller.scriptURL).pathname
      .slice(new URL('.', location.href).pathname.length),
    registration.active.state, registration.scope == new URL('.', location.href).href])])"""

# What the origin's caches keep of a folder, relative to the page's (its own files, not those of a
# folder in it): each file's name and how many copies of it are kept, by name.
KEPT = """(async () => {
  const folder = new URL(%r, location.href).href;
  const kept = {};
  for (const name of await caches.keys()) {
    for (const request of await (await caches.open(name)).keys()) {
      const file = request.url.startsWith(folder) ? request.url.slice(folder.length) : null;
      if (file && !file.includes('/')) kept[file] = (kept[file] || 0) + 1;
    }
  }
  return kept;
})()"""

# Where the program cannot start: (what, the fault, what the page shows: the notice's text, or
# None where the program runs all the same and dances, saying nothing; engines).
NOTICE_TABLE = [
    ("danse.js does not come", "drop danse.js", CANNOT_START_TEXT, ALL),
    ("danse.wasm does not come", "drop danse.wasm", CANNOT_START_TEXT, ALL),
    ("danse.wasm is no module", "danse.wasm not a module", CANNOT_START_TEXT, ALL),
    ("a browser without WebAssembly", "?sans=WebAssembly", CANNOT_START_TEXT, ALL),
    ("a browser without service workers", "?sans=serviceWorker", None, ALL),
    ("opened from the disk", "file", FROM_DISK_TEXT, ALL - {"firefox"}),
    # Firefox reads the module and the picture beside a page opened from the disk.
    ("opened from the disk, where Firefox runs the program", "file", None, {"firefox"}),
]
NOTICE = "document.getElementById('danse-notice')"
CONTROLLED = "!!(navigator.serviceWorker && navigator.serviceWorker.controller)"
NEW_SITE_MARK = "danse-check-site"
# The page's own files kept once, the new site's page among them.
NEW_SITE_KEPT = """(async () => {
  const kept = await %s;
  const page = await caches.match(new URL('index.html', location.href).href);
  return kept['index.html'] == 1 && !!page && (await page.text()).includes(%r);
})()""" % (KEPT % ".", NEW_SITE_MARK)


LARGE = "6000 x 6000 run-length"  # RunLengthPicture(6000, 6000, 400), by its name in the table of figures


def RunLengthPicture(width, height, top=0):
    """An 8-bit run-length BMP of width x height, black but for red and blue squares of 40 pixels
    over its top rows, 600 pixels wide; and that corner as it shows (600 x top)."""
    palette = bytes([255, 255, 255, 0, 0, 0, 200, 0, 200, 0, 0, 0])  # blue, green, red, 0
    colours = {1: (200, 0, 0), 2: (0, 0, 200)}
    corner = Image.new("RGB", (600, max(top, 1)))
    data = bytearray()
    for y in range(height - 1, -1, -1):  # the bottom row first
        if y < top:
            for x in range(0, 600, 40):
                index = 1 + (x // 40 + y // 40) % 2
                data += bytes([40, index])
                corner.paste(colours[index], (x, y, x + 40, y + 1))
        data += b"\0\0"  # the end of the row
    data[-2:] = b"\0\1"  # the end of the picture instead
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 3, 0)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return header + info + palette + bytes(data), corner


class PageCheck:
    def __init__(self, browser, site, pictures=None):
        self.browser = browser
        self.site = site
        self.pictures = pictures  # a TPictures when the README's picture is asked for
        self.failures = []
        self.buttonAtOne = None  # the button as the screen shows it at 1x, for the denser screens

    def Expect(self, what, actual, expected):
        what = f"[{self.browser.name}] {what}"
        if actual != expected:
            self.failures.append(f"{what}: expected {expected!r}, got {actual!r}")
            print(f"FAIL {what}: expected {expected!r}, got {actual!r}", flush=True)
        else:
            print(f"ok   {what}", flush=True)

    def Eval(self, expression):
        return self.browser.Eval(expression)

    def Runs(self, engines):
        return self.browser.name in engines

    def Probe(self, probe):
        return probe(self) if callable(probe) else self.Eval(probe)

    def Open(self):
        self.browser.WaitFor("the button, focused",
                             "document.activeElement && document.activeElement.textContent == 'Danses'")
        # The page's first present (the background) has reached the canvas.
        self.browser.WaitFor("the background drawn", "window.__danse.puts.length >= 1")
        self.Eval("document.fonts.ready.then(() => true)")

    def CanvasAt(self):
        left, top, _, _ = self.Eval(RECT % "canvas")
        return left, top

    def Ppi(self):
        """The density the window draws at, in pixels per inch (96: one canvas pixel a CSS pixel)."""
        return round(self.Eval("DansePage.ratio") * 96)

    def Client(self):
        """The client area's size in canvas pixels."""
        return tuple(self.Eval("[document.querySelector('canvas').width, document.querySelector('canvas').height]"))

    def ButtonCentre(self):
        return self.Eval(CENTRE % ".danse-button")

    def PressButton(self, how):
        if how == "click":
            self.browser.Click(*self.ButtonCentre())
        else:
            self.browser.Press(how)

    def Puts(self):
        return self.Eval("window.__danse.puts.length")

    def WaitForFrames(self, count):
        """Lets count animation frames go by, in which a repaint the page was due would have come."""
        frameNow = self.Eval("window.__danse.frame")
        self.browser.WaitFor(f"{count} animation frames", f"window.__danse.frame >= {frameNow + count}")

    # --- the page at start
    def CheckStart(self):
        for what, probe, expected, where in START_TABLE:
            if self.Runs(where):
                self.Expect(what, self.Probe(probe), expected)
        left, top = self.CanvasAt()
        x, y, width, height = BUTTON_BOX
        self.buttonAtOne = self.browser.Screenshot((left + x, top + y, width, height))
        if self.pictures and self.Runs(PICTURED):
            self.CheckPicture()

    def CheckPicture(self):
        """The README's picture of the page at rest: the client area as the browser shows it, at
        the layout's size."""
        canvas = self.Eval(RECT % "canvas")
        shot = self.browser.Screenshot(canvas)
        faults = self.pictures.Keep(PICTURE_AT_REST, shot, (0, 0, shot.width, shot.height),
                                    Figures(96)["client"][2:])
        self.Expect("the README's picture of the page at rest", faults, [])

    # --- the error box
    def WaitForBox(self):
        return self.browser.WaitFor("the error box", "!!document.querySelector('dialog[open]')")

    def CheckBox(self, row, text=MISSING_TEXT):
        box = self.Eval("""(d => ({modal: d.matches(':modal'), title: d.querySelector('.danse-title').textContent,
            text: d.querySelector('.danse-box-text').textContent, icon: !!d.querySelector('svg'),
            buttons: [...d.querySelectorAll('button')].map(b => b.textContent),
            focus: document.activeElement.textContent}))(document.querySelector('dialog[open]'))""")
        self.Expect(f"{row}: box in the DOM", box, {"modal": True, "title": "danse", "text": text,
                                                    "icon": True, "buttons": ["OK"], "focus": "OK"})
        self.Expect(f"{row}: box and OK for readers",
                    [self.browser.HasAccessible("dialog[open]", "dialog", "danse"),
                     self.browser.HasAccessible("dialog[open] button", "button", "OK")], [True, True])

    def CloseBox(self, how):
        if how == "OK":
            self.browser.Click(*self.Eval(CENTRE % "dialog[open] button"))
        else:
            self.browser.Press(how)
        self.browser.WaitFor("the box gone", "!document.querySelector('dialog')")
        self.browser.WaitFor("the focus back on Danses", "document.activeElement.textContent == 'Danses'")

    def CheckBoxes(self):
        (Path(self.site.folder) / PICTURE).unlink(missing_ok=True)
        for press, place, close in BOX_TABLE:
            row = f"pressed by {press}, " + (f"a click on {place}, " if place else "") + f"closed by {close}"
            self.PressButton(press)
            self.WaitForBox()
            self.CheckBox(row)
            if place:
                clicksBefore = self.Eval("window.__danse.clicks.length")
                self.browser.Click(*self.Eval(PLACES[place]))
                self.browser.WaitFor("the click received", f"window.__danse.clicks.length > {clicksBefore}")
                self.Expect(f"{row}: OK keeps the focus", self.Eval("document.activeElement.textContent"), "OK")
            self.CloseBox(close)
            self.Expect(f"{row}: nothing drawn", self.Puts(), 1)

    # --- the dance
    def CanvasPixels(self, rect=None):
        source = "window.__danse.readBack.data" if rect is None else (
            "document.querySelector('canvas').getContext('2d').getImageData(%d, %d, %d, %d).data" % rect)
        return base64.b64decode(self.Eval(CANVAS_PIXELS % source))

    def Trail(self):
        client = self.Client()
        return Image.frombytes("RGBA", client, self.CanvasPixels((0, 0) + client)).convert("RGB")

    def ScreenCrop(self, rect):
        left, top, width, height = rect
        canvasLeft, canvasTop = self.CanvasAt()
        return self.browser.Screenshot((canvasLeft + left, canvasTop + top, width, height))

    def ExpectedOpening(self, picture):
        """The opening placement on the canvas, and its rectangle there: the picture at its natural
        size, on a denser canvas sampled at the centre of each of its pixels between the scaled
        edges (each picture pixel a 2 x 2 block at 2x), cut off at the client area's edges."""
        ppi = self.Ppi()
        opening = Opening(ppi, picture.name)
        (width, height), shown = opening["size"], opening["shown"]
        picture = picture.image
        if ppi == 96:
            return picture.crop((0, 0, shown[2], shown[3])), shown
        source = picture.load()
        expected = Image.new("RGB", shown[2:])
        pixels = expected.load()
        for y in range(shown[3]):
            for x in range(shown[2]):
                pixels[x, y] = source[(2 * x + 1) * picture.width // (2 * width),
                                      (2 * y + 1) * picture.height // (2 * height)]
        return expected, shown

    def DanceAndCheckOpening(self, row, picture, press=None):
        """Starts a dance and checks its opening placement; returns the first drawing's index."""
        self.Eval(f"(window.__danse.readBack = null, window.__danse.readBackFrom = {self.Puts()})")
        (press or (lambda: self.browser.Click(*self.ButtonCentre())))()
        self.browser.WaitFor("the opening placement", "window.__danse.readBack !== null", bound=DANCE_BOUND)
        first = self.Eval("window.__danse.readBackAt")
        expected, rect = self.ExpectedOpening(picture)
        put = self.Eval(f"window.__danse.puts[{first}]")
        self.Expect(f"{row}: opening rectangle", [put["x"], put["y"], put["w"], put["h"]], list(rect))
        drawn = Image.frombytes("RGBA", (put["w"], put["h"]), self.CanvasPixels()).convert("RGB")
        self.Expect(f"{row}: opening placement pixel-exact", drawn.tobytes() == expected.tobytes(), True)
        return first

    def WaitForDrawings(self, count, first):
        """Waits until count drawings are made, or the dance begun at drawing first has ended."""
        self.WaitForPage(f"{count} drawings", f"window.__danse.puts.length >= {count} || "
                         f"window.__danse.ends.some((end) => end > {first})")

    def WaitForEnds(self, first, count=1):
        """Waits for the end of count dances begun at drawing first, and returns the count of drawings
        made by each end."""
        ends = f"window.__danse.ends.filter((end) => end > {first})"
        self.WaitForPage(f"the end of {count} dance(s)", f"{ends}.length >= {count}", count * DANCE_BOUND)
        return self.Eval(ends)[:count]

    def WaitForPage(self, what, expression, bound=DANCE_BOUND):
        try:
            self.browser.WaitFor(what, expression, bound)
        except engines.TimedOut:
            print(f"the page, {what} awaited:", self.PageState(), flush=True)
            raise

    def ExpectDanceDrawn(self, row, puts):
        """A dance's drawings: its opening, its breathing frames in place, then a wandering frame for
        each one the client area shows. The walk leaves the client area only past an edge it came
        within a step of, where a frame shows thinner than a step (on a denser canvas a step scaled,
        a pixel more where its edges are rounded)."""
        figures = Figures(self.Ppi())
        # A breathing frame as the client area shows it: from the opening corner on, always past the edges.
        left, top = figures["opening"]
        width, height = self.Client()
        breathing = [left, top, width - left, height - top]
        strip = figures["stepStrip"]
        rects = [[p["x"], p["y"], p["w"], p["h"]] for p in puts]
        wandering = rects[1 + BREATHS:]
        atEdge = any(min(w, h) <= strip for _, _, w, h in wandering)
        offArea = FRAMES - BREATHS - len(wandering)
        if offArea > 0:
            print(f"note [{self.browser.name}] {row}: {offArea} wandering frame(s) outside the client area", flush=True)
        self.Expect(f"{row}: the opening, {BREATHS} breathing frames in place, the wandering frames shown",
                    [sum(r == breathing for r in rects[1:1 + BREATHS]), offArea == 0 or (offArea > 0 and atEdge)],
                    [BREATHS, True])

    def PageState(self):
        """What the page shows of itself when a wait ends at its hang guard: its drawings, clicks,
        visibility and focus, the program's queue and where it waits, and whether frames still come."""
        try:
            return self.Eval(PAGE_STATE)
        except Exception as error:  # a page that no longer answers says so
            return f"no answer from the page: {error}"

    def CheckDance(self):
        shutil.copyfile(Path(self.site.folder).parent / "original" / PICTURE, Path(self.site.folder) / PICTURE)
        picture = TPicture(PICTURE, Image.open(Path(self.site.folder) / PICTURE).convert("RGB"))
        first = self.DanceAndCheckOpening("first dance", picture)
        button = tuple(BUTTON_BOX)
        crops = []
        for at in (50, 250):
            self.WaitForDrawings(first + at, first)
            crops.append((self.ScreenCrop((0, 0) + CLIENT), self.ScreenCrop(button)))
        self.Expect("screenshots mid-dance differ", crops[0][0].tobytes() != crops[1][0].tobytes(), True)
        self.Expect("mid-dance: the window busy for readers, no status yet", [self.Eval(BUSY), self.Eval(STATUS)],
                    ["true", ""])
        # A click now, mid-dance: it must wait for this dance's end.
        clicks = self.Eval("window.__danse.clicks.length")
        self.browser.Click(*self.ButtonCentre())
        self.browser.WaitFor("the click received", f"window.__danse.clicks.length > {clicks}")
        clickAt = self.Eval("window.__danse.clicks[window.__danse.clicks.length - 1]")
        end, secondEnd = self.WaitForEnds(first, 2)
        puts = self.Eval(f"window.__danse.puts.slice({first}, {end})")
        self.ExpectDanceDrawn("the first dance", puts)
        self.Expect("each drawing shown in an animation frame of its own",
                    all(b["frame"] > a["frame"] for a, b in zip(puts, puts[1:])), True)
        self.Expect("the click made mid-dance came before the dance's end", clickAt < puts[-1]["t"], True)
        # The second dance, from the click made during the first.
        second = self.Eval(f"window.__danse.puts.slice({end}, {secondEnd})")
        expected, rect = self.ExpectedOpening(picture)
        self.Expect("the second dance starts with the opening placement, after the first",
                    [second[0]["x"], second[0]["y"], second[0]["w"], second[0]["h"]], list(rect))
        self.ExpectDanceDrawn("the second dance", second)
        self.browser.WaitFor("the end of the press", BUSY + " === null")
        self.Expect("after the dance: the status says it ended, politely",
                    [self.Eval(STATUS), self.Eval("document.querySelector('.danse-window [role=status]')"
                                                  ".matches(':not([aria-live]), [aria-live=polite]')")],
                    [ENDED_TEXT, True])
        # Nothing more is drawn once the queue is empty, which the count staying put across frames shows.
        self.WaitForFrames(5)
        self.Expect("drawings in all after two dances: none since the second's end", self.Puts(), secondEnd)
        final = self.ScreenCrop(button)
        self.Expect("the button on the screen never painted over",
                    all(crop[1].tobytes() == final.tobytes() for crop in crops), True)
        onCanvas = ButtonOnCanvas(self.Ppi())
        underButton = Image.frombytes("RGBA", onCanvas[2:], self.CanvasPixels(onCanvas)).convert("RGB")
        self.Expect("the canvas under the button still white", set(underButton.getdata()), {WHITE})
        trail = self.Trail()
        # Most of the client area is covered; counting colours would not do, as the last frames may
        # show a part of the picture with few of them.
        whites = sum(1 for pixel in trail.getdata() if pixel == WHITE)
        self.Expect("a trail is left", whites < trail.width * trail.height // 2, True)
        self.ExpectShown("the screen shows the final trail", trail)
        self.Expect("the button is on top of the canvas",
                    self.Eval("document.elementFromPoint(%f, %f).closest('button').textContent"
                              % tuple(self.ButtonCentre())), "Danses")
        return picture

    def ExpectShown(self, what, trail):
        """The screen shows trail pixel for pixel, but where the button lies over the canvas."""
        shown = self.ScreenCrop((0, 0) + CLIENT)
        left, top, width, height = ButtonOnCanvas(self.Ppi())
        expected = trail.copy()
        for image in (shown, expected):
            image.paste((0, 0, 0), (left, top, left + width, top + height))
        self.Expect(what, shown.tobytes() == expected.tobytes(), True)

    # --- the trail through what the browser keeps
    def Step(self, step):
        step(self.browser) if callable(step) else getattr(self.browser, step)()

    def CheckTrailKept(self):
        trail = self.Trail()
        for what, step, back, meanwhile, where in TRAIL_TABLE:
            if not self.Runs(where):
                continue
            width = self.Eval("document.documentElement.clientWidth")
            self.Step(step)
            self.browser.WaitFor(what, meanwhile % {"width": width})
            # A denser screen meanwhile (and the program's page shown): the window at its
            # density, the trail drawn there.
            dense = self.Eval("typeof DansePage != 'undefined' && DansePage.pixelsPerInch() > 96")
            if dense:
                self.browser.WaitFor(f"{what}: the window at the new density", "DansePage.ratio > 1")
                self.Expect(f"{what}: the trail resampled, no colour of its own",
                            set(self.Trail().getdata()) <= set(trail.getdata()), True)
            self.Step(back)
            self.browser.WaitFor(f"back from {what}", "document.title == 'Vue' && document.visibilityState == 'visible'"
                                 f" && devicePixelRatio == 1 && document.documentElement.clientWidth == {width}"
                                 " && DansePage.ratio == 1")
            # A repaint the page was due would have come in these frames.
            self.WaitForFrames(5)
            self.Expect(f"{what}: the trail kept pixel for pixel", self.Trail().tobytes() == trail.tobytes(), True)
            self.ExpectShown(f"{what}: the screen shows it", trail)
        # A canvas whose context the browser lost comes back blank: the window repaints, the button stays.
        drawn = self.Puts()
        self.Eval("document.querySelector('canvas').dispatchEvent(new Event('contextrestored'))")
        self.browser.WaitFor("the repaint", f"window.__danse.puts.length > {drawn}")
        self.browser.WaitFor("the background alone", NOT_WHITE + " == 0")
        self.Expect("a context restored: the repaint, then the button",
                    self.Eval("document.querySelector('button').textContent"), "Danses")

    def CheckReplaced(self, before):
        """Returns the picture danced."""
        # Another picture on the server: a quarter turn of the sample, so its size changes too.
        replaced = Turned(before)
        replaced.image.save(Path(self.site.folder) / PICTURE, format="BMP")
        first = self.DanceAndCheckOpening("picture replaced on the server", replaced)
        end, = self.WaitForEnds(first)
        self.ExpectDanceDrawn("picture replaced on the server", self.Eval(f"window.__danse.puts.slice({first}, {end})"))
        self.browser.WaitFor("the end of the press", BUSY + " === null")
        return replaced

    # --- the picture failing to come
    def CheckFailures(self, kept):
        """kept: the last picture danced, which a service worker keeps."""
        served = Path(self.site.folder) / PICTURE
        original = (Path(self.site.folder).parent / "original" / PICTURE).read_bytes()
        started = time.time()
        for row, (how, text) in enumerate(FAILURE_TABLE):
            before = self.Puts()
            if served.is_dir():
                served.rmdir()
            else:
                served.unlink(missing_ok=True)
            if how == "folder":
                served.mkdir()
            elif how == "network error":
                served.write_bytes(original)
                self.site.Drop("/" + PICTURE)
            elif how == "cut short":
                served.write_bytes(original[:len(original) // 2])
            elif how == "not a picture":
                served.write_bytes(b"<html>Not here</html>\n" * 8)
            elif how == "over the page's budget":
                served.write_bytes(RunLengthPicture(16384, 16384)[0])
            if served.is_file():
                # Each row's file a modification time of its own, later than the row before's and
                # earlier than any file written after: the page asks the server whether its copy
                # changed, servers tell the time in whole seconds, and these rows follow one
                # another within one, as no person replacing the picture does.
                stamp = started - len(FAILURE_TABLE) + row
                os.utime(served, (stamp, stamp))
            if how == "network error" and self.Eval(CONTROLLED):
                # A service worker cannot tell a server that drops the request from no network at all.
                first = self.DanceAndCheckOpening(f"{how}: the copy the service worker kept", kept)
                self.WaitForEnds(first)
                self.browser.WaitFor("the end of the press", BUSY + " === null")
                self.site.Drop("/" + PICTURE, False)
                continue
            memory = self.Eval(MEMORY)
            self.browser.Click(*self.ButtonCentre())
            self.WaitForBox()
            if how == "network error":
                self.site.Drop("/" + PICTURE, False)
            self.Expect(f"{how}: box text", self.Eval("document.querySelector('.danse-box-text').textContent"), text)
            if how == "over the page's budget":
                self.Expect(f"{how}: refused before the page's memory grew", self.Eval(MEMORY), memory)
            self.CloseBox("Escape")
            self.Expect(f"{how}: nothing drawn", self.Puts(), before)
        served.unlink()
        served.write_bytes(original)

    def CheckAnswers(self):
        """The picture's answers for the dances so far, as the server's log tells them."""
        rows = PICTURE_ANSWERS[self.browser.name]
        found = lambda: [a for a in self.site.Answers(PICTURE) if a[0] != 404]
        answers = engines.WaitFor("the picture's answers in the server's log",
                                  lambda: len(found()) >= len(rows) and found())
        for (what, *expected), (status, _, encoding, asked) in zip(rows, answers):
            self.Expect(f"the picture's answer, {what}", [status, encoding, asked], expected)

    def CheckTrickle(self):
        """A server that all but stalls: the page shows it waits, then gives up at its bound with the
        box, and the request is dropped."""
        before = self.Puts()
        abandoned = self.site.Abandoned()
        self.site.Trickle("/" + PICTURE)
        under = "getComputedStyle(document.elementFromPoint(%f, %f)).cursor" % tuple(self.ButtonCentre())
        start = time.monotonic()
        self.browser.Click(*self.ButtonCentre())
        self.browser.WaitFor("the page waiting", under + " == 'progress'")
        self.Expect("trickled: the pointer over Danses shows the page busy", self.Eval(under), "progress")
        self.browser.WaitFor("the error box", "!!document.querySelector('dialog[open]')", bound=4 * FETCH_BOUND)
        waited = time.monotonic() - start
        self.Expect(f"trickled: given up at the page's bound, not before ({waited:.1f} s)", waited >= FETCH_BOUND,
                    True)
        self.CheckBox("trickled")
        self.Expect("trickled: the page no longer busy",
                    self.Eval("getComputedStyle(document.querySelector('.danse-button .danse-caption')).cursor")
                    != "progress", True)
        engines.WaitFor("the request dropped by the page", lambda: self.site.Abandoned() > abandoned,
                        bound=FETCH_BOUND)
        self.site.Trickle("/" + PICTURE, False)
        self.CloseBox("Escape")
        self.Expect("trickled: nothing drawn", self.Puts(), before)

    # --- the page's memory
    def CheckMemoryGrown(self, sample):
        """A picture far larger than the page's memory at start, under its budget: its dance draws in
        the memory grown for it, as does the next one."""
        served = Path(self.site.folder) / PICTURE
        kept = served.read_bytes()
        memory = self.Eval(MEMORY)
        large, corner = RunLengthPicture(6000, 6000, 400)
        served.write_bytes(large)
        first = self.DanceAndCheckOpening("6000 x 6000, the page's memory grown", TPicture(LARGE, corner))
        self.WaitForEnds(first)
        grown = self.Eval(MEMORY)
        self.Expect("6000 x 6000: the page's memory grew for it, by less than half a gigabyte",
                    memory < grown < memory + (512 << 20), True)
        served.write_bytes(kept)
        first = self.DanceAndCheckOpening("the sample after it", sample)
        self.WaitForEnds(first)
        self.browser.WaitFor("the end of the press", BUSY + " === null")

    # --- input during a dance, a dance out of sight
    def CheckClicksDuringDance(self, picture):
        """Three clicks during a dance: three dances more, one for each, as on the desktop."""
        first = self.DanceAndCheckOpening("three clicks during a dance: the first", picture)
        self.WaitForDrawings(first + 50, first)
        clicks = self.Eval("window.__danse.clicks.length")
        for n in range(1, 4):
            self.browser.Click(*self.ButtonCentre())
            self.browser.WaitFor("the click received", f"window.__danse.clicks.length >= {clicks + n}")
        clickedAt = self.Eval("window.__danse.clicks[window.__danse.clicks.length - 1]")
        try:
            self.WaitForEnds(first, 4)
            self.browser.WaitFor("the end of the press", BUSY + " === null")
            self.WaitForFrames(5)
        except engines.TimedOut:
            pass  # the ends below say how many came
        ends = self.Eval(f"window.__danse.ends.filter((end) => end > {first})")
        self.Expect("three clicks during a dance: three dances more, and nothing drawn since",
                    [len(ends), self.Puts() == (ends[-1] if ends else first)], [4, True])
        if not ends:
            return
        puts = self.Eval(f"window.__danse.puts.slice({first}, {ends[-1]})")
        self.Expect("three clicks during a dance: made before its end",
                    clickedAt < puts[ends[0] - first - 1]["t"], True)
        _, rect = self.ExpectedOpening(picture)
        starts = [first] + ends[:-1]
        self.Expect("three clicks during a dance: each dance starts with the opening placement",
                    [[p["x"], p["y"], p["w"], p["h"]] for p in (puts[start - first] for start in starts)],
                    [list(rect)] * len(starts))
        for n, (start, end) in enumerate(zip(starts, ends)):
            self.ExpectDanceDrawn(f"three clicks during a dance: dance {n + 1}", puts[start - first:end - first])

    def CheckHiddenDance(self, picture):
        """A page hidden mid-dance, which paints nothing and runs no frame callbacks, dances on to the
        end all the same."""
        first = self.DanceAndCheckOpening("hidden mid-dance", picture)
        self.WaitForDrawings(first + 20, first)
        # The page's own frame callback alone, as in a page nothing else runs in.
        self.Eval("window.__danse.count(false)")
        self.browser.Hide()
        self.browser.WaitFor("the page hidden", "document.visibilityState == 'hidden'")
        hiddenAt = self.Puts()
        try:
            end, = self.WaitForEnds(first)
        except engines.TimedOut:
            end = None
        self.Expect("hidden mid-dance: the dance went on to its end while hidden",
                    [end is not None and hiddenAt < end, self.Eval("document.visibilityState")], [True, "hidden"])
        if end is not None:
            self.ExpectDanceDrawn("hidden mid-dance", self.Eval(f"window.__danse.puts.slice({first}, {end})"))
        self.browser.Show()
        self.browser.WaitFor("the page shown", "document.visibilityState == 'visible'")
        self.Eval("window.__danse.count(true)")
        self.browser.WaitFor("the end of the press", BUSY + " === null")

    # --- any screen
    def CheckViewports(self):
        for what, width, height, ratio, touch, done in VIEWPORT_TABLE:
            self.browser.SetViewport(width, height, ratio, touch)
            if self.browser.emulatesDevices:
                self.browser.WaitFor(f"the {what}'s viewport", "[document.documentElement.clientWidth, "
                                     f"document.documentElement.clientHeight, devicePixelRatio] + '' == "
                                     f"'{width},{height},{ratio}'")
            # The page fits itself to the viewport on the resize event, which comes with the next frame.
            self.WaitForFrames(2)
            room = self.Eval("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
            row = f"{what} ({room[0]}x{room[1]})"
            self.CheckFitted(row, room)
            press = (lambda: self.browser.Tap(*self.ButtonCentre())) if touch else None
            if "dense" in done:
                self.CheckDense(row, ratio)
            if "dance" in done:
                first = self.DanceAndCheckOpening(f"{row}: a {'tap' if touch else 'click'}", TPicture(
                    PICTURE, Image.open(Path(self.site.folder) / PICTURE).convert("RGB")), press)
                end, = self.WaitForEnds(first)
                self.ExpectDanceDrawn(row, self.Eval(f"window.__danse.puts.slice({first}, {end})"))
                self.browser.WaitFor("the end of the press", BUSY + " === null")
                if "dense" in done:
                    self.ExpectShown(f"{row}: the screen shows the canvas one pixel to a screen pixel", self.Trail())
            self.CheckNearest(row)
            if "box" in done:
                self.CheckBoxFitted(row, touch)

    def CheckFitted(self, row, room):
        window = self.Eval(RECT % ".danse-window")
        canvas = self.Eval(RECT % "canvas")
        left, top, width, height = window
        self.Expect(f"{row}: the whole window in view", left >= 0 and top >= 0 and left + width <= room[0] + 0.5
                    and top + height <= room[1] + 0.5, True)
        self.Expect(f"{row}: centred", abs(left - (room[0] - left - width)) <= 1
                    and abs(top - (room[1] - top - height)) <= 1, True)
        scrolls = self.Eval("(e => [e.scrollWidth - e.clientWidth, e.scrollHeight - e.clientHeight])"
                            "(document.documentElement)")
        self.Expect(f"{row}: nothing to scroll", scrolls[0] <= 0 and scrolls[1] <= 0, True)
        self.Expect(f"{row}: scaled as a whole", abs(canvas[2] / canvas[3] - CLIENT[0] / CLIENT[1]) < 0.01
                    and abs(canvas[2] / width - CLIENT[0] / WINDOW[0]) < 0.01, True)
        fits = WINDOW[0] <= room[0] and WINDOW[1] <= room[1]
        if fits:
            self.Expect(f"{row}: at its natural size", [width, height], list(WINDOW))
        else:
            self.Expect(f"{row}: as large as the viewport allows",
                        width >= 0.97 * room[0] or height >= 0.97 * room[1], True)
        self.Expect(f"{row}: the button is what is under its centre", self.Eval(
            "document.elementFromPoint(%f, %f).closest('button').textContent" % tuple(self.ButtonCentre())), "Danses")

    def CheckNearest(self, row):
        """The screen shows only colours the canvas has: scaled nearest-neighbour, no blur between pixels."""
        left, top, width, height = self.Eval(RECT % "canvas")
        _, buttonTop, _, buttonHeight = self.Eval(RECT % ".danse-button")
        # The canvas below the button, which lies over it, and off its edges.
        below = buttonTop + buttonHeight + 2
        shown = self.browser.Screenshot((left + 2, below, width - 4, top + height - 2 - below))
        own = {pixel for pixel in self.Trail().getdata()}
        strange = sum(1 for pixel in shown.getdata() if pixel not in own)
        self.Expect(f"{row}: the canvas shown without blur (pixels not the canvas's own)", strange, 0)

    def CheckDense(self, row, ratio):
        """On a screen of ratio device pixels a CSS pixel, where the window has room at its natural
        size: the canvas has the client area's screen pixels, the button the layout's CSS box, and
        its caption is drawn at the screen's resolution, not the 1x one enlarged."""
        if not self.browser.emulatesDevices:
            return
        self.browser.WaitFor(f"{row}: the window at the screen's density", f"DansePage.ratio == {ratio}")
        ppi = self.Ppi()
        self.Expect(f"{row}: the canvas at the screen's pixels", list(self.Client()), list(Figures(ppi)["client"][2:]))
        self.Expect(f"{row}: the canvas's box, the layout's", [round(v) for v in self.Eval(RECT % "canvas")[2:]],
                    list(CLIENT))
        left, top = self.CanvasAt()
        box = self.Eval(RECT % ".danse-button")
        self.Expect(f"{row}: the button's box, the layout's", [round(box[0] - left), round(box[1] - top),
                                                               round(box[2]), round(box[3])], list(BUTTON_BOX))
        shown = self.browser.Screenshot((left + BUTTON_BOX[0], top + BUTTON_BOX[1]) + BUTTON_BOX[2:])
        self.Expect(f"{row}: the button at the screen's pixels", list(shown.size),
                    [BUTTON_BOX[2] * ratio, BUTTON_BOX[3] * ratio])
        enlarged = self.buttonAtOne.resize(shown.size, Image.Resampling.NEAREST)
        differ = sum(1 for a, b in zip(shown.getdata(), enlarged.getdata()) if a != b)
        self.Expect(f"{row}: the caption drawn at the screen's resolution, not the 1x one enlarged", differ > 50,
                    True)

    def CheckBoxFitted(self, row, touch):
        served = Path(self.site.folder) / PICTURE
        kept = served.read_bytes()
        served.unlink()
        (self.browser.Tap if touch else self.browser.Click)(*self.ButtonCentre())
        self.WaitForBox()
        room = self.Eval("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
        box = self.Eval(RECT % "dialog[open]")
        self.Expect(f"{row}: the box in view", box[0] >= 0 and box[1] >= 0 and box[0] + box[2] <= room[0] + 0.5
                    and box[1] + box[3] <= room[1] + 0.5, True)
        (self.browser.Tap if touch else self.browser.Click)(*self.Eval(CENTRE % "dialog[open] button"))
        self.browser.WaitFor("the box gone", "!document.querySelector('dialog')")
        self.Expect(f"{row}: OK closes the box", self.Eval("document.activeElement.textContent"), "Danses")
        served.write_bytes(kept)

    # --- a reader's minimum font size
    def CheckLargeFont(self):
        # A caption is fitted once laid out, before the frame that shows it is painted.
        self.WaitForFrames(2)
        # Firefox keeps the style's size and draws at the minimum: the caption's own box tells.
        self.Expect(f"at a minimum font size of {MINIMUM_FONT} px: the caption's line at least that high",
                    self.Eval("document.querySelector('.danse-caption').offsetHeight") >= MINIMUM_FONT, True)
        self.Expect("the caption inside its button", self.Eval(INSIDE % (".danse-caption", ".danse-button")), True)
        (Path(self.site.folder) / PICTURE).unlink(missing_ok=True)
        self.browser.Press("Space")
        self.WaitForBox()
        self.WaitForFrames(2)
        self.Expect("the box's text inside the box", self.Eval(INSIDE % (".danse-box-text", "dialog[open]")), True)
        self.Expect("OK's caption inside OK", self.Eval(INSIDE % ("dialog[open] .danse-caption",
                                                                  "dialog[open] button")), True)
        self.CheckBox("the box at that size")
        self.CloseBox("Enter")

    # --- the page as an app
    def TryEval(self, expression):
        """An expression's value, or None while the page is between two documents."""
        try:
            return self.Eval(expression)
        except RuntimeError:
            return None

    def Reopen(self, go=None, started=True):
        """The page loaded anew (reloaded, or by go), and with started, the program's window open."""
        self.Eval("window.__leaving = true")
        (go or self.browser.Reload)()
        engines.WaitFor("the page loaded anew", lambda: self.TryEval(
            "!window.__leaving && document.readyState == 'complete'"))
        if started:
            self.Open()

    def DanceToItsEnd(self, row, picture):
        first = self.DanceAndCheckOpening(row, picture)
        end, = self.WaitForEnds(first)
        self.ExpectDanceDrawn(row, self.Eval(f"window.__danse.puts.slice({first}, {end})"))
        self.browser.WaitFor("the end of the press", BUSY + " === null")

    def CheckManifest(self, where):
        self.Expect(f"{where}: the manifest as an installer reads it", self.Eval(MANIFEST), MANIFEST_EXPECTED)
        errors = self.browser.InstallabilityErrors()
        if errors is not None:
            self.Expect(f"{where}: the engine's own installability check finds nothing missing", errors, [])

    def CheckApp(self, sample):
        """The page installed as an app after one visit: its worker in control, its files kept, offline
        with no picture kept and with one, the server's picture again once online, a new site
        replacing the old, and a copy of the site in a subfolder with a worker of its own."""
        folder = Path(self.site.folder)
        original = (folder.parent / "original" / PICTURE).read_bytes()
        (folder / PICTURE).write_bytes(original)
        if not self.Eval("'serviceWorker' in navigator"):
            print(f"note [{self.browser.name}] no service workers in this engine: the page works without", flush=True)
            return
        # The first visit's worker takes the page once it has kept the page's files.
        self.browser.WaitFor("the first visit in the hands of a service worker", CONTROLLED)
        self.Reopen()
        state = self.Eval(WORKER_STATE)
        self.Expect("after a reload: the page in the hands of its folder's service worker, active", state,
                    [WORKER, "activated", True])
        own = {name: 1 for name in PAGE_FILES}
        recorder = site_copy.RECORDER_NAME
        self.browser.WaitFor("the check's script kept as it came", f"{KEPT % '.'}.then((kept) => !!kept[{recorder!r}])")
        self.Expect("the worker keeps each of the page's own files once, and another file as it came",
                    self.Eval(KEPT % "."), {**own, recorder: 1})
        self.CheckManifest("at the site's root")
        self.site.Offline()
        try:
            self.Reopen()
            self.Expect("offline, the picture never read: the window shows, its button focused", self.Eval(
                "[!!document.querySelector('.danse-window'), document.activeElement.textContent]"), [True, "Danses"])
            self.browser.Click(*self.ButtonCentre())
            self.WaitForBox()
            self.CheckBox("offline, the picture never read")
            self.CloseBox("Escape")
        finally:
            self.site.Offline(False)
        self.DanceToItsEnd("online: a press", sample)
        self.site.Offline()
        try:
            self.Reopen()
            self.DanceToItsEnd("offline, after a press online: the picture the worker kept", sample)
        finally:
            self.site.Offline(False)
        replaced = Turned(sample)
        replaced.image.save(folder / PICTURE, format="BMP")
        self.DanceToItsEnd("online again: the server's picture, not the one kept", replaced)
        self.CheckNewSite({**own, recorder: 1, PICTURE: 1})
        self.CheckSubfolder(own)
        (folder / PICTURE).write_bytes(original)

    def CheckNewSite(self, kept):
        """A new site on the server (its page changed, its worker written anew as the build writes
        it): the next visit still shows the old page and replaces the old files, the one after shows
        the new page. The site is left new, for the subfolder's copy."""
        folder = Path(self.site.folder)
        page = folder / "index.html"
        page.write_text(page.read_text().replace("<head>", f'<head>\n<meta name="{NEW_SITE_MARK}" content="2">', 1))
        subprocess.run(["/usr/bin/python3", site_copy.ROOT / "platform" / "web" / "write_worker.py",
                        site_copy.ROOT / "platform" / "web" / WORKER, folder, *PAGE_FILES], check=True)
        site_copy.Repack(folder, "index.html", WORKER)
        newPage = f"!!document.querySelector('meta[name={NEW_SITE_MARK}]')"
        self.Reopen()
        self.Expect("a new site, at the next visit: the old page, from the files kept", self.Eval(newPage), False)
        try:
            self.browser.WaitFor("the new site's files kept instead of the old", NEW_SITE_KEPT)
        except engines.TimedOut:
            pass  # the rows below say what is kept and shown
        self.Expect("a new site: each file kept once, the old site's gone", self.Eval(KEPT % "."), kept)
        self.Reopen()
        self.Expect("a new site, at the visit after: the new page, under the same worker",
                    [self.Eval(newPage), self.Eval(WORKER_STATE)], [True, [WORKER, "activated", True]])

    def CheckSubfolder(self, own):
        """A copy of the site in a folder of the site: a worker and files of its own, the manifest's
        start and scope there; the site's own at the root left as they were."""
        folder = Path(self.site.folder)
        sub = folder / SUBFOLDER
        sub.mkdir(exist_ok=True)
        for name in PAGE_FILES + [WORKER, PICTURE, site_copy.RECORDER_NAME]:
            shutil.copyfile(folder / name, sub / name)
        atRoot = self.Eval(KEPT % ".")
        self.Reopen(lambda: self.browser.Navigate(self.site.url + SUBFOLDER + "/"))
        self.browser.WaitFor("the subfolder's own worker in control", f"{CONTROLLED} && "
                             f"navigator.serviceWorker.controller.scriptURL.includes('/{SUBFOLDER}/')")
        self.Expect("in a subfolder: the page in the hands of that folder's worker", self.Eval(WORKER_STATE),
                    [WORKER, "activated", True])
        self.Expect("in a subfolder: its own files kept, apart, none by the root's worker", self.Eval(KEPT % "."), own)
        self.Expect("in a subfolder: the root's files kept as they were", self.Eval(KEPT % ".."), atRoot)
        self.CheckManifest("in a subfolder")

    # --- where the program cannot start
    def CheckNotices(self, sample):
        """Each way the program may fail to start, on a first visit (no worker): the notice in the
        window's look says what to do, or the program runs and says nothing."""
        folder = Path(self.site.folder)
        (folder / PICTURE).write_bytes((folder.parent / "original" / PICTURE).read_bytes())
        for what, fault, text, where in NOTICE_TABLE:
            if not self.Runs(where):
                continue
            url = self.site.url + "index.html"
            undo = None
            if fault.startswith("drop "):
                path = "/" + fault.split()[1]
                self.site.Drop(path)
                undo = lambda path=path: self.site.Drop(path, False)  # noqa: E731
            elif fault == "danse.wasm not a module":
                module = folder / "danse.wasm"
                kept = module.read_bytes()
                module.write_bytes(b"\0asm" + b"\xff" * 64)
                site_copy.Repack(folder, module.name)

                def undo(module=module, kept=kept):
                    module.write_bytes(kept)
                    site_copy.Repack(folder, module.name)
            elif fault.startswith("?"):
                url += fault
            elif fault == "file":
                url = (folder / "index.html").as_uri()
            try:
                self.Reopen(lambda: self.browser.Navigate(url), started=False)
                self.browser.WaitFor(f"{what}: the notice or the window", f"location.href == {url!r} && (!{NOTICE}"
                                     ".hidden || (document.activeElement && document.activeElement.textContent "
                                     "== 'Danses'))")
            except engines.TimedOut:
                # A blank page: the row fails, saying what the page shows.
                shown = self.Eval(f"({{at: location.href, notice: !{NOTICE}.hidden, "
                                  "window: !!document.querySelector('.danse-window')})")
                self.Expect(f"{what}: not a blank page ({shown})", False, True)
                continue
            finally:
                if undo:
                    undo()
            if text is None:
                self.Expect(f"{what}: no notice", self.Eval(f"{NOTICE}.hidden"), True)
                self.Open()
                self.DanceToItsEnd(f"{what}: a press", sample)
                continue
            self.Expect(f"{what}: the notice, in the window's look, in view, and no window", self.Eval(
                """((notice) => { const r = notice.getBoundingClientRect(); const style = getComputedStyle(notice);
                   return {text: notice.querySelector('p').textContent, title: notice.querySelector('.danse-title')
                     .textContent, face: style.backgroundColor, font: style.fontFamily,
                     inView: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
                     window: !!document.querySelector('.danse-window')}; })(%s)""" % NOTICE),
                {"text": text, "title": "danse", "face": "rgb(212, 208, 200)", "font": '"MS Sans Serif", sans-serif',
                 "inView": True, "window": False})
            self.Expect(f"{what}: the notice, for readers", self.browser.HasAccessible("#danse-notice", "alert", "danse"),
                        True)


# The sessions, each in a browser of its own: the page's tables, a reader's minimum font size, the
# page as an app, and the notices where the program cannot start.
SESSIONS = ("page", "large-font", "app", "notice")


def RunEngine(engine, source, work, server, sessions, pictures=None):
    """Every table in one engine, each session of them in a browser of its own with a fresh
    profile; returns its failures."""
    shutil.rmtree(work, ignore_errors=True)
    (work / "original").mkdir(parents=True)
    shutil.copyfile(source / PICTURE, work / "original" / PICTURE)
    sample = TPicture(PICTURE, Image.open(work / "original" / PICTURE).convert("RGB"))
    if server == "nginx":
        site = nginx_site.TNginxSite(source, work, "site", RECORDER)
    else:
        site = site_copy.TSite(source, work / "site", RECORDER)
    (work / "site" / ELSEWHERE).write_text('<!DOCTYPE html>\n<html lang="fr"><title>ailleurs</title><p>Ailleurs.</html>\n')
    failures = []

    def Session(name, run, **options):
        browser = engines.Start(engine, site.url, work / name, **options)
        try:
            check = PageCheck(browser, site, pictures)
            check.Open()
            run(check)
            failures.extend(check.failures)
        finally:
            browser.close()

    def Page(check):
        check.CheckStart()
        check.CheckBoxes()
        picture = check.CheckDance()
        check.CheckTrailKept()
        replaced = check.CheckReplaced(picture)
        if server == "nginx":
            check.CheckAnswers()
        check.CheckFailures(replaced)
        check.CheckTrickle()
        check.CheckMemoryGrown(picture)
        check.CheckClicksDuringDance(picture)
        check.CheckHiddenDance(picture)
        check.CheckViewports()

    try:
        if "page" in sessions:
            Session("browser", Page)
        if "large-font" in sessions:
            Session("large-font", PageCheck.CheckLargeFont, minimumFontSize=MINIMUM_FONT)
        if "app" in sessions:
            Session("app", lambda check: check.CheckApp(sample))
        if "notice" in sessions:
            # A first visit each time: no worker, and nothing the browser keeps from one load to the next.
            site.Drop("/" + WORKER)
            site.NoStore()
            try:
                Session("notice", lambda check: check.CheckNotices(sample))
            finally:
                site.Drop("/" + WORKER, False)
                site.NoStore(False)
    finally:
        site.close()
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", type=Path)
    parser.add_argument("work", type=Path)
    parser.add_argument("--engines", default=",".join(engines.ENGINES))
    parser.add_argument("--server", choices=("serve-site", "nginx"), default="serve-site")
    parser.add_argument("--sessions", default=",".join(SESSIONS), help="which sessions of tables to go through")
    parser.add_argument("--shots", type=Path, help="a folder for the README's picture of the page")
    args = parser.parse_args()
    # A hang guard's end (ctest's timeout) still closes the browsers and their displays.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    chosen = args.engines.split(",")
    if args.server == "nginx" and nginx_site.Missing():
        print(f"skipped: {nginx_site.Missing()}")
        return 77
    failures, ran = [], []
    for engine in chosen:
        missing = engines.Missing(engine)
        if missing:
            print(f"skipped in {engine}: {missing}")
            continue
        pictures = readme.TPictures(args.shots.resolve()) if args.shots else None
        failures += RunEngine(engine, args.site, args.work / engine, args.server, args.sessions.split(","), pictures)
        ran.append(engine)
    if not ran:
        return 77
    if failures:
        print(f"{len(failures)} check(s) failed in {', '.join(ran)}")
        return 1
    print(f"every check passed in {', '.join(ran)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
