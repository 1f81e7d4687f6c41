#!/usr/bin/env bash
# Runs a Windows program (a test) under Wine on a screen of PPI pixels per
# inch: in a display and a Wine prefix of its own, with the prefix's
# HKCU\Control Panel\Desktop\LogPixels at PPI, which Wine reads as each program
# starts, and no window manager. Exits with the program's status.
#   wine_at_density.sh PPI PROGRAM.EXE [ARGUMENTS...]
set -euo pipefail
ppi=$1
shift
scripts=$(realpath "$(dirname "$0")/../scripts")
source "$scripts/xvfb.sh"
source "$scripts/wine-env.sh"
trap 'WineEnvStop; XvfbStop' EXIT
# The display first: Wine's desktop binds to the display it meets first.
XvfbStart 2000x1400x24
WineEnvStart
WineEnvNoWindowManager
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f >/dev/null
wine "$@"
