#!/usr/bin/env bash
# End to end, as a person would: the real danse.exe under Wine on an X display
# with no window manager: window, button, error box, Return, a dance, close.
# Before each key it waits until X and Windows both say that the window or box
# the key is meant for has the keyboard; after a box, Vue must get it back.
#   win32_e2e.sh DANSE.EXE WIN32-PROBE.EXE PICTURE OUT-DIR [ICON.ICO]
# With ICON.ICO (the one built into danse.exe), the window's icons are checked against it.
# Runs in the Wine prefix and on the display of the caller (scripts/test.sh's
# Windows stage: WINEPREFIX from scripts/wine-env.sh, DISPLAY from scripts/xvfb.sh).
set -euo pipefail
danse=$(realpath "$1") probe=$(realpath "$2") picture=$(realpath "$3") out=$(realpath -m "$4") ico=${5:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/screen.sh"
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] || fail "needs WINEPREFIX and DISPLAY (run scripts/test.sh)"
rm -rf "$out" && mkdir -p "$out/work"
danse_pid=
cleanup() { [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true; }
trap cleanup EXIT

running() { kill -0 "$danse_pid" 2>/dev/null; }
source "$(dirname "$0")/win32_keyboard.sh"
# Before each key: the window or box it is meant for has the keyboard; the
# bounds only guard against a hang.
vue_takes_keys() { wait_for_state 60 window_takes_keys Vue || fail "Vue does not have the keyboard:$(said)"; }
box_takes_keys_now() { wait_for_state 60 box_takes_keys danse || fail "the box does not have the keyboard:$(said)"; }
box_gone() { wait_for_state 60 bash -c '! xdotool search --name "^danse$"' || fail "$1 did not dismiss the box"; }

step "start in a folder without the picture"
cd "$out/work"
wine "$danse" >"$out/danse.log" 2>&1 &
danse_pid=$!
wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
window=$(printf '0x%x' "$(xdotool search --name '^Vue$' | head -1)")
# Started, the window is active with the button focused.
vue_takes_keys

step "geometry: the outer frame (xwininfo -root -tree) and what Windows says"
line=$(xwininfo -root -tree | grep -E "^ *$window " || true)
echo "   $line"
[[ $line =~ \"Vue\".*\ 696x480\+192\+107\  ]] || fail "the window is not 696x480 at (192,107)"
facts=$(probe window Vue) || fail "Windows knows no visible window Vue"
echo "$facts" | sed 's/^/   /'
grep -qx 'outer 192 107 696 480' <<<"$facts" || fail "outer rectangle"
style=$(awk '$1 == "style" { print $2 }' <<<"$facts")
# WS_OVERLAPPEDWINDOW: caption, system menu, sizeable frame, minimise and maximise boxes.
(( (style & 0x00CF0000) == 0x00CF0000 )) || fail "style $style is not an overlapped window"
read -r _ cx cy cw ch <<<"$(grep '^client ' <<<"$facts")"
(( cw < 696 && ch < 480 && cx > 192 && cy > 107 )) || fail "client area $cw x $ch at $cx,$cy"
button=$(grep '^child Button ' <<<"$facts") || fail "no native button"
[[ $button =~ ^child\ Button\ 16\ 8\ 97\ 33\ \"Danses\"\ style=(0x[0-9a-f]+)\ focus=yes$ ]] ||
  fail "button: $button"
bstyle=${BASH_REMATCH[1]}
(( (bstyle & 0xF) == 1 && (bstyle & 0x00010000) )) || fail "button style $bstyle: not BS_DEFPUSHBUTTON with WS_TABSTOP"

if [ -n "$ico" ]; then
  step "the window's icons: the 16 and the 32 of the program's MAINICON, as drawn for each size"
  # What Wine hands the X server (_NET_WM_ICON), since user32 keeps icon handles per process.
  xprop -id "$window" -notype 32c _NET_WM_ICON >"$out/net_wm_icon.txt"
  /usr/bin/python3 - "$ico" "$out/net_wm_icon.txt" <<'PY' || fail "the window's icons are not the program's"
import sys
from PIL import Image

values = [int(v) for v in open(sys.argv[2]).read().split("=", 1)[1].replace(",", " ").split()]
shown = {}
while values:
    width, height = values[0], values[1]
    pixels = values[2:2 + width * height]
    shown[width] = [((p >> 16) & 255, (p >> 8) & 255, p & 255) for p in pixels]
    values = values[2 + width * height:]
icons = Image.open(sys.argv[1])
for size in (16, 32):
    drawn = list(icons.ico.getimage((size, size)).convert("RGB").getdata())
    same = shown.get(size) == drawn
    print(f"   {size} x {size}: {'the drawn one' if same else 'NOT the drawn one'}")
    if not same:
        sys.exit(1)
PY
fi

step "the window: white background, the button drawn at (16,8)"
wait_for 60 screen_pixel_is start $((cx + 16)) $((cy + 8)) ! FFFFFF || fail "button not drawn"
[ "$(pixel start $((cx + 300)) $((cy + 200)))" = FFFFFF ] || fail "background not white"
[ "$(pixel start $((cx + 15)) $((cy + 8)))" = FFFFFF ] || fail "left of the button not white"
[ "$(pixel start $((cx + 113)) $((cy + 41)))" = FFFFFF ] || fail "past the button not white"

step "a click with no picture: the error box"
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
box_takes_keys_now
box=$(grep -vE '^(x11-window|X focus) ' <<<"$STATE")
echo "$box" | sed 's/^/   /'
expected='owner "Vue"
owner-enabled no
active yes
focus "OK"
icon yes
button "OK"
text "Impossible d'"'"'ouvrir le fichier mademoiselle.bmp."'
[ "$(sort <<<"$box")" = "$(sort <<<"$expected")" ] || fail "the box is not as expected"
# Its screenshot, once its caption is painted over Vue's white (an X window not
# yet painted shows white or black).
caption_painted() { screen_pixel_is box "$1" "$2" ! FFFFFF && [ "$(pixel box "$1" "$2")" != 000000 ]; }
eval "$(xdotool getwindowgeometry --shell "$(awk '$1 == "x11-window" { print $2 }' <<<"$STATE")")"
wait_for 60 caption_painted $((X + 30)) $((Y + 10)) || fail "the box's caption is not painted"
xdotool key Return
box_gone Return
running || fail "the program ended"

step "the keyboard presses the focused button too: Return, then Space"
for key in Return space; do
  vue_takes_keys
  xdotool key "$key"
  wait_for_state 60 bash -c 'xdotool search --name "^danse$"' || fail "$key did not press the button"
  box_takes_keys_now
  xdotool key Return
  box_gone Return
done
running || fail "the program ended"

step "a click with the picture: a dance"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 60 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
[ "$(pixel opening $((cx + 99)) $((cy + 100)))" = FFFFFF ] || fail "left of (100,100) drawn on"
wait_for 120 screen_pixel_is stretched $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
# The end of the dance: the program handles messages again. Every frame was
# on the X server before that, so the screenshot is the last one.
wait_for_state 300 probe answers Vue || fail "the dance did not end:$(said)"
shot danced
for xy in "16 8" "112 40" "30 20" "60 24"; do
  read -r x y <<<"$xy"
  [ "$(pixel danced $((cx + x)) $((cy + y)))" = "$(pixel start $((cx + x)) $((cy + y)))" ] ||
    fail "button painted over at $x,$y"
done
running || fail "the program ended after the dance"

step "close the window (Alt+F4)"
vue_takes_keys
xdotool key alt+F4
timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "the program did not end"
status=0
wait "$danse_pid" || status=$?
danse_pid=
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS (screenshots in $out)"
