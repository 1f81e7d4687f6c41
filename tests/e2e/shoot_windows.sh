#!/usr/bin/env bash
# Pictures of the real danse.exe for the README, under Wine in a display and a prefix of its
# own, with no window manager (Wine draws the frames): the error box for a missing picture, the
# window at rest, the window mid-dance and after the dance (its trail).
#   shoot_windows.sh DANSE.EXE SHOT-PROBE.EXE PICTURE OUT-DIR
# writes OUT-DIR/windows-{rest,box,dance,trail}.png and sizes.txt.
set -euo pipefail
danse=$(realpath "$1") probe=$(realpath "$2") picture=$(realpath "$3") pictures=$(realpath -m "$4")
here=$(dirname "$(realpath "$0")")
scripts=$(realpath "$here/../../scripts")
shots_py=$here/shots.py
out=$(mktemp -d "${TMPDIR:-/tmp}/danse-shots.XXXXXX")
danse_pid=
cleanup() {
  if [ -n "$danse_pid" ]; then kill "$danse_pid" 2>/dev/null || true; wait "$danse_pid" 2>/dev/null || true; fi
  WineEnvStop
  XvfbStop
  rm -rf "$out"
}
fail() { echo "FAIL (Windows screenshots): $*" >&2; exit 1; }
source "$here/screen.sh"
source "$here/shots.sh"
source "$scripts/xvfb.sh"
source "$scripts/wine-env.sh"
trap cleanup EXIT
rm -rf "$pictures" && mkdir -p "$pictures" "$out/work"

# The display first: Wine's desktop binds to the display it meets first.
XvfbStart 1024x768x24 || fail "no display"
step "display $DISPLAY, a Wine prefix of its own"
WineEnvStart || fail "no Wine prefix"
WineEnvNoWindowManager
probe() { wine "$probe" "$@" | tr -d '\r'; }

step "the error box, pressed with no picture in the folder"
cd "$out/work"
wine "$danse" >"$out/danse.log" 2>&1 &
danse_pid=$!
wait_for 60 window_titled Vue >/dev/null || fail "no window Vue"
window=$(window_titled Vue)
wait_for 60 viewable "$window" || fail "the window is not shown"
read -r wx wy ww wh <<<"$(geometry "$(top_level "$window")")"
client=$(probe client Vue) || fail "Windows knows no visible window Vue"
read -r cx cy _ <<<"$client"
wait_for 60 screen_pixel_is start $((cx + 16)) $((cy + 8)) ! FFFFFF || fail "the button is not drawn"
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 60 window_titled danse >/dev/null || fail "no box titled danse"
box=$(window_titled danse)
wait_for 60 viewable "$box" || fail "the box is not shown"
read -r bx by bw bh <<<"$(geometry "$(top_level "$box")")"
# The box paints its icon with its text and button: once its red is on screen, the box is drawn.
painted() { shot box && "$shots_py" has-red "$out/box.png" "$bx" "$by" "$bw" "$bh"; }
wait_for 60 painted || fail "the box is not drawn"
keep windows-box box "$bx" "$by" "$bw" "$bh"
xdotool key Return
wait_for 60 bash -c '! xdotool search --name "^danse$" >/dev/null' || fail "Return did not close the box"

# After the box rather than before it: with no window manager, Wine draws the caption of a
# window it has just opened as inactive, and as active only once the window is activated again.
step "the window at rest, active again"
caption=$(probe caption Vue)
wait_for 60 probe active Vue || fail "the window is not the active one"
wait_for 60 screen_pixel_is rest $((wx + ww / 2)) $((wy + 10)) = "$caption" || fail "the caption is not drawn active"
[ "$(pixel rest $((cx + 300)) $((cy + 200)))" = FFFFFF ] || fail "the window is not white"
keep windows-rest rest "$wx" "$wy" "$ww" "$wh"

step "mid-dance: once stretched frames reach x=600"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 60 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
wait_for 300 screen_pixel_is dance $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
keep windows-dance dance "$wx" "$wy" "$ww" "$wh"

step "after the dance: the trail, once the program answers again"
wait_for 600 probe answers Vue || fail "the program did not come back from the dance"
shot trail
keep windows-trail trail "$wx" "$wy" "$ww" "$wh"
kill -0 "$danse_pid" || fail "the program ended"
echo "PASS (pictures in $pictures)"
