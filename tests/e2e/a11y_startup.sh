#!/usr/bin/env bash
# The program's start in each kind of session it may meet: whatever the
# state of D-Bus and the accessibility bus, the window appears and nothing is
# printed; with NO_AT_BRIDGE=1 it stays off the accessibility bus.
#   a11y_startup.sh DANSE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
rm -rf "$out" && mkdir -p "$out/work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  session_stop
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$here/screen.sh"
source "$here/session.sh"
session_start "$out" 1024x768x24
full_bus=$DBUS_SESSION_BUS_ADDRESS

# A session bus with no services at all: nobody there provides the accessibility bus.
bare_bus() {
  local folder=$1 fd
  mkdir -p "$folder"
  cat >"$folder/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:dir=$folder</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
CONF
  exec {fd}<> <(:)
  dbus-daemon --nofork --nosyslog --config-file="$folder/bus.conf" --print-address="$fd" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 10 -u "$fd" BARE_ADDRESS || fail "dbus-daemon did not start"
  BARE_PID=$!
}
# Their sockets, and the stale ones, in the session's short runtime folder: a path of more than
# 107 bytes would be refused for its length, not as a bus that is not there.
bare_bus "$XDG_RUNTIME_DIR/bare"
without_a11y=$BARE_ADDRESS
bare_bus "$XDG_RUNTIME_DIR/stopped"
stopped=$BARE_ADDRESS
kill -STOP "$BARE_PID"

# name | environment changes (env(1) arguments)
sessions=(
  "no session bus|-u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=$out/work"
  "bus without the accessibility service|DBUS_SESSION_BUS_ADDRESS=$without_a11y"
  "NO_AT_BRIDGE=1|DBUS_SESSION_BUS_ADDRESS=$full_bus NO_AT_BRIDGE=1"
  "stale address|DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/gone"
  "stopped session bus|DBUS_SESSION_BUS_ADDRESS=$stopped"
  "stale accessibility bus address|DBUS_SESSION_BUS_ADDRESS=$full_bus AT_SPI_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/gone"
)
for entry in "${sessions[@]}"; do
  name=${entry%%|*}
  read -r -a changes <<<"${entry#*|}"
  step "$name"
  (cd "$out/work" && exec env "${changes[@]}" "$danse" >"$out/printed" 2>&1) &
  danse_pid=$!
  wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "$name: no window Vue"
  if [ "$name" = NO_AT_BRIDGE=1 ]; then
    ! "$here/atspi_probe.py" --timeout 2 show danse >/dev/null 2>&1 || fail "on the accessibility bus despite NO_AT_BRIDGE=1"
  fi
  kill "$danse_pid"
  wait "$danse_pid" 2>/dev/null || true
  wait_for 60 bash -c '! xdotool search --name "^Vue$" >/dev/null' || fail "$name: the window stayed"
  [ ! -s "$out/printed" ] || fail "$name: printed $(cat "$out/printed")"
done
echo PASS
