# Sourced by the end-to-end scripts: a desktop session of their own — an
# Xvfb display (or a headless Wayland compositor), a runtime folder, a D-Bus
# session bus, and if asked a window manager on that display.
#   session_start OUT-DIR WxHxD   exports DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS
#   session_desktop NAME          starts NAME's window manager (see session_wm_command) and
#                                 returns once it manages the screen
#   session_start_wayland OUT-DIR WxH   the bus, then mutter as a headless Wayland compositor
#                                 (no X); exports WAYLAND_DISPLAY, unsets DISPLAY
#   session_a11y_bus_end          ends the accessibility bus (the bus launcher's daemon) and
#                                 returns once the launcher has followed it
#   session_a11y_bus_again        asks the session for an accessibility bus, as a reader starting
#                                 does: it starts the launcher if need be, which starts a bus
#   session_stop                  ends the manager, the bus (its launcher and registry follow)
#                                 and the display
# Needs bash.

# Starts the runtime folder and the bus; their settings and caches stay in OUT-DIR.
session_bus_start() {
  local out=$1
  export XDG_RUNTIME_DIR=$out/runtime XDG_CONFIG_HOME=$out/config XDG_CACHE_HOME=$out/cache
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  # The desktops' settings in memory, so no run sees another's.
  export GSETTINGS_BACKEND=memory
  # After DISPLAY: the bus hands its environment to what it launches.
  # Our child (no --fork), so that its end is ours to wait for.
  exec {SESSION_BUS_FD}<> <(:)
  dbus-daemon --session --nofork --nosyslog --print-address="$SESSION_BUS_FD" >"$out/dbus.log" 2>&1 &
  SESSION_BUS_PID=$!
  local address
  read -r -t 10 -u "$SESSION_BUS_FD" address || { echo "dbus-daemon did not start" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
}

session_start() {
  local out=$1 screen=$2
  SESSION_OUT=$out
  # -noreset: the server must not reset (dropping the accessibility bus's
  # root property) when its last client goes.
  exec {SESSION_FD}<> <(:)
  Xvfb -displayfd "$SESSION_FD" -screen 0 "$screen" -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
  SESSION_XVFB_PID=$!
  local number
  read -r -t 10 -u "$SESSION_FD" number || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$number
  session_bus_start "$out"
}

# The window managers, as each desktop starts its own.
session_wm_command() {
  case $1 in
    openbox) echo "openbox --sm-disable" ;;
    xfwm4) echo "xfwm4 --sm-client-disable" ;;
    mutter) echo "mutter --x11 --sm-disable" ;;
    kwin_x11) echo "kwin_x11" ;;
    *) return 1 ;;
  esac
}

# Whether a window manager runs: the root names a window that names itself (EWMH).
session_wm_running() {
  local child
  child=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$child" ] && xprop -id "$child" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $child\$"
}

session_desktop() {
  local name=$1 command
  [ "$name" != nowm ] || return 0
  command=$(session_wm_command "$name") || { echo "no desktop $name" >&2; return 1; }
  if [ "$name" = kwin_x11 ]; then
    # Plasma's own decoration, as a Plasma desktop has it; Qt on this display.
    printf '[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n' >"$XDG_CONFIG_HOME/kwinrc"
    export QT_QPA_PLATFORM=xcb
    # Xvfb tells no refresh rate, and KWin's compositor would then show nothing.
    export KWIN_X11_REFRESH_RATE=60000
  fi
  $command >"$SESSION_OUT/$name.log" 2>&1 &
  SESSION_WM_PID=$!
  local end=$((SECONDS + 60))
  until session_wm_running; do
    kill -0 "$SESSION_WM_PID" 2>/dev/null || { echo "$name ended: $(tail -3 "$SESSION_OUT/$name.log")" >&2; return 1; }
    [ $SECONDS -lt $end ] || { echo "$name did not start" >&2; return 1; }
    sleep 0.1
  done
}

session_start_wayland() {
  local out=$1 monitor=$2
  SESSION_OUT=$out
  unset DISPLAY
  session_bus_start "$out"
  export WAYLAND_DISPLAY=wayland-danse
  mutter --headless --wayland --no-x11 --wayland-display="$WAYLAND_DISPLAY" --virtual-monitor "$monitor" \
    >"$out/mutter.log" 2>&1 &
  SESSION_WM_PID=$!
  # Its input service is up once the compositor is; the socket is there before.
  gdbus wait --session --timeout 60 org.gnome.Mutter.RemoteDesktop || { echo "mutter did not start" >&2; return 1; }
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { echo "mutter has no Wayland socket" >&2; return 1; }
}

# Who owns org.a11y.Bus on the session bus (the launcher's unique name); empty for nobody.
session_a11y_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:org.a11y.Bus 2>/dev/null | awk '/string/ {print $2}'
}

session_a11y_bus_end() {
  local owner launcher daemon
  owner=$(session_a11y_owner)
  launcher=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus | awk '/uint32/ {print $2}')
  daemon=$(cat /proc/"$launcher"/task/*/children 2>/dev/null)
  [ -n "$daemon" ] || { echo "no accessibility bus under the launcher ${launcher:-(none)}" >&2; return 1; }
  kill $daemon
  # A reader may have made the session start the next launcher already.
  local end=$((SECONDS + 60))
  while [ "$(session_a11y_owner)" = "$owner" ]; do
    [ $SECONDS -lt $end ] || { echo "the launcher outlived its bus" >&2; return 1; }
    sleep 0.1
  done
}

session_a11y_bus_again() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
}

session_stop() {
  local pid
  for pid in "${SESSION_WM_PID:-}" "${SESSION_BUS_PID:-}" "${SESSION_XVFB_PID:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SESSION_WM_PID= SESSION_BUS_PID= SESSION_XVFB_PID=
}
