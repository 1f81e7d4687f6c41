#!/usr/bin/env bash
# The web zip of this build, tried as a user would: its files at the top level, each
# precompressed sibling the gzip of its file, then the unpacked site served and checked like
# the built one, in one browser engine (and as the page check's options after ENGINE say:
# --server nginx). Each check makes and unpacks its own zip in its own WORK-DIR, so the
# engines run side by side.
#   package_check.sh SOURCE-DIR BUILD-DIR WORK-DIR ENGINE [PAGE-CHECK-OPTION...]
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 SOURCE-DIR BUILD-DIR WORK-DIR ENGINE [PAGE-CHECK-OPTION...]" >&2; exit 2; }
source_dir=$1 build=$2 work=$3 engine=$4
shift 4
rm -rf "$work"
mkdir -p "$work"
zip=$("$source_dir/packaging/web/build.sh" "$work/dist" "$build" | tail -1)
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
expected="LISEZMOI.txt LISEZMOI.txt.gz danse-sans.woff2 danse.js danse.js.gz danse.wasm danse.wasm.gz favicon.png"
expected+=" icon-192.png icon-512.png icon-maskable.png index.html index.html.gz mademoiselle.bmp"
expected+=" manifest.webmanifest manifest.webmanifest.gz sw.js sw.js.gz "
if [ "$listed" != "$expected" ]; then
  echo "the zip holds: $listed"
  echo "expected:      $expected"
  exit 1
fi
echo "ok   the zip's files: $listed"
unzip -q "$zip" -d "$work/unpacked"
for packed in "$work/unpacked"/*.gz; do
  if ! gzip -dc "$packed" | cmp -s - "${packed%.gz}"; then
    echo "FAIL $(basename "$packed") is not the gzip of $(basename "${packed%.gz}")"
    exit 1
  fi
done
echo "ok   each .gz is the gzip of its file"
exec /usr/bin/python3 "$source_dir/tests/web/page_check.py" "$work/unpacked" "$work/page" --engines "$engine" "$@"
