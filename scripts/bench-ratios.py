#!/usr/bin/env python3
# Prints the median times of danse_bench's drawing and loading benchmarks with
# ours divided by each floor and the fastest peer divided by ours, from its
# JSON output:
#   danse_bench --benchmark_filter='Stretch|Load' --benchmark_repetitions=5 \
#     --benchmark_report_aggregates_only=true --benchmark_out=out.json
#   scripts/bench-ratios.py out.json
import json
import sys

# Ours (with the same work on each forced row-kernel set), the floors, and
# the peers, by benchmark family.
STRETCH = (["StretchFloor", "StretchTouchFloor"], ["StretchSDL", "StretchPixman"])
# LoadIndexTouchFloor (pal8 only) writes a byte a pixel, as a reader keeping
# an 8-bit picture's palette indices would.
LOAD = (["LoadFloor", "LoadTouchFloor", "LoadIndexTouchFloor"], ["LoadSDL", "LoadStb"])
FAMILIES = {
    "StretchDraw": STRETCH,
    "StretchDrawScalar": STRETCH,
    "StretchDrawSse2": STRETCH,
    "StretchDrawAvx2": STRETCH,
    "Load": LOAD,
}


def medians(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    result = {}
    for run in runs:
        if run.get("aggregate_name") == "median":
            result[run["run_name"]] = run["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return result


def line(name, times, floors, peers, arg):
    ours = times[name]
    text = f"{name:28} {ours / 1e3:10.1f} us"
    for floor in floors:
        key = f"BM_{floor}/{arg}"
        if key in times:
            text += f"   {ours / times[key]:5.2f}x {floor}"
    known = [(times[f"BM_{p}/{arg}"], p) for p in peers if f"BM_{p}/{arg}" in times]
    if known:
        best, peer = min(known)
        text += f"   {best / ours:5.2f}x faster than {peer} ({best / 1e3:.1f} us)"
    return text


def main():
    if len(sys.argv) != 2:
        print("usage: bench-ratios.py OUT.json", file=sys.stderr)
        return 2
    times = medians(sys.argv[1])
    for name in sorted(times):
        family, _, arg = name[len("BM_"):].partition("/")
        if family in FAMILIES:
            print(line(name, times, *FAMILIES[family], arg))
    return 0


if __name__ == "__main__":
    sys.exit(main())
