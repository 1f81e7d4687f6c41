#!/usr/bin/env bash
# Builds danse and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"

# The Windows program, cross-built, its tests run under Wine in a prefix of their own.
cmake --preset mingw >/dev/null
cmake --build --preset mingw
(
  source scripts/xvfb.sh
  source scripts/wine-env.sh
  XvfbStart  # first: Wine's desktop binds to the display it meets first
  trap 'WineEnvStop; XvfbStop' EXIT
  WineEnvStart
  WineEnvNoWindowManager  # none runs on this display
  ctest --preset mingw -j "$(nproc)"
)

# The web build: the reader's and the canvas's tests under node, the page in Chromium, Firefox ESR
# and WebKitGTK.
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web -j "$(nproc)"
