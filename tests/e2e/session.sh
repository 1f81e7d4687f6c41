# Sourced by the end-to-end scripts: a desktop session of their own — an
# Xvfb display (or a headless Wayland compositor), a runtime folder, a D-Bus
# session bus, and if asked a window manager or a whole desktop's shell.
#   session_start OUT-DIR WxHxD   exports DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS
#   session_desktop NAME          starts NAME's window manager or shell on that display (see
#                                 session_wm_command; gnome_x11 is GNOME Shell) and returns
#                                 once it manages the screen
#   session_start_wayland OUT-DIR WxH   the bus, then mutter as a headless Wayland compositor
#                                 (no X); exports WAYLAND_DISPLAY, unsets DISPLAY
#   session_a11y_bus_end          ends the accessibility bus (the bus launcher's daemon) and
#                                 returns once the launcher has followed it
#   session_a11y_bus_again        asks the session for an accessibility bus, as a reader starting
#                                 does: it starts the launcher if need be, which starts a bus
#   session_start_gnome_wayland OUT-DIR WxH   the buses, then GNOME Shell headless on Wayland
#                                 with its Xwayland; exports WAYLAND_DISPLAY, unsets DISPLAY, and
#                                 sets SESSION_XWAYLAND_DISPLAY and SESSION_XAUTHORITY
#   session_start_kwin_wayland OUT-DIR WxH    an Xvfb screen (DISPLAY), the bus, then KWin's
#                                 Wayland compositor in a window on it, with its Xwayland;
#                                 exports WAYLAND_DISPLAY, sets SESSION_XWAYLAND_DISPLAY
#   session_stop                  ends the manager or shell, the buses (their launchers and
#                                 registries follow) and the display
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

# The window managers, as each desktop starts its own.
session_wm_command() {
  case $1 in
    openbox) echo "openbox --sm-disable" ;;
    xfwm4) echo "xfwm4 --sm-client-disable" ;;
    mutter) echo "mutter --x11 --sm-disable" ;;
    kwin_x11) echo "kwin_x11" ;;
    gnome_x11) echo "gnome-shell --x11 --replace --sm-disable" ;;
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
  if [ "$name" = gnome_x11 ]; then session_gnome_prepare "$SESSION_OUT" || return 1; fi
  $command >"$SESSION_OUT/$name.log" 2>&1 &
  SESSION_WM_PID=$!
  if [ "$name" = gnome_x11 ]; then session_gnome_watch; fi
  local end=$((SECONDS + 300))
  until session_wm_running; do
    kill -0 "$SESSION_WM_PID" 2>/dev/null || { echo "$name ended: $(tail -3 "$SESSION_OUT/$name.log")" >&2; return 1; }
    [ $SECONDS -lt $end ] || { echo "$name did not start" >&2; return 1; }
    sleep 0.1
  done
  if [ "$name" = gnome_x11 ]; then session_gnome_leave_overview "$SESSION_OUT/$name.log" || return 1; fi
}

session_start_wayland() {
  local out=$1 monitor=$2
  SESSION_OUT=$out SESSION_SCREEN=gnome
  unset DISPLAY
  session_bus_start "$out"
  export WAYLAND_DISPLAY=wayland-danse
  mutter --headless --wayland --no-x11 --wayland-display="$WAYLAND_DISPLAY" --virtual-monitor "$monitor" \
    >"$out/mutter.log" 2>&1 &
  SESSION_WM_PID=$!
  # Its input service is up once the compositor is; the socket is there before.
  gdbus wait --session --timeout 300 org.gnome.Mutter.RemoteDesktop || { echo "mutter did not start" >&2; return 1; }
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

session_start_kwin_wayland() {
  local out=$1 size=$2
  session_start "$out" "${size}x24" || return 1
  printf '[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n' >"$XDG_CONFIG_HOME/kwinrc"
  # The program's file capability (to raise its own limits) keeps it from
  # starting where that capability cannot be had, in a container: a copy has none.
  cp /usr/bin/kwin_wayland "$out/kwin_wayland"
  export WAYLAND_DISPLAY=wayland-danse
  # The session KWin runs for as long as it lives: a process that tells the
  # Xwayland display it was given (and its own id, to be ended), and waits.
  local session='echo $$ >"$1.pid"; echo "$DISPLAY $XAUTHORITY" >"$1.tmp" && mv "$1.tmp" "$1"; exec sleep infinity'
  "$out/kwin_wayland" --x11-display "$DISPLAY" --width "${size%%x*}" --height "${size##*x}" --xwayland \
    --socket "$WAYLAND_DISPLAY" --exit-with-session "sh -c '$session' sh $out/kwin-session" \
    >"$out/kwin_wayland.log" 2>&1 &
  SESSION_WM_PID=$!
  local end=$((SECONDS + 300))
  until [ -s "$out/kwin-session" ]; do
    kill -0 "$SESSION_WM_PID" 2>/dev/null || { echo "kwin_wayland ended: $(tail -3 "$out/kwin_wayland.log")" >&2; return 1; }
    [ $SECONDS -lt $end ] || { echo "kwin_wayland did not start its session" >&2; return 1; }
    sleep 0.1
  done
  SESSION_KWIN_SESSION_PID=$(cat "$out/kwin-session.pid")
  read -r SESSION_XWAYLAND_DISPLAY SESSION_XAUTHORITY <"$out/kwin-session"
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
  for pid in "${SESSION_KWIN_SESSION_PID:-}" "${SESSION_WM_PID:-}" "${SESSION_UNSTICK_PID:-}" \
    "${SESSION_SYSTEM_BUS_PID:-}" "${SESSION_BUS_PID:-}" "${SESSION_XVFB_PID:-}"; do
    [ -z "$pid" ] || session_end "$pid"
  done
  SESSION_KWIN_SESSION_PID= SESSION_WM_PID= SESSION_UNSTICK_PID= SESSION_SYSTEM_BUS_PID= SESSION_BUS_PID=
  SESSION_XVFB_PID=
  [ -z "${SESSION_RUNTIME:-}" ] || rm -rf "$SESSION_RUNTIME"
  SESSION_RUNTIME=
}
