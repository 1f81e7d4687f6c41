#!/usr/bin/env bash
# End to end, as a person would: the real danse in a session of its own, as
# an X client on one desktop of the table in session.sh — on Xvfb with no
# window manager, openbox, xfwm4, mutter, kwin_x11 or GNOME Shell
# (gnome_x11), or through the Xwayland of GNOME Shell's or KWin's Wayland
# compositor (gnome_xwayland, kwin_xwayland); wayland_e2e.sh has the rows
# natively on Wayland. Window, button, error box, a dance and its trail,
# clicks and a close during a dance, and the window destroyed by another
# client, and synthetic keys sent to the box. The window is read through X; keys, clicks and screenshots go
# through the desktop as a person's would (input.sh, screen.sh). Every step
# waits for what it needs to see; the bounds only keep a hung run from
# hanging the suite.
#   danse_e2e.sh DANSE CLOSE-WINDOW WM-MESSAGE HELD-KEY PICTURE OUT-DIR DESKTOP
set -euo pipefail
danse=$(realpath "$1") close_window=$(realpath "$2") wm_message=$(realpath "$3") held_key=$(realpath "$4")
picture=$(realpath "$5") out=$(realpath -m "$6") desktop=$7
rm -rf "$out" && mkdir -p "$out/work"
danse_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
fail() {
  echo "FAIL ($desktop): $*" >&2
  [ ! -s "$out/danse.log" ] || sed 's/^/   danse: /' "$out/danse.log" | tail -5 >&2
  exit 1
}
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/input.sh"
source "$here/session.sh"

start_danse() {
  cd "$out/work"
  "$danse" "$@" 2>"$out/danse.log" &
  danse_pid=$!
}

# Waits for danse to end; it must end with 0 and print nothing.
ended_cleanly() {
  local status=0
  timeout "$1" tail --pid="$danse_pid" -f /dev/null || fail "program did not end"
  wait "$danse_pid" || status=$?
  danse_pid=
  [ "$status" = 0 ] || fail "exit status $status"
  [ ! -s "$out/danse.log" ] || fail "it printed: $(head -3 "$out/danse.log")"
}

case $desktop in
  gnome_xwayland | kwin_xwayland)
    if [ $desktop = gnome_xwayland ]; then
      session_start_gnome_wayland "$out" 1024x768 || fail "GNOME Shell did not start"
    else
      session_start_kwin_wayland "$out" 1024x768 || fail "kwin_wayland did not start"
    fi
    # The program's X display, and the tools' that read its windows; Wayland's
    # stays set, as in a Wayland session: X11 is the program's default.
    export DISPLAY=$SESSION_XWAYLAND_DISPLAY XAUTHORITY=$SESSION_XAUTHORITY
    ;;
  *)
    session_start "$out" 1024x768x24 || fail "no session"
    session_desktop "$desktop" || fail "$desktop did not start"
    ;;
esac
step "display $DISPLAY, desktop $desktop, screen $SESSION_SCREEN"
managed() { [ "$desktop" != nowm ]; }
# GNOME Shell's own: a modal dialog attached to its parent, which it dims.
attaches() { [[ $desktop == gnome_* ]]; }

# A property's value; nothing when it or the window is not there.
prop() { { xprop -id "$1" "$2" 2>/dev/null || true; } | sed -n 's/^[^=]*= //p; s/^[^#]*# //p'; }
# The managed windows, one a line.
clients() { { xprop -root _NET_CLIENT_LIST 2>/dev/null || true; } | sed -n 's/^[^#]*# //p' | tr -d ' ' | tr , '\n' | sort; }
active_window() { printf '0x%x' "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')"; }
is_active() { [ "$(active_window)" = "$(printf '0x%x' "$1")" ]; }
# The client area: "W H X Y" in screen pixels.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print w, h, x, y}'
}
# The outer frame as the manager reports it: its extents around the client.
outer_geometry() {
  local w h x y l r t b
  read -r w h x y <<<"$(client_geometry "$1")"
  read -r l r t b <<<"$(prop "$1" _NET_FRAME_EXTENTS | tr -d ,)"
  echo "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))"
}
geometry_is() { [ "$(outer_geometry "$1")" = "$2" ]; }
wait_for_window() {
  wait_for 20 bash -c "xdotool search --onlyvisible --name '^$1\$' >/dev/null" || return 1
  printf '0x%x' "$(xdotool search --onlyvisible --name "^$1\$" | head -1)"
}

step "start in a folder without the picture"
start_danse
window=$(wait_for_window Vue) || fail "no window Vue"
[ "$(prop "$window" _NET_WM_NAME)" = '"Vue"' ] || fail "_NET_WM_NAME is $(prop "$window" _NET_WM_NAME)"

step "geometry"
if managed; then
  # The frame comes once the manager manages the window, at times later still.
  wait_for 20 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "$desktop did not frame the window"
  wait_for 20 geometry_is "$window" 696x480+192+107 ||
    fail "outer $(outer_geometry "$window") (extents $(prop "$window" _NET_FRAME_EXTENTS)), not 696x480+192+107"
  echo "   outer 696x480+192+107, extents $(prop "$window" _NET_FRAME_EXTENTS)"
  wait_for 20 is_active "$window" || fail "Vue is not the active window"
else
  [ "$(client_geometry "$window")" = "680 441 200 138" ] || fail "client $(client_geometry "$window")"
fi
protocols=$(xprop -id "$window" WM_PROTOCOLS)
echo "   WM_PROTOCOLS: $protocols"
[[ $protocols != *_NET_WM_PING* ]] || fail "the window asks to be pinged"
read -r _ _ cx cy <<<"$(client_geometry "$window")"

step "the window: white background, the button at (16,8)"
# A compositor may show it a while after it is mapped.
drawn() { screen_pixel_is "$1" $((cx + 300)) $((cy + 200)) = FFFFFF && [ "$(pixel "$1" $((cx + 16)) $((cy + 8)))" = 000000 ]; }
wait_for 20 drawn start || fail "the window is not drawn: background $(pixel start $((cx + 300)) $((cy + 200)))"
[ "$(pixel start $((cx + 15)) $((cy + 8)))" = FFFFFF ] || fail "left of the button not white"
[ "$(pixel start $((cx + 112)) $((cy + 40)))" = 000000 ] || fail "button's bottom-right corner"
[ "$(pixel start $((cx + 113)) $((cy + 41)))" = FFFFFF ] || fail "past the button not white"
[ "$(pixel start $((cx + 23)) $((cy + 20)))" = D4D0C8 ] || fail "button face"

step "a click with no picture: the error box"
click $((cx + 60)) $((cy + 24))
box=$(wait_for_window danse) || fail "no box titled danse"
text=$("$here/atspi_probe.py" alert danse) || fail "no alert on the accessibility bus"
echo "   $text"
[ "$text" = "alert \"danse\" modal=True text=\"Impossible d'ouvrir le fichier mademoiselle.bmp.\"" ] || fail "box text"
[ "$(prop "$box" WM_TRANSIENT_FOR)" = "$window" ] || fail "box not transient for Vue"
[[ $(prop "$box" _NET_WM_WINDOW_TYPE) = _NET_WM_WINDOW_TYPE_DIALOG ]] || fail "box is not a dialog"
[[ $(prop "$box" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] || fail "box is not modal: $(prop "$box" _NET_WM_STATE)"
icon=$(xprop -id "$box" -notype 32c _NET_WM_ICON)
[[ ${icon:0:100} =~ ^_NET_WM_ICON\ =\ [1-9][0-9]*,\ [1-9] ]] || fail "box has no icon"
hints=$(xprop -id "$box" WM_NORMAL_HINTS)
read -r bw bh _ _ <<<"$(client_geometry "$box")"
grep -q "minimum size: $bw by $bh" <<<"$hints" && grep -q "maximum size: $bw by $bh" <<<"$hints" ||
  fail "box is not of a fixed size: $hints"
if managed; then
  wait_for 20 is_active "$box" || fail "the box is not the active window"
  actions=$(prop "$box" _NET_WM_ALLOWED_ACTIONS)
  echo "   allowed: $actions"
  # openbox and KWin let any dialog be minimised (with its owner), whatever
  # it asks: KWin 5.27 offers it on every normal or dialog window that takes
  # the focus, and of the Motif functions reads only close on a typed window
  # (tests/README.md, "Where the desktop decides"). The others take the box's word.
  refused="MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE"
  [[ $desktop == openbox || $desktop == kwin_* ]] || refused+=" MINIMIZE"
  for action in $refused; do
    [[ $actions != *_NET_WM_ACTION_$action,* && $actions != *_NET_WM_ACTION_$action ]] ||
      fail "$desktop offers $action on the box"
  done
  [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "the box cannot be closed"
  for log in "$out/mutter.log" "$out/gnome_x11.log" "$out/gnome-shell.log"; do
    [ ! -f "$log" ] || ! grep -q "timestamp of 0" "$log" || fail "activated with no timestamp: $(grep "timestamp of 0" "$log")"
  done
  if attaches; then
    step "the box attached to Vue: the shell dims it"
    wait_for 20 screen_pixel_is dimmed $((cx + 300)) $((cy + 300)) ! FFFFFF || fail "Vue is not dimmed under its box"
    echo "   Vue's background under the box: $(pixel dimmed $((cx + 300)) $((cy + 300)))"
  fi
  step "a click on Vue under the box leaves the box active"
  click $((cx + 300)) $((cy + 300))
  # The manager answers requests in turn: once it has put the box above, it has seen the click.
  "$wm_message" above "$box"
  wait_for 20 bash -c "xprop -id $box _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "$desktop did not answer"
  is_active "$box" || fail "the click made $(active_window) active, not the box"
else
  step "a click on Vue under the box leaves the box focused"
  click $((cx + 300)) $((cy + 300))
  [ "$(printf '0x%x' "$(xdotool getwindowfocus)")" = "$box" ] || fail "the box has not the focus"
fi
press Return
wait_for 20 bash -c '! xdotool search --onlyvisible --name "^danse$" >/dev/null' || fail "Return did not dismiss the box"
kill -0 "$danse_pid" || fail "program ended"

# Nothing is handled during a dance; once it is over, readers are answered again.
answers() { "$here/atspi_probe.py" --timeout 2 show danse >/dev/null 2>&1; }

step "the button pressed with the picture: a dance"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
if managed; then
  # The button has the focus in the active window again: Return presses it.
  wait_for 20 is_active "$window" || fail "Vue is not active again"
  press Return
else
  click $((cx + 60)) $((cy + 24))
fi
wait_for 20 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
[ "$(pixel opening $((cx + 99)) $((cy + 100)))" = FFFFFF ] || fail "left of (100,100) drawn on"
wait_for 120 screen_pixel_is stretched $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
wait_for 300 answers || fail "danse does not answer after its dance"
shot danced
for xy in "16 8" "112 40" "23 20"; do
  read -r x y <<<"$xy"
  [ "$(pixel danced $((cx + x)) $((cy + y)))" = "$(pixel start $((cx + x)) $((cy + y)))" ] || fail "button painted over at $x,$y"
done
# The trail: the frames cover most of the client area below the button. One
# pixel would not do: the picture has white spots of its own.
white=$(convert "$out/danced.png" -crop "640x380+$((cx + 20))+$((cy + 50))" -fill black +opaque white \
  -format '%[fx:mean]' info:)
awk -v w="$white" 'BEGIN { exit !(w < 0.5) }' || fail "the trail is gone ($white of the area is white)"

step "clicked, then closed during a dance: no 'not responding', ended after the dance"
clients > "$out/clients"
if managed; then press Return; else click $((cx + 60)) $((cy + 24)); fi
wait_for 20 screen_pixel_is closing $((cx + 100)) $((cy + 100)) = "$first" || fail "no second dance"
# A click on the frozen window: some managers ask a window that is clicked whether it is alive.
click $((cx + 300)) $((cy + 300))
if managed; then "$wm_message" close "$window"; else "$close_window" "$window"; fi
went_on=no
while kill -0 "$danse_pid" 2>/dev/null; do
  new=$(clients | comm -13 "$out/clients" -)
  [ -z "$new" ] || fail "a window came up during the dance: $(for id in $new; do prop "$id" WM_NAME; done)"
  for name in _NET_WM_VISIBLE_NAME _NET_WM_NAME WM_NAME; do
    title=$(prop "$window" $name)
    [ -z "$title" ] || [ "$title" = '"Vue"' ] || fail "$name became $title"
  done
  if [ $went_on = no ] && shot current 2>/dev/null &&
     [ "$(compare -metric AE "$out/closing.png" "$out/current.png" null: 2>&1 || true)" != 0 ]; then
    went_on=yes
  fi
  sleep 0.2
done
[ $went_on = yes ] || fail "the dance did not go on after the close"
ended_cleanly 300

for when in idle dancing; do
  step "destroyed by another client, $when: ends as if closed"
  start_danse
  window=$(wait_for_window Vue) || fail "no window Vue"
  read -r _ _ cx cy <<<"$(client_geometry "$window")"
  wait_for 20 drawn again || fail "the window is not drawn"
  if [ $when = dancing ]; then
    click $((cx + 60)) $((cy + 24))
    wait_for 20 screen_pixel_is destroyed $((cx + 100)) $((cy + 100)) = "$first" || fail "no dance"
  fi
  xdotool windowclose "$window"
  ended_cleanly 300
done

# As scripts and some input tools send keys. When the box has the focus,
# xdotool presses the key through the server (XTEST) and, the box gone, sends
# its release to a window that no longer exists: the key stays down, and the
# server repeats it to whatever window is under it.
mkdir -p "$out/empty"
for key in Return space Escape; do
  step "one synthetic $key sent to the box: it closes, and no new box opens"
  (cd "$out/empty" && exec "$danse") 2>"$out/danse.log" &
  danse_pid=$!
  window=$(wait_for_window Vue) || fail "no window Vue"
  read -r _ _ cx cy <<<"$(client_geometry "$window")"
  wait_for 20 drawn keys || fail "the window is not drawn"
  xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
  box=$(wait_for_window danse) || fail "no box titled danse"
  if managed; then wait_for 20 is_active "$box" || fail "the box is not the active window"; fi
  xdotool key --window "$box" "$key" 2>/dev/null || true
  wait_for 20 bash -c "! xdotool search --onlyvisible --name '^danse\$' >/dev/null" || fail "$key did not close the box"
  # Once the server has the key up, or has repeated it to Vue, every press it
  # sends for this one is on its way to danse, before the close below.
  held=$("$held_key" "$key" "$window") || fail "$key neither released nor repeated"
  xdotool keyup "$key"
  if managed; then "$wm_message" close "$window"; else "$close_window" "$window"; fi
  # A new box would hold the close back (it is modal): danse would stay.
  ended_or_box() { ! kill -0 "$danse_pid" 2>/dev/null || xdotool search --onlyvisible --name '^danse$' >/dev/null; }
  wait_for 60 ended_or_box || fail "the close did not end danse"
  ! kill -0 "$danse_pid" 2>/dev/null || fail "$key acted twice: a new box (the key $held)"
  ended_cleanly 60
  echo "   $key: the box closed, the key $held, no new box"
done
echo "PASS ($desktop)"
