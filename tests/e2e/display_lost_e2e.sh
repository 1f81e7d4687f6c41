#!/usr/bin/env bash
# The X server going away, with the program idle, mid-dance or showing its
# error box: danse ends within seconds, status 1, one line on standard error.
#   display_lost_e2e.sh DANSE PICTURE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/xvfb.sh"
source "$here/screen.sh"
danse_pid=
cleanup() { [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true; XvfbStop; }
trap cleanup EXIT
fail() {
  echo "FAIL ($state): $*" >&2
  [ ! -s "$out/$state/stderr" ] || sed 's/^/   danse: /' "$out/$state/stderr" >&2
  exit 1
}

for state in idle dancing box; do
  step "$state"
  rm -rf "$out/$state" && mkdir -p "$out/$state" && cd "$out/$state"
  [ "$state" != dancing ] || cp "$picture" mademoiselle.bmp
  XvfbStart 1024x768x24
  # Other X servers starting on the machine at the same moment can leave a
  # fresh one unreachable; that is no fault of ours, so start it once more.
  if ! wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "   $DISPLAY does not answer; a new Xvfb"
    XvfbStop
    XvfbStart 1024x768x24
    wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb's display does not answer"
  fi
  "$danse" 2>stderr &
  danse_pid=$!
  # Mapped, not merely made: a click before that would go nowhere.
  wait_for 60 bash -c 'xdotool search --onlyvisible --name "^Vue$" >/dev/null' || fail "no window Vue"
  window=$(xdotool search --onlyvisible --name '^Vue$' | head -1)
  case $state in
    dancing)
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove --window "$window" 60 24 click 1
      out=$PWD wait_for 60 screen_pixel_is frame $((X + 100)) $((Y + 100)) ! FFFFFF || fail "no dance"
      ;;
    box)
      xdotool mousemove --window "$window" 60 24 click 1
      wait_for 60 bash -c 'xdotool search --onlyvisible --name "^danse$" >/dev/null' || fail "no error box"
      ;;
  esac
  kill -0 "$danse_pid" || fail "ended before the display went"
  XvfbStop
  timeout 10 tail --pid="$danse_pid" -f /dev/null || fail "still running 10 s after the display went"
  status=0
  wait "$danse_pid" || status=$?
  danse_pid=
  sed 's/^/   /' stderr
  [ "$status" = 1 ] || fail "exit status $status"
  [ "$(wc -l <stderr)" = 1 ] || fail "not one line on standard error"
  grep -q '^lost the connection to the display :[0-9]' stderr || fail "not the lost display's line"
done
echo PASS
