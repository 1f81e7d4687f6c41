#!/usr/bin/env bash
# Builds danse and starts it on the bundled sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
# The program reads mademoiselle.bmp from the current folder.
cd samples
exec ../build/release/app/danse
