#!/usr/bin/env bash
# Builds the Windows files of danse: danse-VERSION-windows-x64.zip (the program, its
# picture and LISEZMOI.txt, to unpack anywhere) and danse-VERSION-setup.exe (a per-user installer).
#   packaging/windows/build.sh OUT-DIR [BUILD-DIR]
# Without BUILD-DIR it configures build/windows from the mingw preset, tests left out, and
# builds danse.exe; with one (a mingw build), it packages that build as it stands (the
# packaging test reuses its own).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT-DIR [BUILD-DIR]" >&2; exit 2; }
out=$(realpath -m "$1")

for tool in makensis zip; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh package installs it)" >&2; exit 1; }
done

if [ $# -eq 2 ]; then
  build=$(realpath "$2")
else
  build=$source_dir/build/windows
  (cd "$source_dir" && cmake --preset mingw -B "$build" -DBUILD_TESTING=OFF >/dev/null)
  cmake --build "$build" --target danse
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "$0: no project version in $build/CMakeCache.txt" >&2; exit 1; }
quad=$(awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 }' <<<"$version")
# Every date in the zip is the last commit's, so a rebuild gives the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/danse-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
# What the Windows install rules give: danse.exe with its picture beside it.
cmake --install "$build" --prefix "$work/install" >/dev/null
files=$work/files
mkdir -p "$files"
cp "$work/install/bin/danse.exe" "$work/install/bin/mademoiselle.bmp" "$files/"
# For Notepad on any Windows: a byte-order mark and CR LF line ends.
{ printf '\xEF\xBB\xBF'; sed -e "/^#/d" -e "s|@VERSION@|$version|g" -e 's/$/\r/' "$here/LISEZMOI.txt.in"; } >"$files/LISEZMOI.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$files"/*

mkdir -p "$out"
zip=$out/danse-$version-windows-x64.zip
rm -f "$zip"
# At the top level, no folder; -X: no Unix owners or extra times, so only the dates above count.
(cd "$files" && TZ=UTC zip -X -q "$zip" danse.exe mademoiselle.bmp LISEZMOI.txt)
echo "$zip"

setup=$out/danse-$version-setup.exe
makensis -V2 -DVERSION="$version" -DVERSION_QUAD="$quad" -DFILES="$files" -DICON="$build/app/danse.ico" \
  -DOUTFILE="$setup" "$here/danse.nsi" >/dev/null
echo "$setup"
