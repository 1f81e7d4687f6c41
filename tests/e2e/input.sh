# Sourced by the end-to-end scripts: typing and clicking as a person would,
# through the desktop's own input — XTest on the X screen SESSION_SCREEN names
# (a window manager's, or the one a nested compositor's window is on), or
# mutter's remote-desktop service where the screen is GNOME's own
# (SESSION_SCREEN=gnome; input_start first).
#   press KEYS...     each a key or a chord, as xdotool names them: Return, alt+F4
#   click X Y         button 1 at (X, Y) on the screen
#   move X Y          the pointer to (X, Y)
#   input_start WxH   GNOME's only: the remote-desktop session, for the whole run
#   input_stop        ends it
# Needs bash.

input_start() {
  [ "$SESSION_SCREEN" = gnome ] || return 0
  local here reply
  here=$(dirname "${BASH_SOURCE[0]}")
  coproc INPUT { exec "$here/remote_desktop.py" "$1" 2>"$SESSION_OUT/input.log"; }
  INPUT_PID=$INPUT_PID
  read -r -t 300 -u "${INPUT[0]}" reply && [ "$reply" = ready ] ||
    { echo "no remote-desktop session: $(cat "$SESSION_OUT/input.log")" >&2; return 1; }
}

input_stop() {
  [ -n "${INPUT_PID:-}" ] || return 0
  kill "$INPUT_PID" 2>/dev/null || true
  wait "$INPUT_PID" 2>/dev/null || true
  INPUT_PID=
}

# One command to the remote-desktop session, and its answer.
input_say() {
  local reply
  echo "$*" >&"${INPUT[1]}"
  read -r -t 300 -u "${INPUT[0]}" reply && [ "$reply" = ok ] ||
    { echo "input '$*' not done: $(tail -3 "$SESSION_OUT/input.log")" >&2; return 1; }
}

press() {
  if [ "$SESSION_SCREEN" = gnome ]; then
    local key
    for key in "$@"; do input_say key "$key" || return 1; done
  else
    DISPLAY=$SESSION_SCREEN xdotool key "$@"
  fi
}

click() {
  if [ "$SESSION_SCREEN" = gnome ]; then
    input_say click "$1" "$2"
  else
    DISPLAY=$SESSION_SCREEN xdotool mousemove "$1" "$2" click 1
  fi
}

move() {
  if [ "$SESSION_SCREEN" = gnome ]; then
    input_say move "$1" "$2"
  else
    DISPLAY=$SESSION_SCREEN xdotool mousemove "$1" "$2"
  fi
}
