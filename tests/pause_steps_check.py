#!/usr/bin/env python3
"""The real pause runs its 50,000,000 steps: the pause probe runs Pause(PauseCount)
once under Valgrind's callgrind, which counts the instructions executed inside
Pause exactly, whatever the machine's speed or load. Each step lowers a counter
the optimiser cannot see through and branches on it, so it costs at least two
instructions: fewer than 2 per step means fewer steps.

    pause_steps_check.py PAUSE_PROBE WORK_FOLDER

Reports skipped (status 77) where Valgrind is not installed.
"""
import os
import shutil
import subprocess
import sys

STEPS = 50_000_000
LEAST_PER_STEP = 2


def main():
    probe, work = sys.argv[1:]
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        print("SKIP valgrind is not installed (scripts/install-deps.sh test installs it)")
        return 77
    os.makedirs(work, exist_ok=True)
    counts = os.path.join(work, "callgrind.out")
    run = subprocess.run([valgrind, "--tool=callgrind", "--toggle-collect=Pause(*)", f"--callgrind-out-file={counts}",
                          probe], capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout + run.stderr)
        print(f"FAIL the probe ended with status {run.returncode}")
        return 1
    if run.stdout.strip() != str(STEPS):
        print(f"FAIL PauseCount is {run.stdout.strip()}, not {STEPS}")
        return 1
    with open(counts) as f:
        totals = [line.split()[1] for line in f if line.startswith("totals:")]
    if not totals:
        print("FAIL callgrind wrote no totals")
        return 1
    executed = int(totals[0])
    print(f"Pause({STEPS}) executed {executed} instructions, {executed / STEPS:.2f} a step")
    if executed < LEAST_PER_STEP * STEPS:
        print(f"FAIL fewer than {LEAST_PER_STEP} instructions a step: the pause runs fewer than {STEPS} steps")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
