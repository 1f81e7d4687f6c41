#!/usr/bin/env bash
# Builds danse and runs every test: each backend of platform/backends.txt a stage, its preset
# built and its tests run by CTest (the Windows program's under Wine). With cores enough, the
# stages run side by side: the first in the list here, each other one's output kept in
# build/<backend>-stage.log and shown whole, in the list's order, once it ends; on fewer cores
# they run one after another, in the list's order, as they would only slow each other. Any stage
# failing fails the whole.
#   scripts/test.sh            DANSE_TEST_STAGES=serial|side-by-side to choose
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

# The Windows program's tests run under Wine in a prefix of their own, on the display of a
# session of their own (tests/desktop/session.py run).
UnderWine() {
  # The display first: Wine's desktop binds to the display it meets first.
  /usr/bin/python3 tests/desktop/session.py run -- bash -c '
    source scripts/wine-env.sh
    trap WineEnvStop EXIT
    WineEnvStart
    WineEnvNoWindowManager  # none runs on this display
    "$@"' under-wine "$@"
}

# One backend's stage, named by the list's first column.
backend_stage() {
  local line
  line=$(awk -v name="$1" '$1 == name' platform/backends.txt)
  [ -n "$line" ] || { echo "platform/backends.txt: no backend $1" >&2; exit 1; }
  read -r _name _folder _rooms _shared _headers preset runner _packages <<<"$line"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  case "$runner" in
    -) ctest --preset "$preset" -j "$(scripts/test-jobs.sh)" ;;
    wine) UnderWine ctest --preset "$preset" -j "$(scripts/test-jobs.sh)" ;;
    *) echo "platform/backends.txt: no runner $runner" >&2; exit 1 ;;
  esac
}

# One stage in a process of its own, where a failing step ends it (a function called in a test,
# as in "stage || ...", would carry on past its failures).
if [ "${1:-}" = --stage ]; then
  backend_stage "$2"
  exit
fi
stage() { bash "$self" --stage "$1"; }

scripts/install-deps.sh test

mapfile -t backends < <(awk '/^[a-z]/ { print $1 }' platform/backends.txt)
stages=${DANSE_TEST_STAGES:-}
if [ -z "$stages" ]; then
  stages=serial
  [ "$(nproc)" -lt 8 ] || stages=side-by-side
fi
case $stages in
  serial)
    for backend in "${backends[@]}"; do stage "$backend"; done
    ;;
  side-by-side)
    mkdir -p build
    first=${backends[0]}
    others=("${backends[@]:1}")
    echo "== the ${others[*]} stage(s) run beside the $first stage; their output, in build/<backend>-stage.log, follows =="
    # Each in a process group of its own, so that an interrupted run ends them whole.
    pids=()
    for backend in "${others[@]}"; do
      setsid bash "$self" --stage "$backend" >"build/$backend-stage.log" 2>&1 </dev/null &
      pids+=($!)
    done
    trap 'for pid in "${pids[@]}"; do kill -TERM -- -"$pid" 2>/dev/null || true; done' EXIT
    failed=()
    stage "$first" || failed+=("$first")
    for i in "${!others[@]}"; do
      wait "${pids[$i]}" || failed+=("${others[$i]}")
    done
    trap - EXIT
    for backend in "${others[@]}"; do
      echo "== the $backend stage =="
      cat "build/$backend-stage.log"
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "== failed: ${failed[*]} =="
      exit 1
    fi
    ;;
  *) echo "DANSE_TEST_STAGES: serial or side-by-side, not $stages" >&2; exit 2 ;;
esac
