#!/usr/bin/env bash
# Builds danse and runs every test: each backend of platform/backends.txt with its preset,
# in that list's order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

# The Windows program's tests run under Wine in a prefix of their own.
UnderWine() (
  source scripts/xvfb.sh
  source scripts/wine-env.sh
  XvfbStart  # first: Wine's desktop binds to the display it meets first
  trap 'WineEnvStop; XvfbStop' EXIT
  WineEnvStart
  WineEnvNoWindowManager  # none runs on this display
  "$@"
)

# The desktop program and its tests (release); the Windows program, cross-built; the
# web build: the reader's and the canvas's tests under node, the page in Chromium,
# Firefox ESR and WebKitGTK.
# Read whole first: what the loop runs must not take its lines from standard input.
mapfile -t backends < <(grep -E '^[a-z]' platform/backends.txt)
for line in "${backends[@]}"; do
  read -r _name _folder _rooms _shared _headers preset runner _packages <<<"$line"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  case "$runner" in
    -) ctest --preset "$preset" -j "$(nproc)" ;;
    wine) UnderWine ctest --preset "$preset" -j "$(nproc)" ;;
    *) echo "platform/backends.txt: no runner $runner" >&2; exit 1 ;;
  esac
done
