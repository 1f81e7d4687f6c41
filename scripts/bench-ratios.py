#!/usr/bin/env python3
# Prints the median times of danse_bench's drawing and loading benchmarks with
# their ratios to the floor and to the fastest peer, from its JSON output:
#   danse_bench --benchmark_filter=Stretch --benchmark_repetitions=5 \
#     --benchmark_report_aggregates_only=true --benchmark_out=out.json
#   scripts/bench-ratios.py out.json
import json
import sys

# Ours, the floor, and the peers, by benchmark family.
FAMILIES = {
    "StretchDraw": ("StretchFloor", ["StretchSDL", "StretchPixman"]),
    "Load": ("LoadFloor", ["LoadSDL", "LoadStb"]),
}


def medians(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    result = {}
    for run in runs:
        if run.get("aggregate_name") == "median":
            result[run["run_name"]] = run["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return result


def main():
    if len(sys.argv) != 2:
        print("usage: bench-ratios.py OUT.json", file=sys.stderr)
        return 2
    times = medians(sys.argv[1])
    for name in sorted(times):
        family, _, arg = name[len("BM_"):].partition("/")
        if family not in FAMILIES:
            continue
        floor, peers = FAMILIES[family]
        line = f"{name:24} {times[name] / 1e3:10.1f} us"
        if f"BM_{floor}/{arg}" in times:
            line += f"   {times[name] / times[f'BM_{floor}/{arg}']:5.2f}x floor"
        known = [(times[f"BM_{p}/{arg}"], p) for p in peers if f"BM_{p}/{arg}" in times]
        if known:
            best, peer = min(known)
            line += f"   {best / times[name]:5.2f}x faster than {peer} ({best / 1e3:.1f} us)"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
