# Sourced by the scripts the desktop rows have not replaced (the screenshots, the
# package's check): a session of their own — an Xvfb display, a runtime folder, a
# D-Bus session bus — or GNOME Shell headless on Wayland. The rows' own sessions
# are tests/desktop/session.py's, which runs the watch below beside GNOME Shell.
#   session_start OUT-DIR WxHxD   exports DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS
#   session_start_gnome_wayland OUT-DIR WxH   the buses, then GNOME Shell headless on Wayland
#                                 with its Xwayland; exports WAYLAND_DISPLAY, unsets DISPLAY, and
#                                 sets SESSION_XWAYLAND_DISPLAY and SESSION_XAUTHORITY
#   session_stop                  ends the shell, the buses (their launchers and registries
#                                 follow) and the display
# Beside GNOME Shell runs a watch for a copy of it caught between fork and exec
# (session_gnome_unstick), as long as the shell does.
# Every start sets SESSION_SCREEN for input.sh and screen.sh: the X display a
# person's screen, keyboard and mouse are on, or "gnome" where GNOME's own
# services are the only way to them.
# Needs bash.

# Starts the runtime folder and the bus; their settings and caches stay in OUT-DIR. The runtime
# folder holds the session's sockets (Wayland's, the system bus's, PipeWire's), whose paths must
# fit in 108 bytes: a short private folder under /tmp, wherever OUT-DIR lies, that session_stop
# removes.
session_bus_start() {
  local out=$1
  SESSION_RUNTIME=$(mktemp -d /tmp/dz.XXXXXX) || { echo "no runtime folder under /tmp" >&2; return 1; }
  export XDG_RUNTIME_DIR=$SESSION_RUNTIME XDG_CONFIG_HOME=$out/config XDG_CACHE_HOME=$out/cache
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
  SESSION_SCREEN=$DISPLAY
  session_bus_start "$out"
}

# A system bus of the session's own: GNOME Shell does not start without one,
# and the machine's is none of a test's business. Its settings are session.py's.
session_system_bus_start() {
  local out=$1 address config
  config="$(dirname "${BASH_SOURCE[0]}")/../desktop/system-bus.conf"
  exec {SESSION_SYSTEM_BUS_FD}<> <(:)
  dbus-daemon --config-file="$config" --address="unix:dir=$XDG_RUNTIME_DIR" --nofork --nosyslog \
    --print-address="$SESSION_SYSTEM_BUS_FD" >"$out/system-bus.log" 2>&1 &
  SESSION_SYSTEM_BUS_PID=$!
  read -r -t 10 -u "$SESSION_SYSTEM_BUS_FD" address || { echo "the system bus did not start" >&2; return 1; }
  export DBUS_SYSTEM_BUS_ADDRESS=$address
}

# GNOME Shell's environment: its system bus, and the desktop's name, without
# which GNOME's own settings (modal dialogs attached to their parent) are not
# taken.
session_gnome_prepare() {
  session_system_bus_start "$1" || return 1
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
}

# GNOME Shell 43 starts ibus-daemon with GLib.spawn_async and a child-setup
# function in JavaScript, which runs in the forked copy of the shell before its
# exec. A lock that another thread of the shell held at the fork (GObject's
# type lock, in the hang seen on 2 loaded cores) is never released in that
# copy, so the copy waits forever, and the shell's main loop with it, waiting
# for the exec: no D-Bus call is answered, Xwayland gets no roundtrip, the
# shell never starts. Such a copy shows itself: a child of the shell still
# running the shell's program, with one thread, asleep on a futex that no
# thread is left to wake. Ended, it lets the shell go on as after a child that
# ran (GLib takes the closed pipe for an exec). Runs until the shell ends.
#   session_gnome_unstick SHELL-PID [PROGRAM]   PROGRAM: the shell's, if not gnome-shell
session_gnome_unstick() {
  local shell=$1 program=${2:-$(readlink -f "$(command -v gnome-shell)")} child
  while kill -0 "$shell" 2>/dev/null; do
    for child in $(cat /proc/"$shell"/task/*/children 2>/dev/null); do
      session_gnome_stuck_copy "$child" "$program" || continue
      kill -KILL "$child" 2>/dev/null || continue
      echo "gnome-shell's forked child $child waited forever before its exec: ended it" >&2
    done
    sleep 0.2
  done
}

# Whether CHILD is a copy of PROGRAM that can never wake: one thread, on a futex.
session_gnome_stuck_copy() {
  local child=$1 program=$2
  [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$program" ] &&
    grep -q '^Threads:[[:space:]]*1$' "/proc/$child/status" 2>/dev/null &&
    [[ "$(cat "/proc/$child/wchan" 2>/dev/null)" == *futex* ]]
}

# Starts GNOME Shell's watch for that copy, ended by session_stop.
session_gnome_watch() {
  session_gnome_unstick "$SESSION_WM_PID" &
  SESSION_UNSTICK_PID=$!
}

# GNOME Shell opens in its overview; once its start is complete (its log says
# so), Escape leaves it, typed as a person's would be (input.sh).
session_gnome_leave_overview() {
  local log=$1 shell
  shell="$(dirname "${BASH_SOURCE[0]}")/gnome_shell.py"
  local end=$((SECONDS + 300))
  until grep -q "GNOME Shell started at" "$log"; do
    kill -0 "$SESSION_WM_PID" 2>/dev/null || { echo "gnome-shell ended: $(tail -3 "$log")" >&2; return 1; }
    [ $SECONDS -lt $end ] || { echo "gnome-shell did not start" >&2; return 1; }
    sleep 0.1
  done
  [ "$("$shell" overview)" = true ] || return 0
  press Escape
  end=$((SECONDS + 300))
  until [ "$("$shell" overview)" = false ]; do
    [ $SECONDS -lt $end ] || { echo "the overview stayed" >&2; return 1; }
    sleep 0.1
  done
}

session_start_gnome_wayland() {
  local out=$1 monitor=$2
  SESSION_OUT=$out SESSION_SCREEN=gnome
  unset DISPLAY
  session_bus_start "$out"
  session_gnome_prepare "$out" || return 1
  export WAYLAND_DISPLAY=wayland-danse
  gnome-shell --headless --wayland --virtual-monitor "$monitor" --wayland-display="$WAYLAND_DISPLAY" --sm-disable \
    >"$out/gnome-shell.log" 2>&1 &
  SESSION_WM_PID=$!
  session_gnome_watch
  gdbus wait --session --timeout 300 org.gnome.Mutter.RemoteDesktop || { echo "gnome-shell did not start" >&2; return 1; }
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { echo "gnome-shell has no Wayland socket" >&2; return 1; }
  # Its Xwayland: the display it names in its log, and the key it made for it.
  SESSION_XWAYLAND_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$out/gnome-shell.log" | head -1)
  SESSION_XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  [ -n "$SESSION_XWAYLAND_DISPLAY" ] && [ -n "$SESSION_XAUTHORITY" ] || { echo "gnome-shell has no Xwayland" >&2; return 1; }
  # A person's keyboard and mouse, then the overview left.
  input_start "$monitor" || return 1
  session_gnome_leave_overview "$out/gnome-shell.log"
}

# Ends one of ours: asked first, then made to, as a shell still starting may not
# get round to its signals.
session_end() {
  kill "$1" 2>/dev/null || return 0
  timeout 30 tail --pid="$1" -f /dev/null || kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

session_stop() {
  local pid
  ! declare -F input_stop >/dev/null || input_stop
  # The shell's watch after the shell: it may fork again as it ends.
  for pid in "${SESSION_WM_PID:-}" "${SESSION_UNSTICK_PID:-}" "${SESSION_SYSTEM_BUS_PID:-}" \
    "${SESSION_BUS_PID:-}" "${SESSION_XVFB_PID:-}"; do
    [ -z "$pid" ] || session_end "$pid"
  done
  SESSION_WM_PID= SESSION_UNSTICK_PID= SESSION_SYSTEM_BUS_PID= SESSION_BUS_PID= SESSION_XVFB_PID=
  [ -z "${SESSION_RUNTIME:-}" ] || rm -rf "$SESSION_RUNTIME"
  SESSION_RUNTIME=
}
