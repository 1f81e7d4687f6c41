#!/usr/bin/env bash
# The Debian package as a person gets it: its files and fields, the checks Debian runs
# on it, and the extracted program dancing its bundled picture under Xvfb.
#   package_check.sh SOURCE-DIR BUILD-DIR OUT-DIR
set -euo pipefail
source_dir=$(realpath "$1") build=$(realpath "$2") out=$(realpath -m "$3")
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

# scripts/test.sh installs all of these: a missing one is a fault of the machine, not a pass.
for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli readelf man Xvfb xdotool import convert; do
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

step "the extracted program, started as the menu starts it, dances under Xvfb"
source "$source_dir/scripts/xvfb.sh"
source "$source_dir/tests/e2e/screen.sh"
danse_pid=
cleanup() { [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true; XvfbStop; }
trap cleanup EXIT
XvfbStart 1024x768x24 || fail "Xvfb did not start"
folder=$root$(sed -n 's/^Path=//p' "$desktop")
(cd "$folder" && exec "$root/usr/bin/danse") >"$out/danse.log" 2>&1 &
danse_pid=$!
wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
window=$(xdotool search --name '^Vue$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$X cy=$Y
wait_for 60 screen_pixel_is start $((cx + 16)) $((cy + 8)) = 000000 || fail "the button is not drawn"
error_box() { xdotool search --name '^danse$' >/dev/null && import -window root "$out/error-box.png" && echo "an error box (see $out/error-box.png)"; }
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
first=$(convert "$root/usr/share/danse/mademoiselle.bmp" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
wait_for 60 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100); $(error_box)"
wait_for 120 screen_pixel_is stretched $((cx + 600)) $((cy + 300)) ! FFFFFF || fail "no stretched frame reached x=600; $(error_box)"
! error_box >/dev/null || fail "$(error_box)"
kill -0 "$danse_pid" || fail "the program ended"
kill "$danse_pid"
wait "$danse_pid" 2>/dev/null || true
danse_pid=

step "the extracted program natively on GNOME Shell's Wayland: a title bar with a close button"
XvfbStop
source "$source_dir/tests/e2e/input.sh"
source "$source_dir/tests/e2e/session.sh"
cleanup() { [ -z "$danse_pid" ] || kill "$danse_pid" 2>/dev/null || true; session_stop; }
session_start_gnome_wayland "$out/gnome" 1280x1024 || fail "GNOME Shell did not start"
(cd "$folder" && SDL_VIDEODRIVER=wayland exec "$root/usr/bin/danse") >"$out/danse-wayland.log" 2>&1 &
danse_pid=$!
# libdecor's title bar is part of the window GNOME Shell lists: 24 pixels above the client area.
# The list read whole: grep -q would leave the lister writing to a closed pipe.
titled() { "$source_dir/tests/e2e/gnome_shell.py" windows | grep -x 'Vue|680x465|focus|wayland' >/dev/null; }
wait_for 60 titled || fail "no Vue with a title bar: $("$source_dir/tests/e2e/gnome_shell.py" windows); $(head -3 "$out/danse-wayland.log")"
located() { shot wayland && "$source_dir/tests/e2e/find_form.py" "$out/wayland.png" >"$out/form" 2>/dev/null; }
wait_for 60 located || fail "the window is not on the screen"
read -r cx cy <"$out/form"
# The close button: the title bar's last, 17 pixels in from its right end.
click $((cx + 663)) $((cy - 12))
status=0
timeout 60 tail --pid="$danse_pid" -f /dev/null || fail "its close button did not end it"
wait "$danse_pid" || status=$?
danse_pid=
[ $status = 0 ] || fail "ended with status $status: $(head -3 "$out/danse-wayland.log")"
[ ! -s "$out/danse-wayland.log" ] || fail "it printed: $(head -3 "$out/danse-wayland.log")"
echo "PASS: $(basename "$deb"), screenshots $out/stretched.png and $out/wayland.png"
