#!/usr/bin/env bash
# Builds every package of danse into dist/: the Debian package, then the Windows
# files where their build script is present, then the web zip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
scripts/install-deps.sh web
mkdir -p dist
packaging/deb/build.sh dist
if [ -x packaging/windows/build.sh ]; then
  packaging/windows/build.sh dist
fi
packaging/web/build.sh dist
ls -l dist
