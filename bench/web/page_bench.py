#!/usr/bin/env python3
"""The web build's speed, measured in the page in headless Chromium.

   page_bench.py [BUILD-DIR] [--dances N]     (BUILD-DIR: build/web)

Prints, for the built site: its transfer size gzipped (the wasm, and the whole site with the
font), the time from the page's start to the button ready, and for each dance its wall time
against 400 pauses timed in the same page (the dance's pause code, loaded beside the program),
whose goal is at most 1.10."""
import argparse
import gzip
import shutil
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import chromium  # noqa: E402

FRAMES = 400

# When the first control takes the focus (the button, ready), and every drawing on the client canvas.
RECORDER = """
(() => {
  const record = window.__danse = {ready: null, puts: [], clicks: []};
  document.addEventListener("focusin", () => { if (record.ready === null) record.ready = performance.now(); }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (this.canvas.isConnected) record.puts.push(performance.now());
  };
  document.addEventListener("click", () => record.clicks.push(performance.now()), true);
})();
"""

LOAD_TIMER = """
new Promise((resolve, reject) => {
  const script = document.createElement("script");
  script.src = "danse_pause_timer.js";
  script.onload = () => DansePauseTimer().then((timer) => { window.__pauseTimer = timer; resolve(true); });
  script.onerror = reject;
  document.head.append(script);
})
"""


def GzippedSize(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(chromium.ROOT / "build" / "web"))
    parser.add_argument("--dances", type=int, default=3)
    args = parser.parse_args()
    build = Path(args.build)
    site = build / "site"
    executable = chromium.FindChromium()
    if not executable:
        print("no Chromium on PATH (set DANSE_CHROMIUM)")
        return 1

    files = sorted(p for p in site.iterdir() if p.is_file())
    sizes = {p.name: (p.stat().st_size, GzippedSize(p)) for p in files}
    print("transfer size, gzipped -9 (raw):")
    for name, (raw, packed) in sizes.items():
        print(f"  {name:20} {packed / 1024:7.1f} KB ({raw / 1024:.1f} KB)")
    print(f"  {'whole site':20} {sum(p for _, p in sizes.values()) / 1024:7.1f} KB"
          f" ({sum(r for r, _ in sizes.values()) / 1024:.1f} KB)")

    work = Path(tempfile.mkdtemp(prefix="danse-page-bench-"))
    shutil.copytree(site, work / "site")
    for name in ("danse_pause_timer.js", "danse_pause_timer.wasm"):
        shutil.copyfile(build / "bench" / "web" / name, work / "site" / name)
    server = chromium.LoadServer().Serve(str(work / "site"))
    browser = chromium.Browser(executable)
    try:
        browser.Send("Page.enable")
        browser.Send("Page.addScriptToEvaluateOnNewDocument", source=RECORDER)
        browser.Send("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/")
        ready = browser.WaitFor("the button ready", "window.__danse && window.__danse.ready")
        print(f"page start to button ready: {ready:.0f} ms")
        browser.Eval(LOAD_TIMER, awaitPromise=True)
        centre = browser.Eval("(r => [r.left + r.width / 2, r.top + r.height / 2])("
                              "document.querySelector('button').getBoundingClientRect())")
        timePauses = lambda: [browser.Eval("window.__pauseTimer._TimePause()") for _ in range(5)]
        timePauses()  # the timer's own warm-up: V8 optimises the loop after a few runs
        for dance in range(args.dances):
            before = timePauses()
            first = browser.Eval("window.__danse.puts.length")
            browser.Click(*centre)
            browser.WaitFor("the dance's end", f"window.__danse.puts.length >= {first + FRAMES + 1}", bound=900)
            start = browser.Eval("window.__danse.clicks[window.__danse.clicks.length - 1]")
            end = browser.Eval(f"window.__danse.puts[{first + FRAMES}]")
            # Pauses timed in the same page just before and just after the dance, while the page is idle.
            pauses = before + timePauses()
            pause = statistics.median(pauses)
            wall = end - start
            print(f"dance {dance + 1}: {wall / 1000:.2f} s; one pause {pause:.2f} ms (median of"
                  f" {min(pauses):.1f}..{max(pauses):.1f}); {wall / FRAMES - pause:.2f} ms more a frame;"
                  f" ratio {wall / (FRAMES * pause):.3f}")
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
