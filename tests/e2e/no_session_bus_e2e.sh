#!/usr/bin/env bash
# Started with no session bus named (a bare X session, ssh), the program
# starts none: once it has shown its window and ended, no bus daemon or
# launcher of this display is left running. Resting in its loop meanwhile, it
# maps none of the libraries that only a reader's bus needs.
#   no_session_bus_e2e.sh DANSE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
rm -rf "$out" && mkdir -p -m 700 "$out/work"
# A runtime folder as short as a session's, wherever OUT-DIR lies.
runtime=$(mktemp -d /tmp/dz.XXXXXX)
source "$here/screen.sh"
source "$here/../../scripts/xvfb.sh"
danse_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  XvfbStop
  rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
XvfbStart 640x480x24
command -v dbus-launch >/dev/null || echo "note: no dbus-launch here, so nothing could autolaunch a bus anyway"

# The bus processes started for this display: they carry its DISPLAY.
buses_of_this_display() {
  local pid name
  for pid in $(pgrep -x dbus-launch; pgrep -x dbus-daemon); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
  return 0
}

# One left by some earlier program on a display of this number is not ours.
before=$(buses_of_this_display)

step "no session bus"
(cd "$out/work" && exec env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" "$danse" >"$out/printed" 2>&1) &
danse_pid=$!
wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
# Its loop's wait has no end (poll, timeout -1) once start-up is over.
wait_for 60 awk '$1 == 7 && $4 ~ /ffffffff$/ {rests = 1} END {exit !rests}' "/proc/$danse_pid/syscall" ||
  fail "never rested in its loop's wait"
readers_only=$({ grep -oE 'lib(atk|atk-bridge|atspi|gobject|glib)-[0-9.]+\.so' "/proc/$danse_pid/maps" || true; } |
  sort -u | tr '\n' ' ')
[ -z "$readers_only" ] || fail "with no bus, it maps $readers_only"
kill "$danse_pid"
wait "$danse_pid" 2>/dev/null || true
danse_pid=
left=$(comm -13 <(echo "$before" | sort) <(buses_of_this_display | sort))
if [ -n "$left" ]; then
  ps -o pid,args -p "$(echo $left | tr ' ' ,)" >&2 || true
  # Ours to end: the program started them.
  kill $left 2>/dev/null || true
  fail "bus processes left behind"
fi
[ ! -s "$out/printed" ] || fail "printed $(cat "$out/printed")"
echo PASS
