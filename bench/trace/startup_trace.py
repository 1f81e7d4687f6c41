#!/usr/bin/env python3
"""A program's start-up, step by step: run it again and again with the
trace shim preloaded, from just before exec until its loop first waits with
no end, and print each step's median time in ms from exec.

  startup_trace.py --shim libdanse_startup_trace.so [--runs N] PROGRAM...

The display and session are the caller's (DISPLAY, DBUS_SESSION_BUS_ADDRESS).
"""
import argparse
import os
import signal
import statistics
import subprocess
import tempfile
import time

HANG_GUARD_S = 20


def one_start(program, shim, folder):
    trace = os.path.join(folder, "trace")
    if os.path.exists(trace):
        os.unlink(trace)
    env = dict(os.environ, LD_PRELOAD=shim, DANSE_TRACE_FILE=trace)
    env["DANSE_TRACE_T0"] = str(time.monotonic_ns())
    child = subprocess.Popen([program], env=env, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    steps = {}
    deadline = time.monotonic() + HANG_GUARD_S
    try:
        while "rest poll with no end" not in steps:
            if time.monotonic() > deadline or child.poll() is not None:
                raise RuntimeError(f"{program} never rested (ended: {child.returncode})")
            time.sleep(0.005)
            if os.path.exists(trace):
                for line in open(trace).read().splitlines():
                    ms, what = line.split(" ", 1)
                    steps.setdefault(what.strip(), float(ms))
    finally:
        child.send_signal(signal.SIGTERM)
        child.wait()
    return steps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shim", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    shim = os.path.realpath(args.shim)
    with tempfile.TemporaryDirectory(prefix="dt.") as folder:
        for program in args.programs:
            runs = [one_start(os.path.realpath(program), shim, folder) for _ in range(args.runs)]
            names = sorted({n for r in runs for n in r}, key=lambda n: statistics.median(r[n] for r in runs if n in r))
            print(f"== {program} ({args.runs} starts; median ms from exec, runs that had the step)")
            for name in names:
                times = [r[name] for r in runs if name in r]
                print(f"{statistics.median(times):8.2f}  {name}  ({len(times)})")


if __name__ == "__main__":
    main()
