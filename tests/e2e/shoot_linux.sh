#!/usr/bin/env bash
# Pictures of the real danse for the README, in a session of its own (Xvfb, session bus)
# under openbox with a fixed theme: the window at rest, the error box for a missing picture,
# the window mid-dance and after the dance (its trail), and mid-dance on a screen of twice
# the density (Xft.dpi 192, as a desktop at scale 2 sets it).
#   shoot_linux.sh DANSE PICTURE OUT-DIR
# writes OUT-DIR/linux-{rest,box,dance,trail,dance-2x}.png and sizes.txt
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") pictures=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
shots_py=$here/shots.py
out=$(mktemp -d "${TMPDIR:-/tmp}/danse-shots.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  session_stop
  rm -rf "$out"
}
trap cleanup EXIT
fail() { echo "FAIL (screenshots): $*" >&2; exit 1; }
source "$here/screen.sh"
source "$here/session.sh"
source "$here/shots.sh"
rm -rf "$pictures" && mkdir -p "$pictures" "$out/work"

# A session of SIZE under openbox; the screen's size is its density's too, and with it the
# size of openbox's title.
openbox_session() {
  session_start "$out" "$1" || fail "no session"
  step "display $DISPLAY ($1), openbox with its Clearlooks theme"
  XDG_CONFIG_HOME=$out/config XDG_CACHE_HOME=$out/cache XDG_DATA_HOME=$out/data \
    openbox --sm-disable --config-file "$here/shots_openbox.xml" >"$out/openbox.log" 2>&1 &
  openbox_pid=$!
  pids+=("$openbox_pid")
  wait_for 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
}
openbox_session 1024x768x24

step "the window at rest"
cd "$out/work"
"$danse" 2>"$out/danse.log" &
danse_pid=$!
pids+=("$danse_pid")
wait_for 30 window_titled Vue >/dev/null || fail "no window Vue"
window=$(window_titled Vue)
active() { xprop -root _NET_ACTIVE_WINDOW | grep -q "$(printf '0x%x' "$1")\$"; }
wait_for 30 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "openbox did not frame the window"
wait_for 30 viewable "$window" || fail "the window is not shown"
wait_for 30 active "$window" || fail "the window is not the active one"
frame=$(top_level "$window")
read -r fx fy fw fh <<<"$(geometry "$frame")"
read -r cx cy _ <<<"$(geometry "$window")"
wait_for 30 screen_pixel_is rest $((cx + 16)) $((cy + 8)) = 000000 || fail "the button is not drawn"
keep linux-rest rest "$fx" "$fy" "$fw" "$fh"

step "the error box, pressed with no picture in the folder"
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 30 window_titled danse >/dev/null || fail "no box titled danse"
box=$(window_titled danse)
wait_for 30 bash -c "xprop -id $box _NET_FRAME_EXTENTS | grep -q =" || fail "openbox did not frame the box"
wait_for 30 viewable "$box" || fail "the box is not shown"
wait_for 30 active "$box" || fail "the box is not the active window"
read -r bx by bw bh <<<"$(geometry "$(top_level "$box")")"
read -r ix iy iw ih <<<"$(geometry "$box")"
# Its whole face is presented at once: once its icon's red is on screen, so is the rest.
painted() { shot box && "$shots_py" has-red "$out/box.png" "$ix" "$iy" "$iw" "$ih"; }
wait_for 30 painted || fail "the box is not drawn"
keep linux-box box "$bx" "$by" "$bw" "$bh"
xdotool key Return
wait_for 30 bash -c '! xdotool search --name "^danse$" >/dev/null' || fail "Return did not close the box"

step "mid-dance: once stretched frames reach x=600"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
wait_for 30 active "$window" || fail "the window is not active again"
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 60 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
wait_for 300 screen_pixel_is dance $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
keep linux-dance dance "$fx" "$fy" "$fw" "$fh"

step "after the dance: the trail, once the program answers again"
wait_for 600 "$here/answers.py" danse Vue 2>/dev/null || fail "the program did not come back from the dance"
shot trail
keep linux-trail trail "$fx" "$fy" "$fw" "$fh"
kill -0 "$danse_pid" || fail "the program ended"

step "at 2x: mid-dance, with Xft.dpi 192 in the screen's resources"
xdotool windowclose "$window"
timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "the program did not end"
kill "$openbox_pid"
wait "$openbox_pid" 2>/dev/null || true
session_stop
# Room for the window at 2x: 1392 x 960 at (384, 214).
openbox_session 1920x1200x24
echo "Xft.dpi: 192" | xrdb -nocpp -merge
"$danse" 2>"$out/danse.log" &
danse_pid=$!
pids+=("$danse_pid")
wait_for 30 window_titled Vue >/dev/null || fail "no window Vue at 2x"
window=$(window_titled Vue)
wait_for 30 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "openbox did not frame the window"
wait_for 30 viewable "$window" || fail "the window is not shown"
wait_for 30 active "$window" || fail "the window is not the active one"
frame=$(top_level "$window")
read -r fx fy fw fh <<<"$(geometry "$frame")"
read -r cx cy _ <<<"$(geometry "$window")"
wait_for 30 screen_pixel_is rest2x $((cx + 32)) $((cy + 16)) = 000000 || fail "the button is not drawn at 2x"
xdotool mousemove $((cx + 120)) $((cy + 48)) click 1
wait_for 60 screen_pixel_is opening $((cx + 200)) $((cy + 200)) = "$first" || fail "no picture at (200,200)"
wait_for 300 screen_pixel_is dance2x $((cx + 1200)) $((cy + 600)) ! FFFFFF || fail "no stretched frame reached x=1200"
keep linux-dance-2x dance2x "$fx" "$fy" "$fw" "$fh"
echo "PASS (pictures in $pictures)"
