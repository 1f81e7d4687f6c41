#!/usr/bin/env bash
# Builds the BMP reader's libFuzzer targets and runs each for its share of the
# time: the reader on bytes in memory (half), through the real file reader with
# faulty reads (a quarter) and at the program's own pixel limit (a quarter).
# Seeded from the BMP Suite at ../shared/bmpsuite when it is there (see the
# README), the project's own seeds in fuzz/ and the kept regression files;
# fails on any finding.
#   scripts/fuzz.sh [seconds]   (default 60; DANSE_SHARED_DIR=DIR looks for DIR/bmpsuite)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=build/fuzz/run
rm -rf "$work"
mkdir -p "$work/seeds" "$work/memory" "$work/reader" "$work/limit" "$work/scratch" "$work/artifacts"
suite="${DANSE_SHARED_DIR:-../shared}/bmpsuite"
if [ -d "$suite/g" ]; then
  cp "$suite"/*/*.bmp "$work/seeds/"
else
  echo "fuzzing: no BMP Suite at $suite; seeding from fuzz/ and tests/bmp_regressions only"
fi
cp fuzz/corpus/*.bmp "$work/seeds/"
find tests/bmp_regressions -type f ! -name '*.md' -exec cp {} "$work/seeds/" \;
cp "$work"/seeds/* "$work/memory/"
python3 fuzz/make_corpus.py --planned "$work/seeds" "$work/reader"
cp fuzz/corpus-limit/*.bmp fuzz/corpus/*.bmp "$work/limit/"

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
half=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
quarter=$(( (seconds - half) / 2 > 0 ? (seconds - half) / 2 : 1 ))
status=0
# target, seconds, corpus
run() {
  DANSE_FUZZ_SCRATCH="$work/scratch" build/fuzz/fuzz/"$1" -max_total_time="$2" -fork="$jobs" -timeout=10 \
    -artifact_prefix="$work/artifacts/$1-" "$work/$3" >"$work/$1.log" 2>&1 || status=$?
  echo "$1 ($2 s):"
  grep -E '^#[0-9]+: cov|ERROR|^SUMMARY|^INFO: exiting' "$work/$1.log" | tail -n 4 || true
}
run bmp_fuzzer "$half" memory
run file_reader_fuzzer "$quarter" reader
run pixel_limit_fuzzer "$quarter" limit
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "fuzzing found a failure (exit $status); inputs in $work/artifacts — copy them into tests/bmp_regressions/" >&2
  exit 1
fi
echo "fuzzing: no findings in ${seconds} s"
