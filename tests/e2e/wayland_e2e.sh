#!/usr/bin/env bash
# End to end natively on Wayland, as a person would: the real danse on one
# Wayland compositor of the table in session.sh — mutter headless (mutter),
# GNOME Shell headless (gnome), KWin in a window on Xvfb (kwin) — in a
# session of its own. No other client may read a window there: what the
# program says to the compositor and hears from it (WAYLAND_DEBUG,
# wayland_log.py) shows its title, keyboard, parent and frames, GNOME Shell
# tells its window list, and a screen reader (AT-SPI) reads the program;
# keys, clicks and screenshots go through the desktop (input.sh, screen.sh;
# mutter headless has no screenshots). Title, keyboard, a reader's view and
# keys, the box parented and modal, a dance and its trail, clicks and a close
# during a dance: the compositor's pings answered meanwhile, status 0 after
# it. Every step waits for what it needs to see; the bounds only keep a hung
# run from hanging the suite.
#   wayland_e2e.sh DANSE PICTURE OUT-DIR [mutter|gnome|kwin]
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3") desktop=${4:-mutter}
rm -rf "$out" && mkdir -p "$out/work"
danse_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
fail() {
  echo "FAIL (wayland, $desktop): $*" >&2
  [ ! -s "$out/wayland.log" ] || grep -v '^\[' "$out/wayland.log" | sed 's/^/   danse: /' | tail -5 >&2
  exit 1
}
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/input.sh"
source "$here/session.sh"
traffic() { "$here/wayland_log.py" "$out/wayland.log" "$@"; }
reader() { "$here/atspi_probe.py" "$@"; }

case $desktop in
  mutter)
    session_start_wayland "$out" 1280x1024 || fail "no Wayland session"
    input_start 1280x1024 || fail "no keyboard"
    ;;
  gnome) session_start_gnome_wayland "$out" 1280x1024 || fail "GNOME Shell did not start" ;;
  kwin)
    session_start_kwin_wayland "$out" 1280x1024 || fail "kwin_wayland did not start"
    unset DISPLAY  # the program's: natively on Wayland, nothing to fall back on
    ;;
  *) fail "no Wayland desktop $desktop" ;;
esac
step "WAYLAND_DISPLAY $WAYLAND_DISPLAY on $desktop, screen $SESSION_SCREEN"
shows() { [ "$desktop" != mutter ]; }  # whether the compositor gives screenshots

step "start in a folder without the picture"
cd "$out/work"
# Under the sanitizers: Mesa's EGL, libdecor and SDL's Wayland driver keep
# allocations to the end; the X11 rows check our own code for leaks.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=1 \
  "$danse" 2>"$out/wayland.log" &
danse_pid=$!
alive() { kill -0 "$danse_pid" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$out/wayland.log" | head -3)"; }
has_keyboard() { alive && [ "$(traffic keyboard)" = "$(traffic toplevel "$1" | cut -d' ' -f2)" ]; }
wait_for 20 traffic toplevel Vue >/dev/null || fail "no window titled Vue"
wait_for 20 has_keyboard Vue || fail "Vue has not the keyboard"
echo "   Vue: $(traffic toplevel Vue), has the keyboard"
if [ "$desktop" = gnome ]; then
  windows() { "$here/gnome_shell.py" windows; }
  wait_for_state 20 bash -c "'$here/gnome_shell.py' windows | grep '^Vue|.*|focus|wayland\$'" ||
    fail "GNOME Shell has no Vue of ours with the focus:$(said)"
  echo "   GNOME Shell: $STATE"
fi

if shows; then
  step "the window: white background, the button at (16,8)"
  # Wayland tells no client where a window is: the screen shows it.
  located() { shot start && "$here/find_form.py" "$out/start.png" >"$out/form" 2>/dev/null; }
  wait_for 20 located || fail "the window is not on the screen"
  read -r cx cy <"$out/form"
  echo "   client area at ($cx,$cy)"
  [ "$(pixel start $((cx + 300)) $((cy + 200)))" = FFFFFF ] || fail "background not white"
  [ "$(pixel start $((cx + 23)) $((cy + 20)))" = D4D0C8 ] || fail "button face"
fi

step "a screen reader's view"
frame_read() {
  local tree
  tree=$(reader show danse 2>"$out/reader.err") || { cat "$out/reader.err"; return 1; }
  echo "$tree"
  grep -q '^  frame "Vue" 680x441+.*showing' <<<"$tree" && grep -q '^    push button "Danses" 97x33+.*actions=click' <<<"$tree"
}
wait_for_state 60 frame_read || fail "no frame Vue with its button Danses on the accessibility bus:$(said)"
sed 's/^/   /' <<<"$STATE"

step "a reader hears the keys, with their keysyms and keycodes"
reader --timeout 60 keys 3 >"$out/keys" 2>"$out/keys.err" &
keys_pid=$!
listening() { kill -0 "$keys_pid" 2>/dev/null && grep -qs '^listening$' "$out/keys"; }
wait_for 60 listening || fail "no reader listening: $(cat "$out/keys.err")"
# Keys that do nothing in danse: "a", and shift+1, "!" on the layout's US keyboard.
press a shift+1
status=0
wait "$keys_pid" || status=$?
sed '1d; s/^/   /' "$out/keys"
[ $status = 0 ] || fail "the reader did not hear three keys: $(cat "$out/keys.err")"
# XKB's keycodes (evdev's plus 8), as X's and readers' are.
heard() { grep -qx "$1" "$out/keys" || fail "the reader did not hear $2: $1"; }
heard 'keysym=0x61 keycode=38 text=a modifiers=0' "a"
heard 'keysym=0xffe1 keycode=50 text=Shift_L modifiers=1' "Shift"
heard 'keysym=0x21 keycode=10 text=! modifiers=1' "shift+1 as !"

step "Return with no picture: the error box, parented and modal"
press Return
wait_for_state 20 reader alert danse || fail "no alert on the accessibility bus:$(said)"
echo "   $STATE"
[ "$STATE" = "alert \"danse\" modal=True text=\"Impossible d'ouvrir le fichier mademoiselle.bmp.\"" ] || fail "box text"
traffic parent danse Vue || fail "the box's toplevel has no parent"
wait_for 20 has_keyboard danse || fail "the box has not the keyboard"
if [ "$desktop" != kwin ]; then
  # GNOME's protocol: mutter and GNOME Shell make it a modal dialog.
  traffic modal danse || fail "the box is not marked modal for the compositor"
fi
if [ "$desktop" = gnome ]; then
  # The shell lists an attached dialog with its parent's, or not at all: Vue has lost the focus.
  wait_for_state 20 bash -c "'$here/gnome_shell.py' windows | grep '^Vue|.*|-|wayland\$'" ||
    fail "GNOME Shell still has the focus on Vue:$(said)"
  step "the box attached to Vue: the shell dims it"
  wait_for 20 screen_pixel_is dimmed $((cx + 300)) $((cy + 300)) ! FFFFFF || fail "Vue is not dimmed under its box"
  echo "   Vue's background under the box: $(pixel dimmed $((cx + 300)) $((cy + 300)))"
fi
if shows; then
  step "a click on Vue under the box"
  vue=$(traffic toplevel Vue | cut -d' ' -f2)
  click $((cx + 300)) $((cy + 300))
  # The compositor takes input in turn: once the pointer has left Vue after
  # the click, the click is dealt with (and the focus where it goes).
  move 1279 1023
  left() { alive && [ "$(traffic pointer)" != "$vue" ]; }
  wait_for 20 left || fail "the pointer did not leave Vue"
  if [ "$desktop" = gnome ]; then
    has_keyboard danse || fail "the click gave the keyboard to $(traffic keyboard), not to the box"
    # The list read whole first: grep -q would leave the lister writing to a closed pipe.
    listed=$(windows)
    grep -q '^Vue|.*|-|wayland$' <<<"$listed" || fail "the click gave Vue the focus: $listed"
    echo "   the box keeps the keyboard"
  else
    # xdg-shell has no modal dialogs, and KWin 5.27 knows no other protocol for them.
    echo "   the keyboard is on $(traffic keyboard) (KWin has no modal dialogs for Wayland clients)"
    press alt+Tab
    wait_for 20 has_keyboard danse || fail "the box did not get the keyboard back"
  fi
fi
press Return
gone() { alive && ! traffic toplevel danse >/dev/null; }
wait_for 20 gone || fail "Return did not dismiss the box"
reader gone danse alert danse || fail "the alert stayed for readers"
wait_for 20 has_keyboard Vue || fail "Vue has not the keyboard again"

step "Return with the picture: a dance"
cp "$picture" "$out/work/mademoiselle.bmp"
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
before=$(traffic commits Vue)
press Return
dancing() { alive && [ "$(traffic commits Vue)" -gt $((before + 100)) ]; }
wait_for 120 dancing || fail "no dance: $(($(traffic commits Vue) - before)) commits after Return"
if shows; then
  wait_for 120 screen_pixel_is stretched $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600"
  # Nothing is handled during a dance; once it is over, readers are answered again.
  wait_for 300 bash -c "'$here/atspi_probe.py' --timeout 2 show danse >/dev/null 2>&1" || fail "danse does not answer after its dance"
  shot danced
  white=$(convert "$out/danced.png" -crop "640x380+$((cx + 20))+$((cy + 50))" -fill black +opaque white \
    -format '%[fx:mean]' info:)
  awk -v w="$white" 'BEGIN { exit !(w < 0.5) }' || fail "the trail is gone ($white of the area is white)"
  echo "   $white of the trail's area left white"
else
  wait_for 300 bash -c "'$here/atspi_probe.py' --timeout 2 show danse >/dev/null 2>&1" || fail "danse does not answer after its dance"
fi

step "clicked, then closed during a dance: the pings answered, ended after the dance"
before=$(traffic commits Vue)
press Return
wait_for 120 dancing || fail "no second dance"
if shows; then click $((cx + 300)) $((cy + 300)); fi
press alt+F4
at_close=$(traffic commits Vue)
status=0
timeout 300 tail --pid="$danse_pid" -f /dev/null || fail "program did not end"
wait "$danse_pid" || status=$?
danse_pid=
[ "$status" = 0 ] || fail "exit status $status (143: killed by the compositor)"
grep -q 'xdg_toplevel@[0-9]*\.close()' "$out/wayland.log" || fail "it did not end on the close"
echo "   $before commits before Return, $at_close at the close, $(traffic commits Vue) in all"
[ "$(traffic commits Vue)" -gt "$at_close" ] || fail "the dance did not go on after the close"
# Each ping answered by the next frame at the latest, not after the dance;
# GNOME Shell and KWin ask while it goes on (at the click, at the close).
# Headless mutter sends no pings at all: on it this check cannot fail, and a
# program that never answers during a dance passes; the gnome and kwin rows
# are the ones that catch it. (The log shows a pong when it is queued, not
# when it is sent: wayland_alive_test checks that it leaves at once.)
traffic pings Vue >"$out/pings"
echo "   pings (serial, at frame, frames before the pong): $(tr '\n' ';' <"$out/pings")"
awk '$3 == "never" || $3 > 1 { exit 1 }' "$out/pings" || fail "a ping was answered late: $(tr '\n' ';' <"$out/pings")"
if [ "$desktop" != mutter ]; then
  awk -v from="$before" -v to="$(traffic commits Vue)" '$2 > from && $2 < to - 1 { found = 1 } END { exit !found }' \
    "$out/pings" || fail "$desktop did not ping the program during its dance"
fi
echo "PASS (wayland, $desktop)"
