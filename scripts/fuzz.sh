#!/usr/bin/env bash
# Builds the BMP reader's libFuzzer target and runs it, seeded from the BMP
# Suite at ../shared/bmpsuite when it is there (see the README), the project's
# own seeds in fuzz/corpus and the kept regression files; fails on any finding.
#   scripts/fuzz.sh [seconds]   (default 60; DANSE_SHARED_DIR=DIR looks for DIR/bmpsuite)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=build/fuzz/run
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
suite="${DANSE_SHARED_DIR:-../shared}/bmpsuite"
if [ -d "$suite/g" ]; then
  cp "$suite"/*/*.bmp "$work/corpus/"
else
  echo "fuzzing: no BMP Suite at $suite; seeding from fuzz/corpus and tests/bmp_regressions only"
fi
cp fuzz/corpus/*.bmp "$work/corpus/"
find tests/bmp_regressions -type f ! -name '*.md' -exec cp {} "$work/corpus/" \;

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
status=0
build/fuzz/fuzz/bmp_fuzzer -max_total_time="$seconds" -fork="$jobs" -timeout=10 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?
tail -n 5 "$work/log"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "fuzzing found a failure (exit $status); inputs in $work/artifacts — copy them into tests/bmp_regressions/" >&2
  exit 1
fi
echo "fuzzing: no findings in ${seconds} s"
