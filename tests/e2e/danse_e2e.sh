#!/usr/bin/env bash
# End to end, as a person would: the real danse in a session of its own
# (Xvfb, session bus), with or without a window manager (openbox): window,
# button, error box (read as a screen reader reads it), a dance, close.
#   danse_e2e.sh DANSE CLOSE-WINDOW PICTURE OUT-DIR nowm|openbox
set -euo pipefail
danse=$(realpath "$1") close_window=$(realpath "$2") picture=$(realpath "$3") out=$(realpath -m "$4") mode=$5
rm -rf "$out" && mkdir -p "$out/work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  session_stop
}
trap cleanup EXIT
fail() { echo "FAIL ($mode): $*" >&2; exit 1; }
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/session.sh"

session_start "$out" 1024x768x24 || fail "no session"
step "display $DISPLAY"

if [ "$mode" = openbox ]; then
  openbox --sm-disable >"$out/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 10 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
fi

# A line of `xwininfo -root -tree` for a window: "WxH+X+Y +absX+absY".
tree_line() { xwininfo -root -tree | grep -E "^ *$1 " || true; }

step "start in a folder without the picture"
cd "$out/work"
"$danse" 2>"$out/danse.log" &
danse_pid=$!
pids+=("$danse_pid")
wait_for 10 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
window=$(printf '0x%x' "$(xdotool search --name '^Vue$' | head -1)")
# The window is named before it is mapped; a window manager frames it later still.
if [ "$mode" = openbox ]; then
  wait_for 10 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "openbox did not frame the window"
fi

step "geometry (xwininfo -root -tree)"
line=$(tree_line "$window")
echo "   $line"
[[ $line =~ \"Vue\".*\ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "cannot read $line"
read -r client_w client_h client_x client_y <<<"${BASH_REMATCH[*]:1}"
if [ "$mode" = openbox ]; then
  read -r l r t b <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  [ "$client_w x $client_h" = "$((696 - l - r)) x $((480 - t - b))" ] || fail "client ${client_w}x$client_h"
  [ "$client_x,$client_y" = "$((192 + l)),$((107 + t))" ] || fail "client at $client_x,$client_y"
  # The frame: the nearest window above the client's line, indented less.
  tree=$(xwininfo -root -tree)
  frame=$(awk -v id="$window" '
    $1 ~ /^0x/ { match($0, /^ */); indent[n] = RLENGTH; text[n] = $0
                 if ($1 == id) { for (i = n - 1; i >= 0; i--) if (indent[i] < indent[n]) { print text[i]; exit } }
                 n++ }' <<<"$tree")
  echo "   frame: $frame"
  [[ $frame =~ 696x480\+192\+107 ]] || fail "frame is not 696x480 at (192,107)"
else
  [ "$client_w x $client_h at $client_x,$client_y" = "680 x 441 at 200,138" ] || fail "client ${client_w}x$client_h at $client_x,$client_y"
fi
cx=$client_x cy=$client_y

step "the window: white background, the button at (16,8)"
wait_for 5 screen_pixel_is start $((cx + 16)) $((cy + 8)) = 000000 || fail "button frame not drawn"
[ "$(pixel start $((cx + 300)) $((cy + 200)))" = FFFFFF ] || fail "background not white"
[ "$(pixel start $((cx + 15)) $((cy + 8)))" = FFFFFF ] || fail "left of the button not white"
[ "$(pixel start $((cx + 112)) $((cy + 40)))" = 000000 ] || fail "button's bottom-right corner"
[ "$(pixel start $((cx + 113)) $((cy + 41)))" = FFFFFF ] || fail "past the button not white"
[ "$(pixel start $((cx + 23)) $((cy + 20)))" = D4D0C8 ] || fail "button face"

step "a click with no picture: the error box"
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 5 bash -c 'xdotool search --name "^danse$" >/dev/null' || fail "no box titled danse"
box=$(printf '0x%x' "$(xdotool search --name '^danse$' | head -1)")
text=$("$here/atspi_probe.py" alert danse) || fail "no alert on the accessibility bus"
echo "   $text"
[ "$text" = "alert \"danse\" modal=True text=\"Impossible d'ouvrir le fichier mademoiselle.bmp.\"" ] || fail "box text"
xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$window" || fail "box not transient for the main window"
sleep 0.3
shot box
xdotool key Return
wait_for 5 bash -c '! xdotool search --name "^danse$" >/dev/null' || fail "Return did not dismiss the box"
kill -0 "$danse_pid" || fail "program ended"

step "a click with the picture: a dance"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 5 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
[ "$(pixel opening $((cx + 99)) $((cy + 100)))" = FFFFFF ] || fail "left of (100,100) drawn on"
if [ "$(pixel opening $((cx + 400)) $((cy + 300)))" = FFFFFF ]; then
  echo "   first look: the opening placement alone, at its natural size"
else
  echo "   first look: already stretched frames"
fi
wait_for 60 screen_pixel_is stretched $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
# The end of the dance: the screen stops changing for 3 s (a pause is far
# shorter, even under the sanitizers on a busy machine).
shot previous
still=0
for _ in $(seq 1 400); do
  sleep 1
  shot current
  if [ "$(compare -metric AE "$out/previous.png" "$out/current.png" null: 2>&1)" = 0 ]; then
    still=$((still + 1))
    [ $still -lt 3 ] || break
  else
    still=0
  fi
  mv "$out/current.png" "$out/previous.png"
done
[ $still -ge 3 ] || fail "the dance did not end"
mv "$out/current.png" "$out/danced.png"
for xy in "16 8" "112 40" "23 20"; do
  read -r x y <<<"$xy"
  [ "$(pixel danced $((cx + x)) $((cy + y)))" = "$(pixel start $((cx + x)) $((cy + y)))" ] || fail "button painted over at $x,$y"
done
kill -0 "$danse_pid" || fail "program ended after the dance"

step "close the window"
if [ "$mode" = openbox ]; then
  xdotool windowactivate --sync "$window" key alt+F4
else
  "$close_window" "$window"
fi
status=0
timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "program did not end"
wait "$danse_pid" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS ($mode)"
