#!/usr/bin/env bash
# Builds danse and runs every test: the desktop build, the Windows build under Wine and the web
# build, each a stage with its own CTest run. With cores enough, the web stage (the longest: the
# page in three engines) runs beside the other two, its output kept in build/web-stage.log and
# shown whole once it ends; on fewer cores the stages run one after another, as they would only
# slow each other. Any stage failing fails the whole.
#   scripts/test.sh            DANSE_TEST_STAGES=serial|side-by-side to choose
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

release_stage() {
  cmake --preset release >/dev/null
  cmake --build --preset release
  ctest --preset release -j "$(scripts/test-jobs.sh)"
}

# The Windows program, cross-built, its tests run under Wine in a prefix of their own.
mingw_stage() {
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw
  (
    source scripts/xvfb.sh
    source scripts/wine-env.sh
    XvfbStart  # first: Wine's desktop binds to the display it meets first
    trap 'WineEnvStop; XvfbStop' EXIT
    WineEnvStart
    WineEnvNoWindowManager  # none runs on this display
    ctest --preset mingw -j "$(scripts/test-jobs.sh)"
  )
}

# The web build: the reader's and the canvas's tests under node, the page in Chromium, Firefox ESR
# and WebKitGTK.
web_stage() {
  cmake --preset web >/dev/null
  cmake --build --preset web
  ctest --preset web -j "$(scripts/test-jobs.sh)"
}

# One stage in a process of its own, where a failing step ends it (a function called in a test,
# as in "stage || ...", would carry on past its failures).
if [ "${1:-}" = --stage ]; then
  "${2}_stage"
  exit
fi
stage() { bash "$self" --stage "$1"; }

scripts/install-deps.sh test

stages=${DANSE_TEST_STAGES:-}
if [ -z "$stages" ]; then
  stages=serial
  [ "$(nproc)" -lt 8 ] || stages=side-by-side
fi
case $stages in
  serial)
    stage release
    stage mingw
    stage web
    ;;
  side-by-side)
    mkdir -p build
    log=build/web-stage.log
    echo "== the web stage runs beside the others; its output, in $log, follows theirs =="
    # In a process group of its own, so that an interrupted run ends it whole.
    setsid bash "$self" --stage web >"$log" 2>&1 </dev/null &
    web=$!
    trap 'kill -TERM -- -"$web" 2>/dev/null || true' EXIT
    failed=()
    stage release || failed+=(release)
    stage mingw || failed+=(mingw)
    wait "$web" || failed+=(web)
    trap - EXIT
    echo "== the web stage =="
    cat "$log"
    if [ ${#failed[@]} -gt 0 ]; then
      echo "== failed: ${failed[*]} =="
      exit 1
    fi
    ;;
  *) echo "DANSE_TEST_STAGES: serial or side-by-side, not $stages" >&2; exit 2 ;;
esac
