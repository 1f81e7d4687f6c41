#!/usr/bin/env bash
# How many tests CTest runs at once on this machine: one a core, and on fewer than 8 cores two a
# core, as the end-to-end rows spend most of their time waiting on their sessions (on two loaded
# cores the release suite took 295 s at 4 at once, against 389 s at 2).
set -euo pipefail
cores=$(nproc)
if [ "$cores" -lt 8 ]; then echo $((2 * cores)); else echo "$cores"; fi
