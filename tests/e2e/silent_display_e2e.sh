#!/usr/bin/env bash
# A display that takes the connection and never answers (a listening socket
# for :177 that says nothing): danse gives up after its stated bound, with
# one line "cannot start: ..." and status 1, instead of waiting for ever.
#   silent_display_e2e.sh DANSE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out" && cd "$out"
listener=
trap '[ -z "$listener" ] || kill "$listener" 2>/dev/null || true' EXIT

# The socket Xlib tries first for :N on Linux, in the abstract namespace (no
# file to leave behind); the first free N from 177 on. It listens, never accepts.
exec {ready}<> <(:)
python3 -c '
import socket, sys, time
for number in range(177, 200):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.bind("\0/tmp/.X11-unix/X%d" % number)
    except OSError:
        continue
    s.listen(8)
    print(number, flush=True)
    time.sleep(300)
sys.exit(1)
' >&"$ready" &
listener=$!
read -r -t 10 -u "$ready" number || fail "no free display number for the silent socket"
status=0
# 20 s: a hang guard only; the program's own bound is a few seconds.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:$number timeout 20 "$danse" >/dev/null 2>stderr || status=$?
cat stderr
[ "$status" != 124 ] || fail "still waiting on the silent display after 20 s"
[ "$status" = 1 ] || fail "exit status $status"
[ "$(wc -l <stderr)" = 1 ] || fail "not one line on standard error"
grep -q "^cannot start: .*:$number.* did not answer within [0-9]* s" stderr || fail "the line does not say what happened"
echo PASS
