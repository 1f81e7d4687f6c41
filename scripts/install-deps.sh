#!/usr/bin/env bash
# Installs the Debian packages that danse needs. Does nothing when all are there.
#   scripts/install-deps.sh [run|package|web|test]   (default: test, which is everything)
set -euo pipefail

# A backend's own packages, from the backends' list.
backends_list="$(dirname "${BASH_SOURCE[0]}")/../platform/backends.txt"
BackendPackages() {
  awk -v name="$1" '$1 == name { gsub(",", " ", $8); print $8 }' "$backends_list"
}
[ -r "$backends_list" ] || { echo "$0: no $backends_list" >&2; exit 1; }

# The desktop program: the SDL backend's packages (windows, fonts, X11 and Wayland,
# the accessibility bus) and what every build and its benchmarks need.
read -ra sdl_packages <<<"$(BackendPackages sdl)"
run_packages=(
  cmake ninja-build g++ pkg-config python3 python3-pil
  libgtest-dev libbenchmark-dev libstb-dev libpixman-1-dev
  "${sdl_packages[@]}"
)
# What scripts/package.sh needs besides the build: the Debian package's tools and checkers,
# and for the Windows files the Win32 backend's cross compiler (whose toolchain file also
# looks for wine), the installer's compiler and zip.
read -ra win32_packages <<<"$(BackendPackages win32)"
package_packages=(
  dpkg-dev lintian desktop-file-utils appstream
  "${win32_packages[@]}" nsis zip
)
# The web build: the web backend's compiler, the wasm optimiser it calls, node and the script's minifier, the
# tools that cut the site's font, and for its tests the three engines: Chromium, the
# DevTools protocol's client, Firefox ESR and WebKitGTK's driver, both headed on Xvfb
# with keys typed by xdotool; and nginx, which serves the web zip's files as a real server does.
read -ra web_backend_packages <<<"$(BackendPackages web)"
web_packages=(
  cmake ninja-build python3 python3-pil zip
  "${web_backend_packages[@]}" googletest fonts-dejavu-core python3-fonttools python3-brotli
  chromium python3-websocket firefox-esr webkit2gtk-driver xvfb xdotool nginx-light
)
test_packages=(
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick openbox
  libxtst-dev  # the loop's test on a real X server clicks as a pointer does
  # The other desktops of the end-to-end rows: their window managers (KWin with
  # its Breeze decoration), mutter's headless Wayland, what a Wayland client draws
  # through (Mesa's EGL) and what types into it (gdbus, python3-gi).
  xfwm4 mutter kwin-x11 breeze libegl-mesa0 libgl1-mesa-dri libglib2.0-bin python3-gi
  # GNOME Shell (on X11, and headless on Wayland) and KWin's Wayland compositor, with
  # their Xwayland; the title bar a native window has on GNOME, as the package depends on it.
  gnome-shell kwin-wayland xwayland libdecor-0-plugin-1-cairo
  dbus-daemon dbus-x11 at-spi2-core python3-pyatspi
  g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine unzip
  optipng chromium python3-websocket  # the README's pictures, the page in Chromium
  valgrind  # counts the real pause's steps
  # The rows on denser screens: the X resources desktops set (xrdb), and what
  # the Wayland row reads mutter's screen through (its screen cast over PipeWire).
  x11-xserver-utils pipewire-bin wireplumber gstreamer1.0-pipewire gstreamer1.0-plugins-base gir1.2-gstreamer-1.0
  gdb  # where danse waits, when an end-to-end step it should have ended does not end
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|package|web|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "danse builds on Debian 12 (or a relative with apt-get). Please install these packages" >&2
  echo "with your system's package manager, then run this command again:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
