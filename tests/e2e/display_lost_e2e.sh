#!/usr/bin/env bash
# The display going away, with the program idle, mid-dance or showing its
# error box: danse ends within seconds, status 1, one line on standard error
# naming the display; never a signal, never a box on a display that is gone.
# First the X server (Xvfb stopped), then natively on Wayland the compositor
# (headless mutter, ended or killed), which SDL tells as a quit.
#   display_lost_e2e.sh DANSE PICTURE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/xvfb.sh"
source "$here/screen.sh"
source "$here/input.sh"
source "$here/session.sh"
danse_pid=
cleanup() {
  if [ -n "$danse_pid" ]; then
    kill -KILL "$danse_pid" 2>/dev/null || true
    wait "$danse_pid" 2>/dev/null || true
  fi
  XvfbStop
  session_stop
  [ -z "${session:-}" ] || rm -rf "$session"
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
  if [ "${state#wayland}" != "$state" ]; then
    echo "   the compositor's last words: $(tail -2 "$session/mutter.log" 2>/dev/null)"
  elif [ -n "${XVFB_PID:-}" ] && running "$XVFB_PID"; then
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

# Natively on Wayland: the program's own traffic (WAYLAND_DEBUG) tells its
# windows and frames, as no other client may read them; keys go through
# mutter's remote desktop. A row: the state, and the signal that ends mutter.
traffic() { "$here/wayland_log.py" "$out/$state/wayland.log" "$@"; }
has_keyboard() { [ "$(traffic keyboard)" = "$(traffic toplevel "$1" | cut -d' ' -f2)" ]; }
for row in "idle TERM" "dancing KILL" "dancing TERM" "box KILL"; do
  read -r what signal <<<"$row"
  state=wayland-$what-$signal
  step "$state"
  rm -rf "$out/$state" && mkdir -p "$out/$state/work" && cd "$out/$state/work"
  [ "$what" != dancing ] || cp "$picture" mademoiselle.bmp
  # The session in a short private folder, wherever the checkout is: the
  # compositor's socket path has room for 107 bytes.
  session=$(mktemp -d /tmp/danse-lost.XXXXXX)
  session_start_wayland "$session" 1024x768 || fail "no Wayland session"
  [ "$what" = idle ] || input_start 1024x768 || fail "no keyboard"
  # Leaks are left alone: the program leaves by _exit on a dead display.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=1 \
    "$danse" 2>"$out/$state/wayland.log" &
  danse_pid=$!
  wait_for 30 traffic toplevel Vue >/dev/null || fail "no window Vue"
  shown() { [ "$(traffic commits Vue)" -gt 0 ]; }
  wait_for 30 shown || fail "Vue is not shown"
  [ "$what" = idle ] || wait_for 30 has_keyboard Vue || fail "Vue has not the keyboard"
  case $what in
    dancing)
      before=$(traffic commits Vue)
      press Return || fail "Return did not go through"
      dancing() { [ "$(traffic commits Vue)" -gt $((before + 20)) ]; }
      wait_for 60 dancing || fail "no dance"
      ;;
    box)
      press Return || fail "Return did not go through"
      wait_for 30 traffic toplevel danse >/dev/null || fail "no error box"
      ;;
  esac
  running "$danse_pid" || fail "ended before the compositor went"
  input_stop
  # The shell's own word on mutter's end is not ours to print.
  disown "$SESSION_WM_PID"
  kill -"$signal" "$SESSION_WM_PID"
  wait_for 10 ended "$danse_pid" || fail "still running 10 s after the compositor went"
  status=0
  wait "$danse_pid" || status=$?
  danse_pid=
  grep -v '^\[' "$out/$state/wayland.log" >"$out/$state/stderr" || true
  sed 's/^/   /' "$out/$state/stderr"
  [ "$status" = 1 ] || fail "exit status $status"
  [ "$(wc -l <"$out/$state/stderr")" = 1 ] || fail "not one line on standard error"
  grep -qx 'lost the connection to the display wayland-danse' "$out/$state/stderr" || fail "not the lost display's line"
  ! traffic toplevel danse >/dev/null || [ "$what" = box ] || fail "a box on a display that is gone"
  session_stop
  cp "$session"/*.log "$out/$state/" 2>/dev/null || true
  rm -rf "$session"
  session=
done
echo PASS
