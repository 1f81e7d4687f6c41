#!/usr/bin/env bash
# Takes the README's pictures anew from the real program, into docs/: linux-*.png (under Xvfb
# and openbox), windows-*.png (danse.exe under Wine) and web-rest.png (the page of the web
# build in headless Chromium). Each row runs in a display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target danse
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target danse shot-probe
cmake --preset web >/dev/null
cmake --build --preset web --target danse danse_site

scratch=$(mktemp -d "${TMPDIR:-/tmp}/danse-screenshots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
shots=(/usr/bin/python3 tests/e2e/shots.py)
"${shots[@]}" run "$scratch/linux" linux-rest=696x480 linux-box linux-dance=696x480 linux-trail=696x480 linux-dance-2x=1392x960 \
  -- tests/e2e/shoot_linux.sh build/release/app/danse samples/mademoiselle.bmp "$scratch/linux"
"${shots[@]}" run "$scratch/windows" windows-rest=696x480 windows-box windows-dance=696x480 windows-trail=696x480 \
  -- bash tests/e2e/shoot_windows.sh build/mingw/app/danse.exe build/mingw/tests/shot-probe.exe \
       samples/mademoiselle.bmp "$scratch/windows"
"${shots[@]}" run "$scratch/web" web-rest -- /usr/bin/python3 tests/e2e/shoot_web.py build/web/site "$scratch/web"

mkdir -p docs
cp "$scratch"/*/*.png docs/
ls -l docs/*.png
