#!/usr/bin/env bash
# A display that takes the connection and never answers: danse gives up after
# its stated bound, with one line "cannot start: ..." and status 1, instead of
# waiting for ever. One row a way of being silent:
#   x11 listens        a listening socket for :N (from 177 on) that never accepts
#   wayland listens    a Wayland socket that never accepts
#   wayland accepts    one that accepts and never reads
#   wayland reads      one that reads what it is sent and never answers
# The Wayland rows with SDL asked for Wayland, and with no driver asked and
# no X display, where SDL tries Wayland by itself.
#   silent_display_e2e.sh DANSE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2")
fail() { echo "FAIL ($row): $*" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out" && cd "$out"
listener=
stop_listener() {
  [ -z "$listener" ] || { kill "$listener" 2>/dev/null || true; wait "$listener" 2>/dev/null || true; }
  listener=
}
# The runtime folder short and private, wherever the checkout is: a socket's
# path has room for 107 bytes.
runtime=$(mktemp -d /tmp/danse-silent.XXXXXX)
trap 'stop_listener; rm -rf "$runtime"' EXIT

# Listens as asked on the first socket it can bind: the abstract socket Xlib
# tries first for :N on Linux (no file to leave behind), or a Wayland socket
# in the row's runtime folder. Prints the display's name once it listens.
listen() {
  local kind=$1 way=$2
  exec {ready}<> <(:)
  python3 -c '
import socket, sys, time
kind, way, folder = sys.argv[1:]
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
if kind == "x11":
    for number in range(177, 200):
        try:
            s.bind("\0/tmp/.X11-unix/X%d" % number)
            break
        except OSError:
            continue
    else:
        sys.exit(1)
    name = ":%d" % number
else:
    name = "wayland-silent"
    s.bind(folder + "/" + name)
s.listen(8)
print(name, flush=True)
held = []
while True:
    if way == "listens":
        time.sleep(300)
        continue
    connection, _ = s.accept()
    held.append(connection)
    while way == "reads" and connection.recv(4096):
        pass
' "$kind" "$way" "$runtime" >&"$ready" &
  listener=$!
  read -r -t 10 -u "$ready" name || fail "the silent socket did not listen"
}

rows=(
  "x11 listens x11"
  "wayland listens wayland"
  "wayland accepts wayland"
  "wayland reads wayland"
  "wayland reads -"
)
for entry in "${rows[@]}"; do
  read -r kind way driver <<<"$entry"
  row="$kind $way, SDL_VIDEODRIVER=${driver/-/unset}"
  log=$out/$kind-$way-$driver.stderr
  rm -f "$runtime"/*
  listen "$kind" "$way"
  env=(-u WAYLAND_DISPLAY -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime")
  [ "$driver" = - ] || env+=(SDL_VIDEODRIVER="$driver")
  if [ "$kind" = x11 ]; then env+=(DISPLAY="$name"); else env+=(WAYLAND_DISPLAY="$name"); fi
  status=0
  # 20 s: a hang guard only; the program's own bound is a few seconds.
  env "${env[@]}" timeout 20 "$danse" >/dev/null 2>"$log" || status=$?
  stop_listener
  sed 's/^/   /' "$log"
  [ "$status" != 124 ] || fail "still waiting on the silent display after 20 s"
  [ "$status" = 1 ] || fail "exit status $status"
  [ "$(wc -l <"$log")" = 1 ] || fail "not one line on standard error"
  grep -q "^cannot start: .*$name.* did not answer within [0-9]* s" "$log" ||
    fail "the line does not say what happened"
  echo "ok: $row"
done
echo PASS
