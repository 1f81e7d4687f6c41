#!/usr/bin/env bash
# Copies of danse.exe under other names, under Wine: the error box is titled
# with the copy's own name, and a WM_CLOSE sent by another program (as a task
# manager or the session's end does) ends the process within 5 s, status 0.
#   win32_renamed_e2e.sh DANSE.EXE WIN32-PROBE.EXE OUT-DIR
# Runs in the Wine prefix and on the display of scripts/test.sh's Windows stage.
set -euo pipefail
danse=$(realpath "$1") probe=$(realpath "$2") out=$(realpath -m "$3")
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/screen.sh"
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] || fail "needs WINEPREFIX and DISPLAY (run scripts/test.sh)"
# File names are UTF-8 on the Unix side whatever the caller's locale.
export LC_ALL=C.UTF-8
rm -rf "$out" && mkdir -p "$out/work"
danse_pid=
cleanup() { [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true; }
trap cleanup EXIT
source "$(dirname "$0")/win32_keyboard.sh"

# file name -> the box's title
cases=(
  "danse.exe|danse"
  "dänse.exe|dänse"
  "danse (1).exe|danse (1)"
  "ÉTÉ.EXE|ÉTÉ"
)
for case in "${cases[@]}"; do
  name=${case%%|*} title=${case#*|}
  step "$name"
  cp "$danse" "$out/$name"
  # No picture in the working folder: a press shows the error box.
  (cd "$out/work" && exec wine "$out/$name") >"$out/danse.log" 2>&1 &
  danse_pid=$!
  wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "$name: no window Vue"
  # A click before the window is active and its button made would be lost.
  wait_for_state 60 window_takes_keys Vue || fail "$name: Vue never became active with its button:$(said)"
  # A click on the button, where Windows says the client area is.
  read -r _ cx cy _ <<<"$(grep '^client ' <<<"$STATE")"
  xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
  wait_for_state 60 probe boxes || fail "$name: no error box"
  titles=$(probe boxes)
  echo "   box titled \"$titles\""
  [ "$titles" = "$title" ] || fail "$name: the box is titled \"$titles\", not \"$title\""
  wait_for_state 60 box_takes_keys "$title" || fail "$name: the box does not have the keyboard:$(said)"
  xdotool key Return
  wait_for_state 60 bash -c "! wine '$probe' boxes" || fail "$name: Return did not dismiss the box:$(said)"

  probe close Vue || fail "$name: no window Vue to close"
  timeout 5 tail --pid="$danse_pid" -f /dev/null || fail "$name: still running 5 s after a sent WM_CLOSE"
  status=0
  wait "$danse_pid" || status=$?
  danse_pid=
  [ "$status" = 0 ] || fail "$name: exit status $status"
  rm "$out/$name"
done
echo PASS
