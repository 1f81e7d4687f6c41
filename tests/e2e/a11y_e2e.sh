#!/usr/bin/env bash
# End to end as a screen reader meets danse: its own session (Xvfb, session
# bus, the accessibility bus launched on demand), the program found, its
# button pressed and its error box read through AT-SPI (pyatspi), a dance
# played by the same action, no CPU spent while it waits, and the
# accessibility bus killed during a dance while a reader listens: danse goes
# on, raises and dismisses a box, and is read again on the next bus.
#   a11y_e2e.sh DANSE CLOSE-WINDOW PICTURE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") close_window=$(realpath "$2") picture=$(realpath "$3") out=$(realpath -m "$4")
here=$(dirname "$(realpath "$0")")
rm -rf "$out" && mkdir -p "$out/work"
danse_pid=
listener_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  [ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
fail() { echo "FAIL (a11y): $*" >&2; exit 1; }
source "$here/screen.sh"
source "$here/session.sh"
session_start "$out" 1024x768x24
reader() { "$here/atspi_probe.py" "$@"; }

step "start in a folder without the picture"
cd "$out/work"
"$danse" >"$out/danse.log" 2>&1 &
danse_pid=$!
# Mapped, not merely named: only then has X its place.
wait_for 60 bash -c 'xdotool search --onlyvisible --name "^Vue$" >/dev/null' || fail "no window Vue on screen"
window=$(printf '0x%x' "$(xdotool search --onlyvisible --name '^Vue$' | head -1)")

step "what a screen reader sees"
# Where X has the client area, in screen coordinates.
read -r cw ch cx cy <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print w, h, x, y}')"
# The reader's tree, once it has the frame showing where X has it.
frame_read() {
  local tree
  # Only the tree on standard output: the reader's warnings are not part of it.
  tree=$(reader show danse 2>"$out/reader.err") || { cat "$out/reader.err"; return 1; }
  echo "$tree"
  grep -q "^  frame \"Vue\" ${cw}x$ch+$cx+$cy .*showing" <<<"$tree"
}
wait_for_state 60 frame_read || fail "no frame Vue at ${cw}x$ch+$cx+$cy showing:$(said)"
tree=$STATE
echo "$tree" | sed 's/^/   /'
grep -qx "application \"danse\" toolkit=danse" <<<"$(head -1 <<<"$tree")" || fail "no application named danse"
button=$(grep '^    push button "Danses" ' <<<"$tree") || fail "no push button Danses in the frame"
[[ $button =~ \ 97x33\+$((cx + 16))\+$((cy + 8))\  ]] || fail "Danses is not 97x33 at the button's place: $button"
[[ $button =~ focusable ]] || fail "Danses is not focusable"
[[ $button =~ actions=click ]] || fail "Danses has no click action"

step "idle with the bridge loaded: no CPU"
cpu() { awk '{print $14 + $15}' "/proc/$danse_pid/stat"; }
before=$(cpu)
# A span to watch over, not a wait for a state: idle, the count does not move.
sleep 2
after=$(cpu)
echo "   utime+stime: $before -> $after ticks"
[ "$before" = "$after" ] || fail "the idle program used CPU ($before -> $after ticks)"

step "its action with no picture: the error box, announced and read"
alert=$(reader press danse Danses --expect-alert) || fail "no alert after Danses' action"
echo "   $alert"
[ "$alert" = "alert \"danse\" modal=True text=\"Impossible d'ouvrir le fichier mademoiselle.bmp.\"" ] || fail "alert"
wait_for_state 60 xdotool search --name '^danse$' || fail "the box is not on screen"
# Its screenshot, once its face is drawn.
eval "$(xdotool getwindowgeometry --shell "$(head -1 <<<"$STATE")")"
wait_for 60 screen_pixel_is box $((X + 2)) $((Y + 2)) = D4D0C8 || fail "the box is not drawn"

step "OK's action closes it; the program goes on"
reader press danse OK || fail "OK has no action"
reader gone danse alert danse || fail "the alert stayed"
wait_for 60 bash -c '! xdotool search --name "^danse$" >/dev/null' || fail "the box stayed on screen"
kill -0 "$danse_pid" || fail "program ended"

step "with the picture, the action plays the dance"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
reader press danse Danses || fail "Danses refused its action"
wait_for 60 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
wait_for 120 screen_pixel_is stretched $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
# Nothing is handled during a dance; once it is over, readers are answered again.
wait_for 300 bash -c "'$here/atspi_probe.py' --timeout 2 show danse >/dev/null 2>&1" ||
  fail "danse no longer answers its readers"

step "the accessibility bus killed during a dance; a box raised and dismissed after it"
# A reader that stays and listens to keys: danse then hands each key to the
# bus, which is where a bus that died used to take the program with it.
coproc listener { exec "$here/atspi_probe.py" listen 2>"$out/listener.err"; }
listener_pid=$listener_PID
read -r -t 60 -u "${listener[0]}" ready && [ "$ready" = ready ] || fail "the listening reader did not start: $(cat "$out/listener.err")"
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 60 screen_pixel_is killed $((cx + 100)) $((cy + 100)) = "$first" || fail "no dance"
session_a11y_bus_end || fail "the accessibility bus did not end"
rm "$out/work/mademoiselle.bmp"
# Taken once the dance is over: the box for the missing picture.
xdotool click 1
wait_for 300 bash -c 'xdotool search --onlyvisible --name "^danse$" >/dev/null' || fail "no box after the dance"
xdotool key Return
wait_for 60 bash -c '! xdotool search --onlyvisible --name "^danse$" >/dev/null' || fail "Return did not dismiss the box"
kill -0 "$danse_pid" || fail "program ended: $(cat "$out/danse.log")"

step "a new accessibility bus: danse is read there"
session_a11y_bus_again || fail "the session started no new accessibility bus"
wait_for_state 60 frame_read || fail "danse is not on the new bus:$(said)"
grep -q '^    push button "Danses" .*actions=click' <<<"$STATE" || fail "no button Danses on the new bus:$(said)"

step "close the window"
"$close_window" "$window"
status=0
timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "program did not end"
wait "$danse_pid" || status=$?
danse_pid=
[ "$status" = 0 ] || fail "exit status $status: $(cat "$out/danse.log")"
[ ! -s "$out/danse.log" ] || fail "it printed: $(cat "$out/danse.log")"
echo "PASS (a11y)"
