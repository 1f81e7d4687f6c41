#!/usr/bin/env bash
# Builds danse and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
