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
cleanup() {
  if [ -n "$danse_pid" ]; then
    kill -KILL "$danse_pid" 2>/dev/null || true
    wait "$danse_pid" 2>/dev/null || true
  fi
  XvfbStop
}
trap cleanup EXIT

# Every X client's call is bounded: an X server can leave a new client
# unanswered, and the wait it is part of asks again.
xdo() { timeout 10 xdotool "$@"; }
# Whether a process runs (a child that has ended but is not yet reaped does not).
running() {
  local stat
  stat=$(ps -o stat= -p "$1") && [ "${stat:0:1}" != Z ]
}
ended() { ! running "$1"; }

# What the system shows when a step fails: whether danse still runs and where
# it waits, whether the X server runs and answers, and what danse printed.
explain() {
  if [ -n "$danse_pid" ] && running "$danse_pid"; then
    echo "   danse ($danse_pid) still runs; its threads:"
    timeout 60 gdb -p "$danse_pid" -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' |
      sed 's/^/     /' || echo "     (gdb could not read them)"
  elif [ -n "$danse_pid" ]; then
    echo "   danse has ended"
  fi
  if [ -n "${XVFB_PID:-}" ] && running "$XVFB_PID"; then
    if xdo getdisplaygeometry >/dev/null 2>&1; then
      echo "   Xvfb ($DISPLAY) runs and answers"
    else
      echo "   Xvfb ($DISPLAY) runs and does not answer"
    fi
  else
    echo "   no X server runs"
  fi
  [ ! -s "$out/$state/stderr" ] || sed 's/^/   danse: /' "$out/$state/stderr"
}
fail() {
  echo "FAIL ($state): $*" >&2
  explain >&2
  exit 1
}

for state in idle dancing box; do
  step "$state"
  rm -rf "$out/$state" && mkdir -p "$out/$state" && cd "$out/$state"
  [ "$state" != dancing ] || cp "$picture" mademoiselle.bmp
  XvfbStart 1024x768x24 || fail "Xvfb did not start"
  # Other X servers starting on the machine at the same moment can leave a
  # fresh one unreachable; that is no fault of ours, so start it once more.
  if ! wait_for_state 20 xdo getdisplaygeometry; then
    echo "   $DISPLAY does not answer ($STATE); a new Xvfb"
    XvfbStop
    XvfbStart 1024x768x24 || fail "Xvfb did not start"
    wait_for_state 20 xdo getdisplaygeometry || fail "Xvfb's display does not answer$(said)"
  fi
  "$danse" 2>stderr &
  danse_pid=$!
  # Mapped, not merely made: a click before that would go nowhere.
  wait_for_state 60 xdo search --onlyvisible --name '^Vue$' || fail "no window Vue$(said)"
  window=$(grep -m1 '^[0-9][0-9]*$' <<<"$STATE")
  case $state in
    dancing)
      geometry=$(xdo getwindowgeometry --shell "$window") || fail "no geometry for Vue"
      eval "$geometry"
      xdo mousemove --window "$window" 60 24 click 1 || fail "the click on Danses did not go through"
      out=$PWD wait_for 60 screen_pixel_is frame $((X + 100)) $((Y + 100)) ! FFFFFF || fail "no dance"
      ;;
    box)
      xdo mousemove --window "$window" 60 24 click 1 || fail "the click on Danses did not go through"
      wait_for_state 60 xdo search --onlyvisible --name '^danse$' || fail "no error box$(said)"
      ;;
  esac
  running "$danse_pid" || fail "ended before the display went"
  XvfbStop
  wait_for 10 ended "$danse_pid" || fail "still running 10 s after the display went"
  status=0
  wait "$danse_pid" || status=$?
  danse_pid=
  sed 's/^/   /' stderr
  [ "$status" = 1 ] || fail "exit status $status"
  [ "$(wc -l <stderr)" = 1 ] || fail "not one line on standard error"
  grep -q '^lost the connection to the display :[0-9]' stderr || fail "not the lost display's line"
done
echo PASS
