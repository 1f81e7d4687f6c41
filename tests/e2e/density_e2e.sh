#!/usr/bin/env bash
# End to end on a denser X11 screen, as a person there would meet danse: one
# row of the table of densities the desktop's settings give — Xft.dpi 192 or
# 144 in the root window's resources (set by xrdb, as desktops do), or
# GDK_SCALE=2 — with no window manager, or under openbox at Xft.dpi 192. Each
# row: the window and the button at the scaled size and place, the error box,
# a dance whose frames are the picture sampled at the screen's own pixels,
# only the picture's colours where it is drawn, and its trail; at 2x, the
# caption drawn at the screen's resolution, not the 1x one doubled.
#   density_e2e.sh DANSE PICTURE OUT-DIR ROW    (ROW: xft192 xft144 gdk2 openbox-xft192)
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3") row=$4
rm -rf "$out" && mkdir -p "$out/work"
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/session.sh"
danse_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
fail() {
  echo "FAIL ($row): $*" >&2
  [ ! -s "$out/danse.log" ] || sed 's/^/   danse: /' "$out/danse.log" | tail -5 >&2
  exit 1
}
check() { /usr/bin/python3 "$here/density_check.py" "$@"; }
# A layout length at the row's density, rounded as the program rounds it.
s() { echo $(((2 * $1 * ppi + 96 * ($1 >= 0 ? 1 : -1)) / 192)); }

desktop=nowm dpi= gdk=
case $row in
  xft192) ppi=192 dpi=192 ;;
  xft144) ppi=144 dpi=144 ;;
  gdk2) ppi=192 gdk=2 ;;
  openbox-xft192) ppi=192 dpi=192 desktop=openbox ;;
  *) fail "no row $row" ;;
esac

# The client area: "W H X Y" in screen pixels.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print w, h, x, y}'
}
outer_geometry() {
  local w h x y l r t b
  read -r w h x y <<<"$(client_geometry "$1")"
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^[^=]*= //p' | tr -d ,)"
  echo "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))"
}
geometry_is() { [ "$(outer_geometry "$1")" = "$2" ]; }
wait_for_window() {
  wait_for 20 bash -c "xdotool search --onlyvisible --name '^$1\$' >/dev/null" || return 1
  printf '0x%x' "$(xdotool search --onlyvisible --name "^$1\$" | head -1)"
}
# Starts danse in the work folder, with the row's GDK_SCALE if it has one
# (none with the argument "plain").
start_danse() {
  cd "$out/work"
  if [ -n "$gdk" ] && [ "${1:-}" != plain ]; then
    GDK_SCALE=$gdk "$danse" 2>"$out/danse.log" &
  else
    "$danse" 2>"$out/danse.log" &
  fi
  danse_pid=$!
}
stop_danse() {
  xdotool windowclose "$1"
  timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "danse did not end"
  wait "$danse_pid" || fail "exit status $?"
  danse_pid=
}
button_drawn() {
  screen_pixel_is "$1" $((cx + $(s 300))) $((cy + $(s 200))) = FFFFFF &&
    [ "$(pixel "$1" $((cx + $(s 16))) $((cy + $(s 8))))" = 000000 ]
}

# 2800 x 2000: the window at 3x the layout's would still fit.
session_start "$out" 2800x2000x24 || fail "no session"
session_desktop "$desktop" || fail "$desktop did not start"
step "display $DISPLAY, $desktop, row $row: $ppi pixels per inch"

if [ "$ppi" = 192 ]; then
  step "at 1x first, for its button"
  start_danse plain
  window=$(wait_for_window Vue) || fail "no window Vue at 1x"
  read -r _ _ cx cy <<<"$(client_geometry "$window")"
  ppi=96 wait_for 20 button_drawn once || fail "the 1x window is not drawn"
  once=($cx $cy)
  stop_danse "$window"
fi

[ -z "$dpi" ] || echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
step "the desktop says: $(xrdb -query | tr '\t' ' ' | tr '\n' ' ')${gdk:+GDK_SCALE=$gdk}"
start_danse
window=$(wait_for_window Vue) || fail "no window Vue"

step "geometry: the layout at $ppi pixels per inch"
width=$(($(s 696) - $(s 8) - $(s 8))) height=$(($(s 480) - $(s 31) - $(s 8)))
if [ "$desktop" = nowm ]; then
  expected="$width $height $(($(s 192) + $(s 8))) $(($(s 107) + $(s 31)))"
  [ "$(client_geometry "$window")" = "$expected" ] || fail "client $(client_geometry "$window"), not $expected"
  echo "   client $expected"
else
  wait_for 20 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "$desktop did not frame the window"
  expected="$(s 696)x$(s 480)+$(s 192)+$(s 107)"
  wait_for 20 geometry_is "$window" "$expected" || fail "outer $(outer_geometry "$window"), not $expected"
  echo "   outer $expected, extents $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')"
fi
read -r width height cx cy <<<"$(client_geometry "$window")"

step "the button at ($(s 16),$(s 8)), $(($(s 113) - $(s 16)))x$(($(s 41) - $(s 8)))"
wait_for 20 button_drawn start || fail "the window is not drawn"
[ "$(pixel start $((cx + $(s 16) - 1)) $((cy + $(s 8))))" = FFFFFF ] || fail "left of the button not white"
[ "$(pixel start $((cx + $(s 113) - 1)) $((cy + $(s 41) - 1)))" = 000000 ] || fail "the button's bottom-right corner"
[ "$(pixel start $((cx + $(s 113))) $((cy + $(s 41))))" = FFFFFF ] || fail "past the button not white"
# The classic lines as wide as a layout pixel: black, dark grey, grey from the right edge in.
right=$((cx + $(s 113))) line=$(s 1)
[ "$(pixel start $((right - line)) $((cy + $(s 20))))" = 000000 ] &&
  [ "$(pixel start $((right - line - 1)) $((cy + $(s 20))))" = 404040 ] &&
  [ "$(pixel start $((right - 2 * line)) $((cy + $(s 20))))" = 404040 ] &&
  [ "$(pixel start $((right - 2 * line - 1)) $((cy + $(s 20))))" = 808080 ] || fail "the bevel's lines are not $line wide"
if [ "$ppi" = 192 ]; then
  check caption "$out/start.png" "$cx" "$cy" "$out/once.png" "${once[@]}" || fail "the caption is the 1x one doubled"
fi

step "a click with no picture: the error box, at the same density"
xdotool mousemove $((cx + $(s 60))) $((cy + $(s 24))) click 1
box=$(wait_for_window danse) || fail "no box titled danse"
read -r bw bh _ _ <<<"$(client_geometry "$box")"
echo "   box client ${bw}x${bh}"
# Its icon (32 at 1x), margins and button scaled: at least the 1x box's size times the scale.
(( bw >= $(s 99) && bh >= $(s 91) )) || fail "the box is ${bw}x${bh}, smaller than its layout at $ppi pixels per inch"
xdotool key Return
wait_for 20 bash -c '! xdotool search --onlyvisible --name "^danse$" >/dev/null 2>&1' || fail "Return did not dismiss the box"

step "the button pressed with the picture: a dance at the screen's pixels"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
xdotool mousemove $((cx + $(s 60))) $((cy + $(s 24))) click 1
wait_for 20 screen_pixel_is opening $((cx + $(s 100))) $((cy + $(s 100))) = "$first" || fail "no picture at the scaled (100,100)"
# A breathing frame, caught in a screenshot while the picture breathes (200 frames).
breathing() { shot frame && check breathe "$out/frame.png" "$picture" "$cx" "$cy" "$ppi" "$width" "$height"; }
wait_for 60 breathing || fail "no frame of the picture sampled at the screen's pixels"
wait_for 120 screen_pixel_is stretched $((cx + $(s 600))) $((cy + $(s 300))) ! FFFFFF || fail "no stretched frame reached x=$(s 600)"
wait_for 300 "$here/atspi_probe.py" --timeout 2 show danse || fail "danse does not answer after its dance"
shot danced
check colours "$out/danced.png" "$picture" "$cx" "$cy" "$ppi" "$width" "$height" || fail "colours not the picture's"
check trail "$out/danced.png" "$cx" "$cy" "$ppi" || fail "the trail is gone"
for xy in "16 8" "112 40" "23 20"; do
  read -r x y <<<"$xy"
  [ "$(pixel danced $((cx + $(s $x))) $((cy + $(s $y))))" = "$(pixel start $((cx + $(s $x))) $((cy + $(s $y))))" ] ||
    fail "button painted over at $x,$y"
done
stop_danse "$window"
echo "PASS ($row)"
