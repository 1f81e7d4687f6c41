#!/usr/bin/python3
"""A picture of the web build for the README: the page served from this machine (127.0.0.1)
in headless Chromium, driven over its DevTools protocol, cut to the program's window (its
<canvas> and its <button>) once both are there and the canvas is painted.
  shoot_web.py SITE-DIR OUT-DIR      writes OUT-DIR/web-rest.png and sizes.txt
Exits 77 (skipped) when SITE-DIR has no index.html: the web build is not made.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

Here = os.path.dirname(os.path.realpath(__file__))
HangGuard = 120  # seconds; every wait below ends on what the browser says, this only on a hang

# The window: canvas and button, once the button is there and the canvas has been painted.
WindowScript = """(() => {
  const button = [...document.querySelectorAll('button')].find(b => b.textContent.trim() === 'Danses');
  const canvas = document.querySelector('canvas');
  if (!button || !canvas || !canvas.width || !canvas.height) return null;
  const context = canvas.getContext('2d');
  if (context && context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3] === 0) return null;
  const a = canvas.getBoundingClientRect(), b = button.getBoundingClientRect();
  const left = Math.floor(Math.min(a.left, b.left)), top = Math.floor(Math.min(a.top, b.top));
  return [left, top, Math.ceil(Math.max(a.right, b.right)) - left, Math.ceil(Math.max(a.bottom, b.bottom)) - top];
})()"""


def until(what, description):
    end = time.monotonic() + HangGuard
    while True:
        found = what()
        if found is not None:
            return found
        if time.monotonic() > end:
            sys.exit(f"FAIL (web screenshot): {description}")
        time.sleep(0.1)


class TDevTools:
    def __init__(self, url):
        self.socket_ = websocket.create_connection(url, suppress_origin=True, timeout=HangGuard)
        self.next_ = 0

    def Call(self, method, **params):
        self.next_ += 1
        self.socket_.send(json.dumps({"id": self.next_, "method": method, "params": params}))
        while True:
            answer = json.loads(self.socket_.recv())
            if answer.get("id") == self.next_:
                if "error" in answer:
                    sys.exit(f"FAIL (web screenshot): {method}: {answer['error']}")
                return answer["result"]

    def Evaluate(self, script):
        return self.Call("Runtime.evaluate", expression=script, returnByValue=True)["result"].get("value")


def Serve(site):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    handler.func.extensions_map = {**handler.func.extensions_map, ".wasm": "application/wasm"}
    handler.func.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    site, pictures = (os.path.realpath(p) for p in sys.argv[1:3])
    if not os.path.exists(os.path.join(site, "index.html")):
        print(f"skipped: no web build at {site} (scripts/web.sh makes it)")
        return 77
    shutil.rmtree(pictures, ignore_errors=True)
    os.makedirs(pictures)
    server = Serve(site)
    profile = tempfile.mkdtemp(prefix="danse-chromium.")
    command = ["chromium", "--headless=new", "--remote-debugging-port=0", f"--user-data-dir={profile}",
               "--window-size=1024,768", "--force-device-scale-factor=1", "--hide-scrollbars",
               "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--disable-extensions", "--disable-gpu",
               "--disable-dev-shm-usage", "about:blank"]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
    browser = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Chromium writes its port there once it listens.
        port_file = os.path.join(profile, "DevToolsActivePort")
        port = until(lambda: open(port_file).readline().strip() or None if os.path.exists(port_file) else None,
                     "Chromium did not start its DevTools")
        pages = until(lambda: [t for t in json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
                               if t["type"] == "page"] or None, "Chromium has no page")
        tools = TDevTools(pages[0]["webSocketDebuggerUrl"])
        tools.Call("Page.enable")
        # The viewport itself, whatever room the headless window's frame takes.
        tools.Call("Emulation.setDeviceMetricsOverride", width=1024, height=768, deviceScaleFactor=1, mobile=False)
        tools.Call("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/index.html")
        x, y, w, h = until(lambda: tools.Evaluate(WindowScript), "no painted canvas and button Danses on the page")
        shot = os.path.join(profile, "rest.png")
        with open(shot, "wb") as file:
            file.write(base64.b64decode(tools.Call("Page.captureScreenshot", format="png")["data"]))
        if subprocess.run([os.path.join(Here, "shots.py"), "crop", shot, str(x), str(y), str(w), str(h),
                           os.path.join(pictures, "web-rest.png")]).returncode != 0:
            sys.exit("FAIL (web screenshot): cannot cut the window out of the page")
        print(f"   web-rest.png: {w}x{h} at ({x},{y})")
    finally:
        browser.terminate()
        browser.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"PASS (picture in {pictures})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
