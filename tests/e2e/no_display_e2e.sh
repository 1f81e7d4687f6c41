#!/usr/bin/env bash
# With no display the program says so on one line and ends with status 1,
# instead of running unseen on a video driver that shows nothing.
#   no_display_e2e.sh DANSE
set -uo pipefail
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, not 1"; exit 1; }
grep -q 'cannot start: no display' <<<"$out" || { echo "FAIL: it did not say 'cannot start: no display'"; exit 1; }
echo PASS
