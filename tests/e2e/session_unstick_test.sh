#!/usr/bin/env bash
# The watch beside GNOME Shell (session.sh, session_gnome_unstick) against
# children of a stand-in parent: it ends a forked copy that can never wake
# (one thread, asleep on a futex, still the parent's program), and leaves
# alone a copy that sleeps and one that waits with a second thread that could
# wake it.
#   session_unstick_test.sh
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/screen.sh"
source "$here/session.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The stand-in: forks one child that does KIND, tells its pid, then how the child ended.
parent() {
  exec python3 -u - "$1" <<'EOF'
import os, sys, threading, time
kind = sys.argv[1]
pid = os.fork()
if pid == 0:
    lock = threading.Lock()
    lock.acquire()
    if kind == "deadlocked":
        lock.acquire()
    elif kind == "threaded":
        threading.Thread(target=lock.acquire).start()
        lock.acquire()
    elif kind == "sleeping":
        time.sleep(600)
    os._exit(0)
print(pid)
_, status = os.waitpid(pid, 0)
print(f"signal {os.WTERMSIG(status)}" if os.WIFSIGNALED(status) else f"status {os.WEXITSTATUS(status)}")
EOF
}

pids=()
cleanup() { local pid; for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# The child in its state: asleep, and what it sleeps on told.
settled() {
  [[ "$(cat "/proc/$1/wchan" 2>/dev/null)" != 0 && "$(cat "/proc/$1/stat" 2>/dev/null)" == *") S "* ]]
}

for row in "deadlocked stuck" "threaded running" "sleeping running"; do
  read -r kind expected <<<"$row"
  coproc STANDIN { parent "$kind"; }
  # Bash forgets a coprocess once it has ended: its pid and output kept.
  standin=$STANDIN_PID out=${STANDIN[0]}
  pids+=("$standin")
  read -r -t 60 -u "$out" child || fail "$kind: the stand-in told no child"
  pids+=("$child")
  program=$(readlink "/proc/$standin/exe")
  wait_for 60 settled "$child" || fail "$kind: the child never settled ($(cat "/proc/$child/wchan"))"
  if session_gnome_stuck_copy "$child" "$program"; then seen=stuck; else seen=running; fi
  [ "$seen" = "$expected" ] || fail "$kind: taken for $seen (wchan $(cat "/proc/$child/wchan"))"
  if [ "$expected" = stuck ]; then
    # The watch itself ends it, and the parent sees it killed.
    session_gnome_unstick "$standin" "$program" 2>/dev/null &
    watch=$!
    read -r -t 60 -u "$out" end || fail "$kind: the watch did not end the child"
    [ "$end" = "signal 9" ] || fail "$kind: the child ended with $end"
    wait "$watch" || fail "$kind: the watch outlived its parent"
  fi
  echo "ok: $kind child taken for $seen"
  kill -KILL "$child" "$standin" 2>/dev/null || true
  wait "$standin" 2>/dev/null || true
done
