#!/usr/bin/env bash
# End to end natively on Wayland, as a person would: the real danse on mutter's
# headless compositor in a session of its own. No other client can read our
# window there: what the program says to the compositor (WAYLAND_DEBUG) shows
# its title and its frames, and mutter's remote-desktop service types the keys.
# A dance, and a close during it. Every step waits for what it needs to see;
# the bounds only keep a hung run from hanging the suite.
#   wayland_e2e.sh DANSE PICTURE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3")
rm -rf "$out" && mkdir -p "$out/work"
danse_pid=
keys_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  [ -z "$keys_pid" ] || kill "$keys_pid" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
fail() {
  echo "FAIL (wayland): $*" >&2
  exit 1
}
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/session.sh"

session_start_wayland "$out" 1280x1024 || fail "no Wayland session"
step "WAYLAND_DISPLAY $WAYLAND_DISPLAY: mutter --headless --wayland"
# The headless compositor has a keyboard once a remote-desktop session runs.
coproc keyboard { exec "$here/wayland_keys.py" 2>"$out/keys.log"; }
keys_pid=$keyboard_PID
read -r -t 60 -u "${keyboard[0]}" reply && [ "$reply" = ready ] || fail "no remote-desktop session: $(cat "$out/keys.log")"
key() {
  echo "$*" >&"${keyboard[1]}"
  read -r -t 60 -u "${keyboard[0]}" reply && [ "$reply" = ok ] || fail "keys $* not typed: $(cat "$out/keys.log")"
}
cp "$picture" "$out/work/mademoiselle.bmp"
cd "$out/work"
# Under the sanitizers: Mesa's EGL, libdecor and SDL's Wayland driver keep
# allocations to the end; the X11 rows check our own code for leaks.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=1 \
  "$danse" 2>"$out/wayland.log" &
danse_pid=$!
log_has() { kill -0 "$danse_pid" 2>/dev/null && grep -q "$1" "$out/wayland.log"; }
commits() { grep -c -- '-> wl_surface@[0-9]*\.commit()' "$out/wayland.log" || true; }
wait_for 20 log_has 'xdg_toplevel@[0-9]*\.set_title("Vue")' || fail "no window titled Vue: $(grep -v '^\[' "$out/wayland.log" | head -3)"
wait_for 20 log_has 'wl_keyboard@[0-9]*\.enter(' || fail "the window has not the keyboard"
echo "   titled Vue, has the keyboard; $(grep -o 'xdg_toplevel@[0-9]*\.configure([0-9]*, [0-9]*' "$out/wayland.log" | tail -1)"

step "Return: a dance"
before=$(commits)
key 0xff0d
dancing() { [ "$(commits)" -gt $((before + 100)) ]; }
wait_for 120 dancing || fail "no dance: $(($(commits) - before)) commits after Return"

step "alt+F4 during the dance: ended after it"
key 0xffe9 0xffc1
at_close=$(commits)
status=0
timeout 300 tail --pid="$danse_pid" -f /dev/null || fail "program did not end"
wait "$danse_pid" || status=$?
danse_pid=
[ "$status" = 0 ] || fail "exit status $status: $(grep -v '^\[' "$out/wayland.log" | head -3)"
grep -q 'xdg_toplevel@[0-9]*\.close()' "$out/wayland.log" || fail "it did not end on the close"
echo "   $before commits before Return, $at_close at the close, $(commits) in all"
[ "$(commits)" -gt "$at_close" ] || fail "the dance did not go on after the close"
echo "PASS (wayland)"
