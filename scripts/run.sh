#!/usr/bin/env bash
# Builds danse and starts it on the bundled sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
cd samples
if [ -x ../build/release/app/danse ]; then
  exec ../build/release/app/danse
fi
# Until the window exists, the dance's frames stand in for it.
exec ../build/release/tools/danse-frames --constant 0.5
