#!/usr/bin/env bash
# The Debian package as a person gets it: its files and fields, the checks Debian runs
# on it, and the extracted program on the desktops (desktop/package_rows.py): dancing its
# bundled picture under Xvfb, and closed by its title bar's button on GNOME Shell's Wayland.
#   package_check.sh SOURCE-DIR BUILD-DIR OUT-DIR
set -euo pipefail
source_dir=$(realpath "$1") build=$(realpath "$2") out=$(realpath -m "$3")
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

# scripts/test.sh installs all of these: a missing one is a fault of the machine, not a pass.
for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli readelf man Xvfb xdotool identify gnome-shell; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done

step "build the package from $build"
"$source_dir/packaging/deb/build.sh" "$out/dist" "$build" >"$out/build.log" 2>&1 || { cat "$out/build.log"; fail "packaging/deb/build.sh"; }
debs=("$out"/dist/danse_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one danse_*.deb in $out/dist"
deb=${debs[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "danse_${version}_$arch.deb" ] || fail "file name $(basename "$deb")"

step "its files (dpkg-deb -c): exactly these, with these modes"
expected_files="-rwxr-xr-x ./usr/bin/danse
-rw-r--r-- ./usr/share/applications/danse.desktop
-rw-r--r-- ./usr/share/danse/mademoiselle.bmp
-rw-r--r-- ./usr/share/doc/danse/changelog.gz
-rw-r--r-- ./usr/share/doc/danse/copyright
-rw-r--r-- ./usr/share/icons/hicolor/128x128/apps/danse.png
-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/danse.png
-rw-r--r-- ./usr/share/icons/hicolor/24x24/apps/danse.png
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/danse.png
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/danse.png
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/danse.png
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/danse.png
-rw-r--r-- ./usr/share/man/man6/danse.6.gz
-rw-r--r-- ./usr/share/metainfo/org.example.danse.metainfo.xml"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$listing" | LC_ALL=C sort -k2)
[ "$files" = "$expected_files" ] || { diff <(echo "$expected_files") <(echo "$files") || true; fail "file list"; }
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || fail "owners: $owners"

step "its fields (dpkg-deb -f)"
field() { dpkg-deb -f "$deb" "$1"; }
# field | how its value must read (an extended regular expression, whole value)
fields=(
  "Package|danse"
  "Version|${version//./\\.}"
  "Architecture|$arch"
  "Section|x11"
  "Priority|optional"
  "Maintainer|[^<>]+ <[^@<>]+@[^@<>]+>"
  "Description|makes a picture dance in a window"$'\n'".+"
)
for row in "${fields[@]}"; do
  name=${row%%|*} pattern=${row#*|}
  value=$(field "$name")
  [[ $value =~ ^$pattern$ ]] || fail "$name is '$value', not /$pattern/"
done
depends=$(field Depends)
# One package name a line, versions left out.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libsdl2-2.0-0 libfreetype6 libfontconfig1 fonts-dejavu-core libatk-bridge2.0-0 \
  "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1"; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
# This machine has what the package needs, so that the extracted program runs below as installed.
while read -r group; do
  installed=no
  for package in ${group//|/ }; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && installed=yes
  done
  [ $installed = yes ] || fail "none of $group is installed (scripts/install-deps.sh test installs them)"
done <<<"$(sed 's/ *| */|/g' <<<"$names")"
[ -z "$(field Homepage)" ] || fail "a Homepage field"

step "lintian (errors fail)"
status=0
lintian --fail-on error -I "$deb" >"$out/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$out/lintian.log" || true
[ $status -eq 0 ] || fail "lintian reports errors (status $status)"

step "extract (dpkg-deb -x) and check what is inside"
root=$out/root
dpkg-deb -x "$deb" "$root"
readelf -S "$root/usr/bin/danse" | grep -q '\.symtab' && fail "/usr/bin/danse is not stripped"
desktop=$root/usr/share/applications/danse.desktop
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate says: $validation"
for line in "Exec=danse" "Path=/usr/share/danse" "Icon=danse" "Type=Application"; do
  grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.danse.metainfo.xml" || fail "appstreamcli validate"
for size in 16 24 32 48 64 128 256; do
  [ "$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/danse.png")" = "PNG ${size}x$size" ] ||
    fail "icon ${size}x$size"
done
cmp "$root/usr/share/danse/mademoiselle.bmp" "$source_dir/samples/mademoiselle.bmp" || fail "the bundled picture"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man6/danse.6.gz" 2>"$out/man.log")
[ ! -s "$out/man.log" ] || fail "man warns: $(cat "$out/man.log")"
# The page tells every message of the error box, and where the picture is read from.
for text in "Impossible d'ouvrir le fichier mademoiselle.bmp." "Erreur de lecture du flux." "Image bitmap incorrecte." \
            "Mémoire insuffisante." "Opération en virgule flottante incorrecte." "/usr/share/danse/mademoiselle.bmp" \
            "EXIT STATUS" "OPTIONS"; do
  grep -qF "$text" <<<"$page" || fail "the manual page lacks \"$text\""
done
zcat "$root/usr/share/doc/danse/changelog.gz" | head -1 | grep -q "^danse ($version) " || fail "changelog's first entry is not $version"
grep -q '^Format: .*copyright-format/1.0/' "$root/usr/share/doc/danse/copyright" || fail "copyright is not machine-readable"

# The program on the desktops, each in a session of its own.
folder=$root$(sed -n 's/^Path=//p' "$desktop")
/usr/bin/python3 "$source_dir/tests/desktop/package_rows.py" --root "$root" --folder "$folder" --out "$out/desktops" ||
  fail "the extracted program on the desktops"
echo "PASS: $(basename "$deb"), screenshots $out/desktops/xvfb/stretched.png and $out/desktops/gnome/wayland.png"
