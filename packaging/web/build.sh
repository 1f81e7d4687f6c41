#!/usr/bin/env bash
# Builds the web zip of danse: danse-VERSION-web.zip, the static site (the page, the
# program, its picture, the favicon, the font, the app's manifest, icons and service
# worker, and LISEZMOI.txt, the text files and the program also gzipped beside themselves)
# to put on any web server.
#   packaging/web/build.sh OUT-DIR [BUILD-DIR]
# Without BUILD-DIR it configures build/web-dist from the web preset, tests left out, and
# builds the site; with one (a web build), it packages that build's site as it stands.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT-DIR [BUILD-DIR]" >&2; exit 2; }
out=$(realpath -m "$1")
command -v zip >/dev/null || { echo "$0: zip is missing (scripts/install-deps.sh web installs it)" >&2; exit 1; }

if [ $# -eq 2 ]; then
  build=$(realpath "$2")
else
  build=$source_dir/build/web-dist
  (cd "$source_dir" && cmake --preset web -B "$build" -DBUILD_TESTING=OFF >/dev/null)
  cmake --build "$build" --target danse danse_site
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "$0: no project version in $build/CMakeCache.txt" >&2; exit 1; }
# Every date in the zip is the last commit's, so a rebuild gives the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/danse-web.XXXXXX")
trap 'rm -rf "$work"' EXIT
site_files=(index.html danse.js danse.wasm mademoiselle.bmp favicon.png danse-sans.woff2 manifest.webmanifest
            icon-192.png icon-512.png icon-maskable.png sw.js)
for file in "${site_files[@]}"; do cp "$build/site/$file" "$work/"; done
# For Notepad too: a byte-order mark and CR LF line ends.
{ printf '\xEF\xBB\xBF'; sed -e "/^#/d" -e "s|@VERSION@|$version|g" -e 's/$/\r/' "$here/LISEZMOI.txt.in"; } >"$work/LISEZMOI.txt"
# Beside each text file and the module its gzip, for servers that send a precompressed
# sibling as it is (nginx's gzip_static); never beside the picture, which whoever runs the site
# may replace, leaving a copy that no longer matches. The fonts and icons are compressed already.
packed=()
for file in "${site_files[@]}" LISEZMOI.txt; do
  case $file in
    *.html|*.js|*.wasm|*.txt|*.json|*.webmanifest|*.css|*.svg)
      gzip -9 -n -c "$work/$file" >"$work/$file.gz"
      packed+=("$file.gz") ;;
  esac
done
touch -d "@$SOURCE_DATE_EPOCH" "$work"/*

mkdir -p "$out"
zip=$out/danse-$version-web.zip
rm -f "$zip"
# At the top level, no folder; -X: no Unix owners or extra times, so only the dates above count.
(cd "$work" && TZ=UTC zip -X -q "$zip" "${site_files[@]}" LISEZMOI.txt "${packed[@]}")
echo "$zip"
