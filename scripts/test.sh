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
  source scripts/wine-env.sh
  WineEnvStart
  ctest --preset mingw -j "$(nproc)"
)
