#!/usr/bin/env bash
# End to end natively on Wayland at scale 2: the row of the Wayland table of
# densities that mutter's headless compositor offers (1 and 2; its fractional
# scales need its experimental settings). The monitor is given scale 2 as the
# desktop's display settings do (DisplayConfig); danse, made for high
# density, draws its buffers at the output's scale (set_buffer_scale(2)) and
# the layout at twice its pixels. What the compositor shows is read through
# its screen cast (PipeWire): the client area and the button at 2x, a dance
# whose frames are the picture sampled at the screen's own pixels, only the
# picture's colours, and its trail; and the output back at scale 1 while it
# runs, the window following. Keys are typed through mutter's
# remote-desktop service. The bounds only keep a hung run from hanging the suite.
#   wayland_density_e2e.sh DANSE PICTURE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3")
rm -rf "$out" && mkdir -p "$out/work"
ppi=192
danse_pid= pipewire_pid= wireplumber_pid=
cleanup() {
  local pid
  for pid in "$danse_pid" "$wireplumber_pid" "$pipewire_pid"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  session_stop
}
trap cleanup EXIT
fail() {
  echo "FAIL (wayland at 2x): $*" >&2
  exit 1
}
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/session.sh"
source "$here/input.sh"
check() { /usr/bin/python3 "$here/density_check.py" "$@"; }
screen() { /usr/bin/python3 "$here/mutter_screen.py" "$@"; }
s() { echo $(((2 * $1 * ppi + 96 * ($1 >= 0 ? 1 : -1)) / 192)); }

# 2720 x 1764 pixels: 1360 x 882 at scale 2, room for the window and its frame.
session_start_wayland "$out" 2720x1764 || fail "no Wayland session"
step "WAYLAND_DISPLAY $WAYLAND_DISPLAY: mutter --headless --wayland, its screen cast through PipeWire"
# The session's media server, for the screen cast; its own files in the runtime folder.
pipewire >"$out/pipewire.log" 2>&1 &
pipewire_pid=$!
wait_for 20 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start: $(tail -3 "$out/pipewire.log")"
wireplumber >"$out/wireplumber.log" 2>&1 &
wireplumber_pid=$!
screen scale 2 || fail "the monitor did not take scale 2"

# Keys typed through the compositor's remote-desktop service, on the monitor's logical size.
input_start 1360x882 || fail "no keyboard"

step "the window, made for the output's scale"
cp "$picture" "$out/work/mademoiselle.bmp"
cd "$out/work"
# Under the sanitizers: Mesa's EGL, libdecor and SDL's Wayland driver keep
# allocations to the end; the X11 rows check our own code for leaks.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=1 \
  "$danse" 2>"$out/wayland.log" &
danse_pid=$!
log_has() { kill -0 "$danse_pid" 2>/dev/null && grep -q "$1" "$out/wayland.log"; }
wait_for 20 log_has 'xdg_toplevel@[0-9]*\.set_title("Vue")' || fail "no window titled Vue: $(grep -v '^\[' "$out/wayland.log" | head -3)"
wait_for 20 log_has 'wl_keyboard@[0-9]*\.enter(' || fail "the window has not the keyboard"
# The toplevel's own surface, and the commits of its frames.
surface=$(sed -n 's/.*xdg_wm_base@[0-9]*\.get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@\([0-9]*\)).*/\1/p' \
  "$out/wayland.log" | head -1)
[ -n "$surface" ] || fail "no xdg_surface in the log"
commits() { grep -c -- "-> wl_surface@$surface\\.commit()" "$out/wayland.log" || true; }
grep -q -- "-> wl_surface@$surface\\.set_buffer_scale(2)" "$out/wayland.log" || fail "its buffers are not at scale 2"
echo "   wl_surface@$surface, buffers at scale 2; $(grep -o 'xdg_toplevel@[0-9]*\.configure([0-9]*, [0-9]*' "$out/wayland.log" | tail -1)"

step "on screen: the client area $(($(s 696) - 2 * $(s 8)))x$(($(s 480) - $(s 31) - $(s 8))), the button at 2x"
found() { screen shot "$out/start.png" && check client "$out/start.png" "$ppi" >"$out/client.txt"; }
wait_for 60 found || fail "no button at 2x on the screen"
read -r cx cy <"$out/client.txt"
width=$(($(s 696) - 2 * $(s 8))) height=$(($(s 480) - $(s 31) - $(s 8)))
echo "   client at ($cx, $cy)"
[ "$(pixel start $((cx + width - 1)) $((cy + height - 1)))" = FFFFFF ] || fail "the client area is smaller"
[ "$(pixel start $((cx + width)) $((cy + height / 2)))" != FFFFFF ] ||
  [ "$(pixel start $((cx + width - 1)) $((cy + height)))" != FFFFFF ] || fail "the client area is larger"
right=$((cx + $(s 113))) line=$(s 1)
[ "$(pixel start $((right - line - 1)) $((cy + $(s 20))))" = 404040 ] &&
  [ "$(pixel start $((right - 2 * line - 1)) $((cy + $(s 20))))" = 808080 ] || fail "the bevel's lines are not $line wide"

step "Return: a dance at the screen's pixels"
before=$(commits)
press Return
breathing() { screen shot "$out/frame.png" && check breathe "$out/frame.png" "$picture" "$cx" "$cy" "$ppi" "$width" "$height"; }
wait_for 60 breathing || fail "no frame of the picture sampled at the screen's pixels"
# The opening placement and the 400 frames, each put on screen by one commit.
danced() { [ "$(commits)" -ge $((before + 401)) ]; }
wait_for 300 danced || fail "the dance did not end: $(($(commits) - before)) commits"
screen shot "$out/danced.png" || fail "no screenshot"
check colours "$out/danced.png" "$picture" "$cx" "$cy" "$ppi" "$width" "$height" || fail "colours not the picture's"
check trail "$out/danced.png" "$cx" "$cy" "$ppi" || fail "the trail is gone"

step "the output back at scale 1: the window follows, its button at the layout's own size"
screen scale 1 || fail "the monitor did not take scale 1"
back() { screen shot "$out/back.png" && check client "$out/back.png" 96 >"$out/client-back.txt"; }
wait_for 60 back || fail "no button at 1x on the screen once the output is at scale 1"
grep -q -- "-> wl_surface@$surface\.set_buffer_scale(1)" "$out/wayland.log" || fail "its buffers are not at scale 1"

step "alt+F4: ended"
press alt+F4
status=0
timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "program did not end"
wait "$danse_pid" || status=$?
danse_pid=
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS (wayland at 2x)"
