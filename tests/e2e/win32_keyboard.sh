# Sourced by the Windows end-to-end scripts: whether a key pressed now reaches
# the window or the box it is meant for, as Windows and the X server both say.
# Needs $probe (win32-probe.exe) and screen.sh.

# Windows' answers, without the CR of its text-mode lines.
probe() { wine "$probe" "$@" | tr -d '\r'; }

# The X server's focus window, as the probe writes X window ids.
x_focus() { printf '0x%x\n' "$(xdotool getwindowfocus 2>/dev/null || echo 0)"; }

# Prints where X sends the keys and what the probe says about the window ($1:
# window or box, $2: title); fails unless X sends them to that window's X window.
keyboard_facts() {
  local focus facts
  focus=$(x_focus)
  echo "X focus $focus"
  facts=$(probe "$1" "$2") || { echo "Windows knows no visible $1 titled $2"; return 1; }
  echo "$facts"
  grep -qx "x11-window $focus" <<<"$facts"
}

# Keys reach the window's button: X gives the keys to the window, and Windows
# has it active with the button focused.
window_takes_keys() {
  local facts
  facts=$(keyboard_facts window "$1") || { echo "$facts"; return 1; }
  echo "$facts"
  grep -qx 'active yes' <<<"$facts" && grep -q '^child Button .* focus=yes$' <<<"$facts"
}

# Keys reach the box's OK button. X is asked first, Windows second: so the box's
# thread has answered the probe after X moved the focus, and has seen that move.
box_takes_keys() {
  local facts
  facts=$(keyboard_facts box "$1") || { echo "$facts"; return 1; }
  echo "$facts"
  grep -qx 'active yes' <<<"$facts" && grep -qx 'focus "OK"' <<<"$facts"
}
