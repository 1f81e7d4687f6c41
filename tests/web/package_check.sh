#!/usr/bin/env bash
# The web zip of this build, tried as a user would: its files at the top level, then the
# unpacked site served and checked like the built one, in one browser engine. Each engine's
# check makes and unpacks its own zip in its own WORK-DIR, so the three run side by side.
#   package_check.sh SOURCE-DIR BUILD-DIR WORK-DIR ENGINE
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 SOURCE-DIR BUILD-DIR WORK-DIR ENGINE" >&2; exit 2; }
source_dir=$1 build=$2 work=$3 engine=$4
rm -rf "$work"
mkdir -p "$work"
zip=$("$source_dir/packaging/web/build.sh" "$work/dist" "$build" | tail -1)
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="LISEZMOI.txt danse-sans.woff2 danse.js danse.wasm favicon.png index.html mademoiselle.bmp "
if [ "$listed" != "$expected" ]; then
  echo "the zip holds: $listed"
  echo "expected:      $expected"
  exit 1
fi
echo "ok   the zip's files: $listed"
unzip -q "$zip" -d "$work/unpacked"
exec /usr/bin/python3 "$source_dir/tests/web/page_check.py" "$work/unpacked" "$work/page" --engines "$engine"
