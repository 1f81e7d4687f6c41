#!/usr/bin/env bash
# End to end, danse.exe under Wine on a denser screen: one row of the table of
# densities, HKCU\Control Panel\Desktop\LogPixels at PPI (192 or 144), which
# Wine reads as each program starts. In a display (large enough for the
# window at 2x) and a Wine prefix of its own, with no window manager (Wine
# draws the frames). The window's outer frame and the native button at the
# scaled size and place, the message box, a dance whose frames are the
# picture sampled at the screen's pixels, only its colours, its trail; at 2x
# the caption drawn with the font at twice its height, not the 1x one doubled.
#   win32_density_e2e.sh DANSE.EXE WIN32-PROBE.EXE PICTURE OUT-DIR PPI
set -euo pipefail
danse=$(realpath "$1") probe=$(realpath "$2") picture=$(realpath "$3") out=$(realpath -m "$4") ppi=$5
here=$(dirname "$(realpath "$0")")
scripts=$(realpath "$here/../../scripts")
fail() { echo "FAIL ($ppi): $*" >&2; exit 1; }
source "$here/screen.sh"
source "$here/win32_keyboard.sh"
source "$scripts/xvfb.sh"
source "$scripts/wine-env.sh"
rm -rf "$out" && mkdir -p "$out/work"
check() { /usr/bin/python3 "$here/density_check.py" "$@"; }
# A layout length at PPI, rounded as the program rounds it.
s() { echo $(((2 * $1 * ppi + 96 * ($1 >= 0 ? 1 : -1)) / 192)); }
danse_pid=
cleanup() {
  if [ -n "$danse_pid" ]; then kill "$danse_pid" 2>/dev/null || true; wait "$danse_pid" 2>/dev/null || true; fi
  WineEnvStop
  XvfbStop
}
trap cleanup EXIT

# The display first: Wine's desktop binds to the display it meets first.
XvfbStart 2000x1400x24 || fail "no display"
step "display $DISPLAY, a Wine prefix of its own"
WineEnvStart || fail "no Wine prefix"
WineEnvNoWindowManager

running() { kill -0 "$danse_pid" 2>/dev/null; }
start_danse() {
  cd "$out/work"
  wine "$danse" >"$out/danse.log" 2>&1 &
  danse_pid=$!
  wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null 2>&1' || fail "no window Vue"
  wait_for_state 60 window_takes_keys Vue || fail "Vue does not have the keyboard:$(said)"
  read -r _ cx cy width height <<<"$(probe window Vue | grep '^client ')"
}
stop_danse() {
  wait_for_state 60 window_takes_keys Vue || fail "Vue does not have the keyboard:$(said)"
  xdotool key alt+F4
  timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "the program did not end"
  local status=0
  wait "$danse_pid" || status=$?
  danse_pid=
  [ "$status" = 0 ] || fail "exit status $status"
}
button_drawn() { screen_pixel_is "$1" $((cx + $(s 16))) $((cy + $(s 8))) ! FFFFFF; }

if [ "$ppi" = 192 ]; then
  step "at Wine's own density first (96), for the button"
  ppi=96 start_danse
  ppi=96 wait_for 60 button_drawn once || fail "the 1x button is not drawn"
  once=($cx $cy)
  stop_danse
fi

wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f >/dev/null
step "LogPixels $ppi: the window's outer frame and the button"
start_danse
facts=$(probe window Vue)
echo "$facts" | sed 's/^/   /'
grep -qx "outer $(s 192) $(s 107) $(s 696) $(s 480)" <<<"$facts" || fail "outer rectangle not the layout at $ppi"
bw=$(($(s 113) - $(s 16))) bh=$(($(s 41) - $(s 8)))
grep -q "^child Button $(s 16) $(s 8) $bw $bh \"Danses\" .* focus=yes$" <<<"$facts" || fail "the button is not the layout's at $ppi"
wait_for 60 button_drawn start || fail "the button is not drawn"
[ "$(pixel start $((cx + $(s 16) - 1)) $((cy + $(s 8))))" = FFFFFF ] || fail "left of the button not white"
[ "$(pixel start $((cx + $(s 113))) $((cy + $(s 41))))" = FFFFFF ] || fail "past the button not white"
if [ "$ppi" = 192 ]; then
  check caption "$out/start.png" "$cx" "$cy" "$out/once.png" "${once[@]}" || fail "the caption is the 1x one doubled"
fi

step "a click with no picture: the message box"
xdotool mousemove $((cx + $(s 60))) $((cy + $(s 24))) click 1
wait_for_state 60 box_takes_keys danse || fail "the box does not have the keyboard:$(said)"
xdotool key Return
wait_for_state 60 bash -c '! xdotool search --name "^danse$"' || fail "Return did not dismiss the box"

step "the button pressed with the picture: a dance at the screen's pixels"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
wait_for_state 60 window_takes_keys Vue || fail "Vue does not have the keyboard:$(said)"
xdotool mousemove $((cx + $(s 60))) $((cy + $(s 24))) click 1
wait_for 60 screen_pixel_is opening $((cx + $(s 100))) $((cy + $(s 100))) = "$first" || fail "no picture at the scaled (100,100)"
breathing() { shot frame && check breathe "$out/frame.png" "$picture" "$cx" "$cy" "$ppi" "$width" "$height"; }
wait_for 60 breathing || fail "no frame of the picture sampled at the screen's pixels"
wait_for 120 screen_pixel_is stretched $((cx + $(s 600))) $((cy + $(s 300))) ! FFFFFF || fail "no stretched frame reached x=$(s 600)"
wait_for_state 300 probe answers Vue || fail "the dance did not end:$(said)"
shot danced
check colours "$out/danced.png" "$picture" "$cx" "$cy" "$ppi" "$width" "$height" || fail "colours not the picture's"
check trail "$out/danced.png" "$cx" "$cy" "$ppi" || fail "the trail is gone"
for xy in "16 8" "112 40" "60 24"; do
  read -r x y <<<"$xy"
  [ "$(pixel danced $((cx + $(s $x))) $((cy + $(s $y))))" = "$(pixel start $((cx + $(s $x))) $((cy + $(s $y))))" ] ||
    fail "button painted over at $x,$y"
done
stop_danse
echo "PASS ($ppi)"
