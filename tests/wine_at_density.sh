#!/usr/bin/env bash
# Runs a Windows program (a test) under Wine on a screen of PPI pixels per
# inch: in a display and a Wine prefix of its own, with the prefix's
# HKCU\Control Panel\Desktop\LogPixels at PPI, which Wine reads as each program
# starts, and no window manager. Exits with the program's status. The display
# is a session's of its own (session.py run), the script run again in it.
#   wine_at_density.sh PPI PROGRAM.EXE [ARGUMENTS...]
set -euo pipefail
ppi=$1
shift
here=$(realpath "$(dirname "$0")")
# The display first: Wine's desktop binds to the display it meets first.
if [ -z "${WINE_AT_DENSITY_SESSION:-}" ]; then
  WINE_AT_DENSITY_SESSION=1 exec /usr/bin/python3 "$here/desktop/session.py" run --screen 2000x1400x24 -- \
    bash "$0" "$ppi" "$@"
fi
source "$here/../scripts/wine-env.sh"
trap WineEnvStop EXIT
WineEnvStart
WineEnvNoWindowManager
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f >/dev/null
wine "$@"
