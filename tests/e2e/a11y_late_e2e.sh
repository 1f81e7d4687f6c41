#!/usr/bin/env bash
# An accessibility bus that comes after the program: danse starts on a
# session bus where nobody provides one, then the bus launcher comes (a
# screen reader started later would bring it), and a reader finds danse's
# window and button on it. On X11 (Xvfb), or natively on Wayland (mutter's
# headless compositor), where the program waits on the Wayland socket.
# With "stopped", the accessibility bus is there before danse, but the session
# bus is stopped (SIGSTOP) while danse starts and continued once its window
# is up: the reader finds danse once the session bus answers.
#   a11y_late_e2e.sh DANSE OUT-DIR [x11|wayland] [late|stopped]
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2") where=${3:-x11} bus=${4:-late}
here=$(dirname "$(realpath "$0")")
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "SKIP: no $launcher (at-spi2-core)"; exit 77; }
rm -rf "$out" && mkdir -p "$out/work"
# The runtime folder and the bus's in a short private folder: under a deep OUT-DIR their
# sockets' paths would pass the 108 bytes a socket's may have.
runtime=$(mktemp -d /tmp/dz.XXXXXX)
mkdir "$runtime/bus"
source "$here/screen.sh"
source "$here/../../scripts/xvfb.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ "$where" = wayland ] || XvfbStop
  rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAIL ($where): $*" >&2; exit 1; }
[ "$where" = wayland ] || XvfbStart 800x600x24
export XDG_RUNTIME_DIR=$runtime

# A session bus with no services at all: nothing there starts an accessibility bus by itself.
cat >"$runtime/bus/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:dir=$runtime/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
CONF
exec {address_fd}<> <(:)
dbus-daemon --nofork --nosyslog --config-file="$runtime/bus/bus.conf" --print-address="$address_fd" >/dev/null 2>&1 &
pids+=($!)
bus_pid=$!
read -r -t 10 -u "$address_fd" address || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$address
unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE

if [ "$where" = wayland ]; then
  unset DISPLAY
  export WAYLAND_DISPLAY=wayland-danse
  mutter --headless --wayland --no-x11 --wayland-display="$WAYLAND_DISPLAY" --virtual-monitor 800x600 \
    >"$out/mutter.log" 2>&1 &
  pids+=($!)
  wait_for 60 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "mutter has no Wayland socket: $(tail -3 "$out/mutter.log")"
fi

launch_a11y_bus() {
  "$launcher" --launch-immediately >"$out/launcher.log" 2>&1 &
  pids+=($!)
}
a11y_bus_named() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
if [ "$bus" = stopped ]; then
  step "the accessibility bus is there, and the session bus is stopped"
  launch_a11y_bus
  wait_for 30 a11y_bus_named || fail "the accessibility bus took no name: $(cat "$out/launcher.log")"
  kill -STOP "$bus_pid"
fi

step "danse starts with no accessibility bus to be seen"
if [ "$where" = wayland ]; then
  (cd "$out/work" && SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=1 exec "$danse" 2>"$out/wayland.log" >"$out/printed") &
  pids+=($!)
  wait_for 60 "$here/wayland_log.py" "$out/wayland.log" toplevel Vue >/dev/null || fail "no window Vue"
else
  (cd "$out/work" && exec "$danse" >"$out/printed" 2>&1) &
  pids+=($!)
  wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
fi

if [ "$bus" = stopped ]; then
  step "the session bus is continued"
  kill -CONT "$bus_pid"
else
  step "the accessibility bus comes"
  launch_a11y_bus
fi
"$here/atspi_probe.py" --timeout 20 show danse >"$out/seen" 2>&1 || { cat "$out/seen"; fail "danse is not on the accessibility bus ($bus)"; }
cat "$out/seen"
grep -q 'frame "Vue"' "$out/seen" || fail "no frame Vue"
grep -q 'push button "Danses".*actions=click' "$out/seen" || fail "no button Danses with its click"
[ "$where" = x11 ] || grep -v '^\[' "$out/wayland.log" >"$out/printed" || true
[ ! -s "$out/printed" ] || fail "printed $(cat "$out/printed")"
echo "PASS ($where)"
