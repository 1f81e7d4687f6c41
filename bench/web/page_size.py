#!/usr/bin/env python3
"""The page's weight: its script and module against the minimal page this compiler makes
(bench/web/minimal_page.cpp, one rectangle on a canvas), raw and gzipped -9, with the goal.

   page_size.py [BUILD-DIR]     (BUILD-DIR: build/web)

Two peers: finished as the program is (module optimised for size, script minified), which
tells the program's own weight, and as the build makes any program, the compiler's least."""
import gzip
import sys
from pathlib import Path

GOAL = 4.0  # the script and module at most this many times the peer's


def Sizes(js):
    """(raw, gzipped) of a script and its module together."""
    files = [js, js.with_suffix(".wasm")]
    return (sum(f.stat().st_size for f in files),
            sum(len(gzip.compress(f.read_bytes(), compresslevel=9, mtime=0)) for f in files))


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "build" / "web")
    page = build / "site" / "danse.js"
    peers = {"finished as the program": build / "bench" / "web" / "danse_minimal_page.js",
             "as the build makes any program": build / "bench" / "web" / "danse_minimal_page_plain.js"}
    for name in [page, *peers.values()]:
        if not name.exists() or not name.with_suffix(".wasm").exists():
            print(f"{name} or its module is missing: build the web preset first")
            return 1
    raw, packed = Sizes(page)
    print(f"the page's script and module: {raw:,} bytes ({page.stat().st_size:,} + "
          f"{page.with_suffix('.wasm').stat().st_size:,}), gzipped {packed:,}")
    for what, peer in peers.items():
        peerRaw, peerPacked = Sizes(peer)
        print(f"the minimal page, {what}: {peerRaw:,} bytes, gzipped {peerPacked:,}; "
              f"ratio {raw / peerRaw:.2f} raw, {packed / peerPacked:.2f} gzipped (goal at most {GOAL:g})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
