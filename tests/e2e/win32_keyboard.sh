# Sourced by the Windows end-to-end scripts: whether a key pressed now reaches
# the window or the box it is meant for, as Windows and the X server both say.
# Needs $probe (win32-probe.exe) and screen.sh.

# Windows' answers, without the CR of its text-mode lines.
probe() { wine "$probe" "$@" | tr -d '\r'; }

# The X server's focus window, as the probe writes X window ids.
x_focus() { printf '0x%x\n' "$(xdotool getwindowfocus 2>/dev/null || echo 0)"; }

# Prints where X sends the keys, then what the probe says about the window ($1:
# window or box, $2: title); fails when Windows knows no such window.
keyboard_facts() {
  echo "X focus $(x_focus)"
  probe "$1" "$2" || { echo "Windows knows no visible $1 titled $2"; return 1; }
}

# For a failure's message: where Windows sends the keys instead; fails.
keys_went_to() {
  probe keyboard | sed 's/^/keys go to: /'
  return 1
}

# Keys reach the window's button: X sends the keys to its X window, and Windows
# has it active with the button focused.
window_takes_keys() {
  local facts
  facts=$(keyboard_facts window "$1") || { echo "$facts"; return 1; }
  echo "$facts"
  grep -qx 'active yes' <<<"$facts" && grep -q '^child Button .* focus=yes$' <<<"$facts" &&
    grep -qx "x11-window $(sed -n 's/^X focus //p' <<<"$facts")" <<<"$facts" && return
  keys_went_to
}

# Keys reach the box's OK button: Windows has it active with OK focused. Wine
# may leave X's focus on the owner (keys then still go to the active window);
# where it moves it to the box, it does so before the box's thread answers the
# probe, which has then seen the move too. A Return sooner than that can meet
# Wine's news of the move after the box is gone, and it leaves no window active.
box_takes_keys() {
  local facts
  facts=$(keyboard_facts box "$1") || { echo "$facts"; return 1; }
  echo "$facts"
  grep -qx 'active yes' <<<"$facts" && grep -qx 'focus "OK"' <<<"$facts" && return
  keys_went_to
}
