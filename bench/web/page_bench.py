#!/usr/bin/env python3
"""The web build's speed, measured in the page in a browser engine.

   page_bench.py [BUILD-DIR] [--engine chromium|firefox|webkit] [--dances N] [--ratio R]
                 [--server nginx] [--network fast-3g] [--trace]
                 (BUILD-DIR: build/web; R: the screen's devicePixelRatio, 2 for a screen at 2x,
                 on a 1440 x 900 viewport, in the engines that emulate a device; nginx: the web zip
                 of the build, served by Debian's nginx under a subfolder, its precompressed files
                 as they are; fast-3g: Chromium's every request over a "Fast 3G" link)

Prints, for the built site: its transfer size gzipped (the wasm, and the whole site with the
font), the time from the page's start to the button ready, and for each dance its wall time
against 400 pauses timed in the same page (the dance's pause code, loaded beside the program),
whose goal is at most 1.10, with the least it can be (each frame is shown, so a frame takes one
display frame at least, where the pause is shorter) and the dance against that floor, the
distribution of the intervals between its frames in display frames (one display frame: the
page's animation frames' pace while each paints) and how many of its drawings were each painted
in an animation frame of their own; with --trace, also where each frame's time goes. On a slow
link it also prints, against their goals, the time to the button ready on a first visit and from
each press to its first drawing (the first press of a visit reads the picture whole, a later one
asks whether it changed)."""
import argparse
import bisect
import gzip
import json
import statistics
import shutil
import signal
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import engines  # noqa: E402
import nginx_site  # noqa: E402
import site_copy  # noqa: E402

FRAMES = 400
# Chromium's "Fast 3G": its round trip in ms, and its throughputs down and up in bits a second.
NETWORKS = {"fast-3g": (150, 1_600_000, 750_000)}
# On such a link, the goals in seconds: the button ready on a first visit, and a later press's
# first drawing.
READY_GOAL = 0.8
LATER_PRESS_GOAL = 0.4

# When the program first gives a control the focus (the button, ready: focus events need the
# window to have the system's focus, which a loaded machine's Firefox may not have yet), every
# drawing on the client canvas with the animation frame it came in, clicks, and each dance's end as
# the page tells readers (the drawings made by then, and when): a frame outside the client area draws
# nothing, so a count of drawings does not tell it.
RECORDER = """
(() => {
  const record = window.__danse = {ready: null, puts: [], frames: [], frame: 0, clicks: [], ends: [], ticks: [],
                                   resumed: [], putCosts: []};
  const tick = () => {
    record.frame++;
    if (record.tracing) record.ticks.push(performance.now());
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const focus = HTMLElement.prototype.focus;
  HTMLElement.prototype.focus = function (...args) {
    if (record.ready === null) record.ready = performance.now();
    return focus.apply(this, args);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const start = performance.now();
    put.apply(this, args);
    if (this.canvas.isConnected) {
      if (record.tracing) record.putCosts.push(performance.now() - start);
      record.puts.push(performance.now());
      record.frames.push(record.frame);
    }
  };
  document.addEventListener("click", () => record.clicks.push(performance.now()), true);
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.matches && change.target.matches(".danse-window [role=status]")
          && [...change.addedNodes].some((node) => node.textContent == ENDED_TEXT)) {
        record.ends.push({drawings: record.puts.length, t: performance.now()});
      }
    }
  }).observe(document, {childList: true, subtree: true});
})();
""".replace("ENDED_TEXT", json.dumps("Danse terminée."))

LOAD_TIMER = """
new Promise((resolve, reject) => {
  const script = document.createElement("script");
  script.src = "danse_pause_timer.js";
  script.onload = () => DansePauseTimer().then((timer) => { window.__pauseTimer = timer; resolve(true); });
  script.onerror = reject;
  document.head.append(script);
})
"""

# One pause, the mean of ten called one by one: a page's clock may tell only whole milliseconds
# (Firefox, WebKit), and WebKit optimises a function by the calls it gets, not within one.
TEN_PAUSES = """(() => { const start = performance.now();
  for (let i = 0; i < 10; ++i) window.__pauseTimer._TimePause();
  return (performance.now() - start) / 10; })()"""

# One display frame: how often the page's animation frames come while each of them paints, which
# is what every frame of a dance does. A pixel of a canvas of the bench's own, in a corner of the
# page, changes at each frame. An engine may run its frames at another pace while nothing is
# painted: WebKitGTK's come every 16.0 ms then, every 16.7 ms (60 Hz) once each one paints. The
# mean of 120 intervals, those over 1.5 times their median left out (a frame the machine held up,
# which a floor must not count): a clock of whole milliseconds (Firefox, WebKit) gives no single
# interval of 16.7 ms, but a mean of them.
DISPLAY_FRAME = """
new Promise((resolve) => {
  const probe = document.createElement("canvas");
  probe.width = probe.height = 1;
  probe.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px";
  document.body.append(probe);
  const context = probe.getContext("2d");
  const times = [];
  const tick = () => {
    times.push(performance.now());
    context.fillStyle = times.length % 2 ? "#000" : "#fff";
    context.fillRect(0, 0, 1, 1);
    if (times.length <= 120) { requestAnimationFrame(tick); return; }
    probe.remove();
    const intervals = times.slice(1).map((t, i) => t - times[i]);
    const median = [...intervals].sort((a, b) => a - b)[60];
    const kept = intervals.filter((interval) => interval <= 1.5 * median);
    resolve(kept.reduce((sum, interval) => sum + interval, 0) / kept.length);
  };
  requestAnimationFrame(tick);
})
"""

# The median interval of 60 animation frames of the page while it paints nothing: printed beside
# the display frame, the pace an engine may keep only while idle.
IDLE_FRAME = """
new Promise((resolve) => {
  const times = [];
  const tick = (t) => { times.push(t); if (times.length < 61) requestAnimationFrame(tick);
    else { const d = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b); resolve(d[30]); } };
  requestAnimationFrame(tick);
})
"""


# What the page shows when a dance does not end: drawings and clicks since it began, and the page's state.
STATE = """(r => ({drawings: r.puts.length - %d, ends: r.ends, clicks: r.clicks.length, frames: r.frame,
  visibility: document.visibilityState, focus: document.hasFocus(),
  busy: document.querySelector('.danse-window').getAttribute('aria-busy')}))(window.__danse)"""


def GzippedSize(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9))


def PrintSizes(site):
    files = sorted(p for p in site.iterdir() if p.is_file())
    sizes = {p.name: (p.stat().st_size, GzippedSize(p)) for p in files}
    print("transfer size, gzipped -9 (raw):")
    for name, (raw, packed) in sizes.items():
        print(f"  {name:20} {packed / 1024:7.1f} KB ({raw / 1024:.1f} KB)")
    print(f"  {'whole site':20} {sum(p for _, p in sizes.values()) / 1024:7.1f} KB"
          f" ({sum(r for r, _ in sizes.values()) / 1024:.1f} KB)")


def UnpackedZip(build, work):
    """The build's web zip, made by packaging/web/build.sh and unpacked under work."""
    made = subprocess.run(["bash", str(site_copy.ROOT / "packaging" / "web" / "build.sh"), str(work / "dist"),
                           str(build)], check=True, capture_output=True, text=True).stdout.split()[-1]
    with zipfile.ZipFile(made) as packed:
        packed.extractall(work / "zip")
    return work / "zip"


def Distribution(puts, displayFrame):
    """The intervals between a dance's drawings, in display frames, and their spread in ms."""
    intervals = [b - a for a, b in zip(puts, puts[1:])]
    inFrames = [i / displayFrame for i in intervals]
    buckets = [sum(1 for f in inFrames if f <= 1.5), sum(1 for f in inFrames if 1.5 < f <= 2.5),
               sum(1 for f in inFrames if f > 2.5)]
    ordered = sorted(intervals)
    at = lambda share: ordered[min(len(ordered) - 1, int(share * len(ordered)))]
    return (f"intervals {len(intervals)}: <=1.5 frames {buckets[0]}, 1.5-2.5 {buckets[1]}, >2.5 {buckets[2]};"
            f" ms p50 {at(0.5):.1f} p90 {at(0.9):.1f} p99 {at(0.99):.1f} max {ordered[-1]:.1f}")


# With --trace: each time the page's wait for a painted frame hands back to the program, when the
# pause of the next frame begins.
TRACE = """(() => {
  window.__danse.tracing = true;
  const painted = DansePage.painted;
  DansePage.painted = () => painted().then(() => { window.__danse.resumed.push(performance.now()); });
})()"""


def Spread(values):
    ordered = sorted(values)
    at = lambda share: ordered[min(len(ordered) - 1, int(share * len(ordered)))]
    return f"mean {statistics.fmean(values):.2f} p50 {at(0.5):.1f} p90 {at(0.9):.1f} max {ordered[-1]:.1f}"


def FirstFrom(times, start):
    at = bisect.bisect_left(times, start)
    return times[at] if at < len(times) else None


def Phases(puts, ticks, resumed):
    """Where each frame's time goes, from one drawing put on the canvas to the next: to the animation
    frame that follows the put, from that frame's callbacks to the program running again (the paint,
    and the task after it), and the next pause and drawing."""
    toFrame, toResume, toPut = [], [], []
    for put, following in zip(puts, puts[1:]):
        # The first at the put's time or after it: a clock of whole milliseconds may give a frame
        # that runs at once after the put the same time.
        tick = FirstFrom(ticks, put)
        resume = FirstFrom(resumed, put)
        if tick is None or resume is None or not put <= tick <= resume <= following:
            continue
        toFrame.append(tick - put)
        toResume.append(resume - tick)
        toPut.append(following - resume)
    if not toFrame:
        return "no frame traced"
    return (f"{len(toFrame)} frames, ms: put to its animation frame {Spread(toFrame)}; that frame to the program"
            f" again {Spread(toResume)}; the pause and drawing {Spread(toPut)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(site_copy.ROOT / "build" / "web"))
    parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    parser.add_argument("--dances", type=int, default=3)
    parser.add_argument("--ratio", type=float, default=1)
    parser.add_argument("--server", choices=("serve-site", "nginx"), default="serve-site")
    parser.add_argument("--network", choices=sorted(NETWORKS))
    parser.add_argument("--trace", action="store_true",
                        help="also print where each frame's time goes: to its animation frame, to the program"
                             " running again, and the pause")
    args = parser.parse_args()
    # Stopped from outside, it still closes the browser and its display.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    build = Path(args.build)
    missing = engines.Missing(args.engine) or (args.server == "nginx" and nginx_site.Missing())
    if missing:
        print(missing)
        return 1
    if args.network and args.engine != "chromium":
        print(f"{args.engine} emulates no slower link")
        return 1
    PrintSizes(build / "site")

    work = Path(tempfile.mkdtemp(prefix="danse-page-bench-"))
    if args.server == "nginx":
        site = nginx_site.TNginxSite(UnpackedZip(build, work), work, "site", RECORDER)
    else:
        site = site_copy.TSite(build / "site", work / "site", RECORDER)
    for name in ("danse_pause_timer.js", "danse_pause_timer.wasm"):
        shutil.copyfile(build / "bench" / "web" / name, work / "site" / name)
    # The link slowed before the first request, on a fresh profile: a first visit.
    browser = engines.Start(args.engine, site.url if not args.network else "about:blank", work / "browser")
    if args.network:
        browser.EmulateNetwork(*NETWORKS[args.network])
        browser.Navigate(site.url)
    try:
        ready = browser.WaitFor("the button ready", "window.__danse && window.__danse.ready")
        print(f"{args.engine} ({args.server}{', ' + args.network if args.network else ''}):"
              f" page start to button ready: {ready:.0f} ms"
              + (f" (goal {READY_GOAL * 1000:.0f} ms on a first visit, ratio {ready / 1000 / READY_GOAL:.2f})"
                 if args.network else ""))
        if args.ratio != 1:
            if not browser.emulatesDevices:
                print(f"{args.engine} emulates no screen of another ratio")
                return 1
            # Four times the pixels a frame at 2x: the canvas is at the screen's pixels.
            browser.SetViewport(1440, 900, args.ratio, False)
            browser.WaitFor("the window at the screen's density", f"DansePage.ratio == {args.ratio}")
            width = browser.Eval("document.querySelector('canvas').width")
            print(f"devicePixelRatio {args.ratio}: the canvas {width} pixels wide")
        browser.Eval(LOAD_TIMER)
        if args.trace:
            browser.Eval(TRACE)
        displayFrame = browser.Eval(DISPLAY_FRAME)
        print(f"one display frame: {displayFrame:.2f} ms while each frame paints"
              f" ({browser.Eval(IDLE_FRAME):.2f} ms while the page paints nothing)")
        centre = browser.Eval("(r => [r.left + r.width / 2, r.top + r.height / 2])("
                              "document.querySelector('button').getBoundingClientRect())")
        timePauses = lambda: [browser.Eval(TEN_PAUSES) for _ in range(4)]
        timePauses()  # the timer's own warm-up: the engine optimises the loop after a few runs
        for dance in range(args.dances):
            before = timePauses()
            framesBefore = browser.Eval(DISPLAY_FRAME)
            first = browser.Eval("window.__danse.puts.length")
            browser.Click(*centre)
            ends = f"window.__danse.ends.filter((end) => end.drawings > {first})"
            try:
                browser.WaitFor("the dance's end", f"{ends}.length > 0", bound=300)
            except engines.TimedOut:
                print("no end to the dance:", browser.Eval(STATE % first))
                raise
            end = browser.Eval(ends)[0]
            start = browser.Eval("window.__danse.clicks[window.__danse.clicks.length - 1]")
            puts = browser.Eval(f"window.__danse.puts.slice({first}, {end['drawings']})")
            if args.network:
                drawn = (puts[0] - start) / 1000
                print(f"press {dance + 1}: its first drawing {drawn * 1000:.0f} ms after the click"
                      + (f" (goal {LATER_PRESS_GOAL * 1000:.0f} ms for a later press, ratio"
                         f" {drawn / LATER_PRESS_GOAL:.2f})" if dance else " (the picture read whole)"))
            frames = browser.Eval(f"window.__danse.frames.slice({first}, {end['drawings']})")
            shown = len(puts) - 1  # the opening, then the frames inside the client area
            # Pauses timed in the same page just before and just after the dance, while the page is idle.
            pauses = before + timePauses()
            pause = statistics.median(pauses)
            # Its display frame likewise, the lesser: a machine busy on one side of the dance slows
            # the frames there, which its floor must not count.
            danceFrame = min(framesBefore, browser.Eval(DISPLAY_FRAME))
            # To the press's end, which waits for its last frame painted as for every other.
            wall = end["t"] - start
            ownFrames = sum(1 for a, b in zip(frames, frames[1:]) if b > a)
            print(f"dance {dance + 1}: {wall / 1000:.2f} s; one pause {pause:.2f} ms (median of"
                  f" {min(pauses):.2f}..{max(pauses):.2f}, each the mean of 10);"
                  f" {wall / FRAMES - pause:.2f} ms more a frame;"
                  f" ratio {wall / (FRAMES * pause):.3f} (at least {max(1, danceFrame / pause):.3f},"
                  f" its floor, with a display frame of {danceFrame:.2f} ms;"
                  f" ÷ floor {wall / (FRAMES * max(pause, danceFrame)):.3f});"
                  f" drawings in a frame of their own {ownFrames}/{shown}"
                  + (f"; {FRAMES - shown} frame(s) outside the client area" if shown < FRAMES else ""))
            print(f"  {Distribution(puts, danceFrame)}")
            if args.trace:
                ticks = browser.Eval(f"window.__danse.ticks.filter((t) => t >= {puts[0]} && t <= {puts[-1]} + 100)")
                resumed = browser.Eval(f"window.__danse.resumed.filter((t) => t >= {puts[0]} && t <= {puts[-1]} + 100)")
                costs = browser.Eval(f"window.__danse.putCosts.slice(-{len(puts)})")
                print(f"  {Phases(puts, ticks, resumed)}; of which the put {Spread(costs)}")
    finally:
        browser.close()
        site.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
