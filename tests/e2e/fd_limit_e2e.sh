#!/usr/bin/env bash
# danse under every descriptor limit from ulimit -n 5 to 20, in a session with
# an accessibility bus: it either runs (and dances its picture), read by
# screen readers or saying in one line that it is not, or ends with status 1
# and one line naming too many open files; never a signal. At the smallest
# limit that lets readers in, their bus ends and another comes: read again.
#   fd_limit_e2e.sh DANSE PICTURE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") picture=$(realpath "$2") out=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
rm -rf "$out" && mkdir -p "$out/work"
cp "$picture" "$out/work/mademoiselle.bmp"
danse_pid=
cleanup() {
  [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$here/screen.sh"
source "$here/session.sh"
session_start "$out" 1024x768x24
first=$(convert "$picture" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)

# danse with no descriptor but the standard three, as a desktop starts it, under the limit.
start_limited() {
  local limit=$1 fd
  (
    for fd in $(ls /proc/$BASHPID/fd); do [ "$fd" -le 2 ] || eval "exec $fd>&-"; done
    ulimit -n "$limit"
    cd "$out/work"
    exec "$danse"
  ) 2>"$out/stderr" &
  danse_pid=$!
}
shown_or_ended() { xdotool search --onlyvisible --name '^Vue$' >/dev/null 2>&1 || ! kill -0 "$danse_pid" 2>/dev/null; }
lines() { wc -l <"$out/stderr"; }

outcomes=()
for limit in $(seq 5 20); do
  start_limited "$limit"
  wait_for 60 shown_or_ended || fail "ulimit -n $limit: neither a window nor an end"
  if ! kill -0 "$danse_pid" 2>/dev/null; then
    status=0
    wait "$danse_pid" || status=$?
    danse_pid=
    [ "$status" = 1 ] || fail "ulimit -n $limit: ended with status $status: $(cat "$out/stderr")"
    [ "$(lines)" = 1 ] && grep -q '^cannot start: too many open files' "$out/stderr" ||
      fail "ulimit -n $limit: not one line naming too many open files: $(cat "$out/stderr")"
    outcome=refused
  else
    if [ -s "$out/stderr" ]; then
      [ "$(lines)" = 1 ] && grep -q '^no accessibility bridge, .*too many open files' "$out/stderr" ||
        fail "ulimit -n $limit: runs, and printed $(cat "$out/stderr")"
      outcome="runs without readers"
    else
      "$here/atspi_probe.py" --timeout 20 show danse >"$out/seen" 2>&1 || fail "ulimit -n $limit: silent, yet not on the accessibility bus"
      grep -q 'push button "Danses"' "$out/seen" || fail "ulimit -n $limit: readers see no button: $(cat "$out/seen")"
      outcome="runs, read by readers"
      if [ -z "${restarted:-}" ]; then
        # At the smallest limit that lets readers in: their bus ends, another comes.
        session_a11y_bus_end || fail "ulimit -n $limit: the accessibility bus did not end"
        session_a11y_bus_again || fail "ulimit -n $limit: no new accessibility bus"
        "$here/atspi_probe.py" --timeout 20 show danse >"$out/seen" 2>&1 &&
          grep -q 'push button "Danses"' "$out/seen" || fail "ulimit -n $limit: not read on the new bus: $(cat "$out/seen")"
        [ ! -s "$out/stderr" ] || fail "ulimit -n $limit: on the new bus, it printed $(cat "$out/stderr")"
        outcome+=", again on a new bus"
        restarted=yes
      fi
    fi
    # The picture can still be opened: a dance, not the box saying it cannot be.
    window=$(xdotool search --onlyvisible --name '^Vue$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 60)) $((Y + 24)) click 1
    danced_or_box() {
      screen_pixel_is dance $((X + 100)) $((Y + 100)) = "$first" || xdotool search --onlyvisible --name '^danse$' >/dev/null
    }
    wait_for 60 danced_or_box || fail "ulimit -n $limit: neither a dance nor a box"
    ! xdotool search --onlyvisible --name '^danse$' >/dev/null || fail "ulimit -n $limit: a box instead of the dance"
    kill "$danse_pid"
    wait "$danse_pid" 2>/dev/null || true
    danse_pid=
    wait_for 60 bash -c '! xdotool search --name "^Vue$" >/dev/null' || fail "ulimit -n $limit: the window stayed"
  fi
  echo "   ulimit -n $limit: $outcome $(head -c 120 "$out/stderr")"
  outcomes[$limit]=$outcome
done
[ "${outcomes[5]}" = refused ] || fail "ulimit -n 5 is too few to run, yet: ${outcomes[5]}"
[[ ${outcomes[20]} == "runs, read by readers"* ]] || fail "ulimit -n 20 should leave room for readers: ${outcomes[20]}"
[ -n "${restarted:-}" ] || fail "no limit let readers in"
echo PASS
