#!/usr/bin/env python3
"""Runs the BMP Suite conformance runner over bmp2pam and checks the bar:
every g/ file identical, nothing crashed or timed out, no b/ file decoded wrongly.
Without the suite and its runner in SHARED (see the README) it reports the test
skipped, with exit status 77.

    bmp_conformance_check.py SHARED BMP2PAM [--mem-limit-mb N]
"""
import csv
import os
import subprocess
import sys
import tempfile

SKIPPED = 77


def main():
    shared, decoder, *extra = sys.argv[1:]
    runner = os.path.join(shared, "tools", "bmp_conformance.py")
    suite = os.path.join(shared, "bmpsuite")
    missing = [p for p in (runner, os.path.join(suite, "g")) if not os.path.exists(p)]
    if missing:
        print(f"skipped: the BMP Suite conformance check needs {' and '.join(missing)}")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="danse-conformance-") as tmp:
        table = os.path.join(tmp, "results.csv")
        subprocess.run([sys.executable, runner, f"'{decoder}' {{in}} {{out}}", "--suite", suite,
                        "--csv", table, *extra],
                       check=True)
        with open(table, newline="") as f:
            rows = list(csv.DictReader(f))
    problems = []
    g = [r for r in rows if r["category"] == "g"]
    if len(g) != 27:
        problems.append(f"expected 27 g/ files, found {len(g)}")
    problems += [f"{r['file']}: {r['status']}" for r in g if r["status"] != "identical"]
    problems += [f"{r['file']}: {r['status']}" for r in rows if r["status"] in ("crashed", "timeout")]
    problems += [f"{r['file']}: {r['status']}" for r in rows
                 if r["category"] == "b" and r["status"] in ("differs", "near", "no-output")]
    for p in problems:
        print("FAIL", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
