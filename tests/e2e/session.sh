# Sourced by the end-to-end scripts: a desktop session of their own — an
# Xvfb display, a runtime folder and a D-Bus session bus started on that
# display, so the accessibility bus it launches on demand is ours too.
#   session_start OUT-DIR WxHxD   exports DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS
#   session_stop                  ends the bus (its launcher and registry follow) and the display
# Needs bash.

session_start() {
  local out=$1 screen=$2
  # -noreset: the server must not reset (dropping the accessibility bus's
  # root property) when its last client goes.
  exec {SESSION_FD}<> <(:)
  Xvfb -displayfd "$SESSION_FD" -screen 0 "$screen" -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
  SESSION_XVFB_PID=$!
  local number
  read -r -t 10 -u "$SESSION_FD" number || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$number
  export XDG_RUNTIME_DIR=$out/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # After DISPLAY: the bus hands its environment to what it launches.
  # Our child (no --fork), so that its end is ours to wait for.
  exec {SESSION_BUS_FD}<> <(:)
  dbus-daemon --session --nofork --nosyslog --print-address="$SESSION_BUS_FD" >"$out/dbus.log" 2>&1 &
  SESSION_BUS_PID=$!
  local address
  read -r -t 10 -u "$SESSION_BUS_FD" address || { echo "dbus-daemon did not start" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
}

session_stop() {
  if [ -n "${SESSION_BUS_PID:-}" ]; then
    kill "$SESSION_BUS_PID" 2>/dev/null || true
    wait "$SESSION_BUS_PID" 2>/dev/null || true
    SESSION_BUS_PID=
  fi
  if [ -n "${SESSION_XVFB_PID:-}" ]; then
    kill "$SESSION_XVFB_PID" 2>/dev/null || true
    wait "$SESSION_XVFB_PID" 2>/dev/null || true
    SESSION_XVFB_PID=
  fi
}
