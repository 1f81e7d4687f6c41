#!/usr/bin/env bash
# Builds the Debian package danse_VERSION_ARCH.deb from a cmake --install of the program.
#   packaging/deb/build.sh OUT-DIR [BUILD-DIR]
# Without BUILD-DIR it configures and builds build/deb with Debian's hardening flags;
# with one, it packages that build as it stands (the package test reuses the release build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT-DIR [BUILD-DIR]" >&2; exit 2; }
out=$(realpath -m "$1")

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags strip gzip md5sum; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh package installs it)" >&2; exit 1; }
done

if [ $# -eq 2 ]; then
  build=$(realpath "$2")
else
  build=$source_dir/build/deb
  # The flags a Debian package is built with, all hardening on; CMake's "None" adds none of its own.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DBUILD_TESTING=OFF -DDANSE_BENCH=OFF >/dev/null
  cmake --build "$build" --target danse danse_icons
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "$0: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
maintainer=$(grep -v "^#" "$here/maintainer")
# Every date in the package is the last commit's, so a rebuild gives the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

work=$(mktemp -d "${TMPDIR:-/tmp}/danse-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps looks for the package's files in debian/PACKAGE.
root=$work/debian/danse
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
# Stripped as Debian's own packages are: symbols and the compiler's notes out, the build id kept.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/danse"

doc=$root/usr/share/doc/danse
mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
sed -e "/^#/d" -e "s|@VERSION@|$version|g" -e "s|@MAINTAINER@|$maintainer|" \
    -e "s|@DATE@|$(date -u -R -d "@$SOURCE_DATE_EPOCH")|" "$here/changelog.in" | gzip -9n >"$doc/changelog.gz"

# What dpkg expects whatever the umask: directories and the program 0755, the rest 0644.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/danse"

# dpkg-shlibdeps reads the libraries' symbol files; it wants a debian/control beside it,
# and finds the package's root by its DEBIAN folder.
mkdir -p "$root/DEBIAN"
printf 'Source: danse\n\nPackage: danse\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O -edebian/danse/usr/bin/danse | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "$0: dpkg-shlibdeps found no libraries" >&2; exit 1; }
# The button's caption needs a sans-serif face that fontconfig can find; a
# window natively on Wayland needs a libdecor plugin for its title bar (SDL
# loads libdecor, which only recommends one) where the compositor draws none (GNOME).
# Screen readers need the accessibility bridge, which the program opens itself
# when an accessibility bus is there, and a font file is matched by fontconfig,
# opened when no kept answer holds: dpkg-shlibdeps sees neither.
depends="$shlibs, libatk-bridge2.0-0, libfontconfig1, fonts-dejavu-core, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1"

(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "/^#/d" -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
    -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s#@DEPENDS@#$depends#" \
    "$here/control.in" >"$root/DEBIAN/control"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
deb=$out/danse_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
