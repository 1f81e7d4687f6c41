#!/usr/bin/env bash
# An accessibility bus that comes after the program: danse starts on a
# session bus where nobody provides one, then the bus launcher comes (a
# screen reader started later would bring it), and a reader finds danse's
# window and button on it. On X11 (Xvfb), or natively on Wayland (mutter's
# headless compositor), where the program waits on the Wayland socket.
#   a11y_late_e2e.sh DANSE OUT-DIR [x11|wayland]
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2") where=${3:-x11}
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

step "danse starts with no accessibility bus"
if [ "$where" = wayland ]; then
  (cd "$out/work" && SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=1 exec "$danse" 2>"$out/wayland.log" >"$out/printed") &
  pids+=($!)
  wait_for 60 "$here/wayland_log.py" "$out/wayland.log" toplevel Vue >/dev/null || fail "no window Vue"
else
  (cd "$out/work" && exec "$danse" >"$out/printed" 2>&1) &
  pids+=($!)
  wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
fi

step "the accessibility bus comes"
"$launcher" --launch-immediately >"$out/launcher.log" 2>&1 &
pids+=($!)
"$here/atspi_probe.py" --timeout 20 show danse >"$out/seen" 2>&1 || { cat "$out/seen"; fail "danse is not on the accessibility bus that came later"; }
cat "$out/seen"
grep -q 'frame "Vue"' "$out/seen" || fail "no frame Vue"
grep -q 'push button "Danses".*actions=click' "$out/seen" || fail "no button Danses with its click"
[ "$where" = x11 ] || grep -v '^\[' "$out/wayland.log" >"$out/printed" || true
[ ! -s "$out/printed" ] || fail "printed $(cat "$out/printed")"
echo "PASS ($where)"
