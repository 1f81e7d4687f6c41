#!/usr/bin/env bash
# cmake --install under any prefix: the program, its picture, its icon, and a
# menu entry and a manual page that name the picture's folder under that prefix.
#   install_check.sh PREFIX BUILD-DIR CMAKE
set -euo pipefail
prefix=$1 build=$2 cmake=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/danse" || fail "no program bin/danse"
test -f "$prefix/share/danse/mademoiselle.bmp" || fail "no picture share/danse/mademoiselle.bmp"
desktop=$prefix/share/applications/danse.desktop
grep -qx 'Exec=danse' "$desktop" || fail "the menu entry does not run danse"
grep -qx "Path=$prefix/share/danse" "$desktop" || fail "the menu entry does not start in $prefix/share/danse"
zcat "$prefix/share/man/man6/danse.6.gz" | grep -q "$prefix/share/danse/mademoiselle.bmp" ||
  fail "the manual page does not name $prefix/share/danse/mademoiselle.bmp"
test -f "$prefix/share/icons/hicolor/32x32/apps/danse.png" || fail "no 32x32 icon"
echo PASS
